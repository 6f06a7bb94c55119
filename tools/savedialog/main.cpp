// skelvane-save-dialog: shows a save dialog with a pop-up and a check box, for the tray program,
// which must not show one itself (a dialog reads the files of the folder it shows, and in the
// tray process that would drop the log's record locks).
//
// It takes no arguments: the request is one line of JSON on standard input (SaveRequestMessage),
// with the palette the dialog is drawn in. Arguments would reach the platform plugin first, and
// xcb takes -name, -title and others as its own. Standard output: "shown\n" once the dialog is
// on screen with its folder listed; when the user confirms, "chosen\n", the pop-up's item index
// and "\n", 1 or 0 for the check box and "\n", then the chosen file's absolute path up to the
// end of the output (no newline after it, so any name fits); when it is cancelled,
// "cancelled\n". Exit status 0 when confirmed, 1 when cancelled, also when standard input ends
// (the tray program went or asked to close), 2 when the request is missing or cannot be read
// (the reason on standard error).

#include "SaveDialog.h"
#include "platform/SaveRequestMessage.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

void print(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

int usage(const QString& reason) {
    std::fprintf(stderr, "skelvane-save-dialog: %s\n", reason.toLocal8Bit().constData());
    return 2;
}

// The first line of standard input, without its newline; empty when the input ends before one.
// Reads no further than the line: what follows (the end of the input) is watched later.
QByteArray requestLine() {
    QByteArray line;
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return {};
        }
        if (byte == '\n') {
            return line;
        }
        line.append(byte);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        return usage(QStringLiteral("no arguments: the request comes on standard input"));
    }
    const QByteArray line = requestLine();
    if (line.isEmpty()) {
        return usage(QStringLiteral("standard input ended before a request"));
    }
    auto decoded = skelvane::SaveRequestMessage::decode(line);
    if (const auto* reason = std::get_if<QString>(&decoded)) {
        return usage(*reason);
    }
    const auto& [request, palette] = std::get<skelvane::SaveRequestMessage::DialogRequest>(decoded);

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // The tray program's appearance, dark or light, whatever the desktop's.
    QApplication::setPalette(palette);
    skelvane::SaveDialog dialog(request);
    QObject::connect(
        &dialog, &skelvane::SaveDialog::listed, &dialog, [] { print("shown\n"); },
        Qt::SingleShotConnection);
    // The end of standard input is the tray program's word to cancel.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &dialog, [&dialog, &input] {
        char byte = 0;
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            input.setEnabled(false);
            dialog.reject();
        }
    });
    const skelvane::SaveChoice choice =
        dialog.exec() == QDialog::Accepted ? dialog.choice() : skelvane::SaveChoice{};
    if (choice.path.isEmpty()) {
        print("cancelled\n");
        return 1;
    }
    print("chosen\n" + QByteArray::number(choice.selected) + '\n' + (choice.checked ? "1" : "0") +
          '\n' + choice.path.toLocal8Bit());
    return 0;
}

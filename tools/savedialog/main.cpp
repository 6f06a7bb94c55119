// skelvane-save-dialog: shows a save dialog with a pop-up and a check box, for the tray program,
// which must not show one itself (a dialog reads the files of the folder it shows, and in the
// tray process that would drop the log's record locks).
//
//   skelvane-save-dialog --title T --accept A --folder F --filter NAME --suffix EXT
//       --choice-label L --selected N --check-label C --checked 0|1
//       (--choice ITEM --name FILE)...
//
// Each --choice is a pop-up item and the --name after it the file name it proposes. Standard
// output: "shown\n" once the dialog is on screen with its folder listed; when the user confirms,
// "chosen\n", the pop-up's item index and "\n", 1 or 0 for the check box and "\n", then the
// chosen file's absolute path up to the end of the output (no newline after it, so any name
// fits). Exit status 0 when confirmed, 1 when cancelled, also when standard input ends (the tray
// program went or asked to close), 2 on a usage error.

#include "SaveDialog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

std::optional<skelvane::SaveRequest> parsed(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption title(QStringLiteral("title"), {}, QStringLiteral("text"));
    const QCommandLineOption accept(QStringLiteral("accept"), {}, QStringLiteral("text"));
    const QCommandLineOption folder(QStringLiteral("folder"), {}, QStringLiteral("path"));
    const QCommandLineOption filter(QStringLiteral("filter"), {}, QStringLiteral("text"));
    const QCommandLineOption suffix(QStringLiteral("suffix"), {}, QStringLiteral("text"));
    const QCommandLineOption choiceLabel(QStringLiteral("choice-label"), {},
                                         QStringLiteral("text"));
    const QCommandLineOption selected(QStringLiteral("selected"), {}, QStringLiteral("index"));
    const QCommandLineOption checkLabel(QStringLiteral("check-label"), {}, QStringLiteral("text"));
    const QCommandLineOption checked(QStringLiteral("checked"), {}, QStringLiteral("0|1"));
    const QCommandLineOption choice(QStringLiteral("choice"), {}, QStringLiteral("text"));
    const QCommandLineOption name(QStringLiteral("name"), {}, QStringLiteral("file"));
    parser.addOptions({title, accept, folder, filter, suffix, choiceLabel, selected, checkLabel,
                       checked, choice, name});
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        return std::nullopt;
    }
    skelvane::SaveRequest request{parser.value(title),
                                  parser.value(accept),
                                  parser.value(folder),
                                  parser.value(filter),
                                  parser.value(suffix),
                                  parser.value(choiceLabel),
                                  parser.values(choice),
                                  parser.values(name),
                                  0,
                                  parser.value(checkLabel),
                                  parser.value(checked) == QStringLiteral("1")};
    bool numeric = false;
    request.selected = parser.value(selected).toInt(&numeric);
    if (!numeric || request.choices.size() != request.names.size() || request.suffix.isEmpty() ||
        request.selected < 0 || request.selected >= request.choices.size()) {
        return std::nullopt;
    }
    return request;
}

void print(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto request = parsed(QCoreApplication::arguments());
    if (!request) {
        std::fputs("usage: skelvane-save-dialog --title T --accept A --folder F --filter NAME "
                   "--suffix EXT --choice-label L --selected N --check-label C --checked 0|1 "
                   "(--choice ITEM --name FILE)...\n",
                   stderr);
        return 2;
    }
    skelvane::SaveDialog dialog(*request);
    QObject::connect(
        &dialog, &skelvane::SaveDialog::listed, &dialog, [] { print("shown\n"); },
        Qt::SingleShotConnection);
    // The end of standard input is the tray program's word to cancel.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &dialog, [&dialog, &input] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            dialog.reject();
        }
    });
    if (dialog.exec() != QDialog::Accepted) {
        return 1;
    }
    const skelvane::SaveChoice choice = dialog.choice();
    if (choice.path.isEmpty()) {
        return 1;
    }
    print("chosen\n" + QByteArray::number(choice.selected) + '\n' + (choice.checked ? "1" : "0") +
          '\n' + choice.path.toLocal8Bit());
    return 0;
}

#include "platform/ChildSaveChooser.h"

#include "debug/Log.h"

#include <QTimer>

#include <filesystem>
#include <optional>

namespace skelvane {

namespace {

// How long a child that was asked to close may take before it is killed.
constexpr int closeGraceMs = 2000;

const QByteArray shownLine = "shown\n";
const QByteArray chosenLine = "chosen\n";

// "chosen\n<item>\n<0|1>\n<path>": the path is the rest, so that any name fits.
std::optional<SaveChoice> parsedChoice(const QByteArray& output) {
    qsizetype at = output.indexOf(chosenLine);
    if (at < 0) {
        return std::nullopt;
    }
    at += chosenLine.size();
    const qsizetype itemEnd = output.indexOf('\n', at);
    const qsizetype checkEnd = itemEnd < 0 ? -1 : output.indexOf('\n', itemEnd + 1);
    if (checkEnd < 0) {
        return std::nullopt;
    }
    bool numeric = false;
    SaveChoice choice;
    choice.selected = output.mid(at, itemEnd - at).toInt(&numeric);
    const QByteArray checked = output.mid(itemEnd + 1, checkEnd - itemEnd - 1);
    choice.checked = checked == "1";
    choice.path = QString::fromLocal8Bit(output.mid(checkEnd + 1));
    if (!numeric || (checked != "0" && checked != "1") || choice.path.isEmpty()) {
        return std::nullopt;
    }
    return choice;
}

} // namespace

ChildSaveChooser::ChildSaveChooser(QString program, QObject* parent)
    : SaveChooser(parent), m_program(std::move(program)) {}

ChildSaveChooser::~ChildSaveChooser() {
    if (m_child) {
        m_child->disconnect(this);
        m_child->kill();
        m_child->waitForFinished(closeGraceMs);
        delete m_child;
    }
}

QString ChildSaveChooser::standardProgram() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return QString::fromStdString((self.parent_path() / "skelvane-save-dialog").string());
}

void ChildSaveChooser::open(const SaveRequest& request) {
    if (m_child) {
        return;
    }
    QStringList arguments{QStringLiteral("--title"),        request.title,
                          QStringLiteral("--accept"),       request.acceptLabel,
                          QStringLiteral("--folder"),       request.folder,
                          QStringLiteral("--filter"),       request.filterName,
                          QStringLiteral("--suffix"),       request.suffix,
                          QStringLiteral("--choice-label"), request.choiceLabel,
                          QStringLiteral("--selected"),     QString::number(request.selected),
                          QStringLiteral("--check-label"),  request.checkLabel,
                          QStringLiteral("--checked"),      request.checked ? "1" : "0"};
    for (qsizetype i = 0; i < request.choices.size() && i < request.names.size(); ++i) {
        arguments << QStringLiteral("--choice") << request.choices[i] << QStringLiteral("--name")
                  << request.names[i];
    }
    auto* child = new QProcess(this);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(child, &QProcess::readyReadStandardOutput, this, &ChildSaveChooser::readOutput);
    connect(child, &QProcess::finished, this, &ChildSaveChooser::finished);
    connect(child, &QProcess::errorOccurred, this, [this, child](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            Log::debug([&] { return "save dialog: " + child->errorString().toStdString(); });
            finished(-1, QProcess::CrashExit);
        }
    });
    m_child = child;
    m_output.clear();
    child->start(m_program, arguments);
}

void ChildSaveChooser::close() {
    if (m_child) {
        // The child cancels when its input ends; one that hangs is killed.
        m_child->closeWriteChannel();
        QProcess* child = m_child;
        QTimer::singleShot(closeGraceMs, child, [child] { child->kill(); });
    }
}

void ChildSaveChooser::readOutput() {
    const QByteArray before = m_output;
    m_output += m_child->readAllStandardOutput();
    if (!before.startsWith(shownLine) && m_output.startsWith(shownLine)) {
        Q_EMIT shown();
    }
}

void ChildSaveChooser::finished(int exitCode, QProcess::ExitStatus status) {
    QProcess* child = m_child;
    if (!child) {
        return;
    }
    m_output += child->readAllStandardOutput();
    m_child.clear();
    child->deleteLater();
    const auto choice =
        status == QProcess::NormalExit && exitCode == 0 ? parsedChoice(m_output) : std::nullopt;
    if (status != QProcess::NormalExit || exitCode > 1 || (exitCode == 0 && !choice)) {
        Log::debug([&] {
            return "save dialog: the child failed, exit status " + std::to_string(exitCode);
        });
    }
    if (choice) {
        Q_EMIT chosen(*choice);
    } else {
        Q_EMIT cancelled();
    }
}

} // namespace skelvane

#include "platform/ChildSaveChooser.h"

#include "platform/SaveDialogTexts.h"
#include "platform/SaveRequestMessage.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace skelvane {

namespace {

// How long a child that was asked to close may take before it is killed.
constexpr int closeGraceMs = 2000;

const QByteArray shownLine = "shown\n";
const QByteArray chosenLine = "chosen\n";
const QByteArray cancelledLine = "cancelled\n";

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
    auto* child = new QProcess(this);
    connect(child, &QProcess::readyReadStandardOutput, this, &ChildSaveChooser::readOutput);
    connect(child, &QProcess::readyReadStandardError, this, &ChildSaveChooser::readErrors);
    connect(child, &QProcess::finished, this, &ChildSaveChooser::finished);
    connect(child, &QProcess::errorOccurred, this, &ChildSaveChooser::failedToStart);
    m_child = child;
    m_output.clear();
    m_lastErrorLine.clear();
    m_errorRest.clear();
    m_closing = false;
    child->start(m_program, {});
    // Written once the child runs (unless it could not start at all); its input stays open
    // until the dialog is to close.
    if (m_child == child) {
        child->write(SaveRequestMessage::encode(request, QGuiApplication::palette()));
    }
}

void ChildSaveChooser::close() {
    if (m_child) {
        m_closing = true;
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

// Passed on to this program's standard error, as if the child wrote there itself; the last
// line is kept to say why the dialog failed.
void ChildSaveChooser::readErrors() {
    const QByteArray errors = m_child->readAllStandardError();
    std::fwrite(errors.constData(), 1, std::size_t(errors.size()), stderr);
    m_errorRest += errors;
    const qsizetype end = m_errorRest.lastIndexOf('\n');
    if (end >= 0) {
        const QByteArray complete = m_errorRest.left(end).trimmed();
        m_errorRest.remove(0, end + 1);
        if (!complete.isEmpty()) {
            m_lastErrorLine = complete.mid(complete.lastIndexOf('\n') + 1).trimmed();
        }
    }
}

void ChildSaveChooser::finished(int exitCode, QProcess::ExitStatus status) {
    if (!m_child) {
        return;
    }
    m_output += m_child->readAllStandardOutput();
    readErrors();
    if (const QByteArray rest = m_errorRest.trimmed(); !rest.isEmpty()) {
        m_lastErrorLine = rest;
    }
    const bool normal = status == QProcess::NormalExit;
    if (const auto choice = normal && exitCode == 0 ? parsedChoice(m_output) : std::nullopt) {
        release();
        Q_EMIT chosen(*choice);
        return;
    }
    // A cancel is the child's own word after its dialog showed, or whatever end follows this
    // side's request to close. A dialog that never showed was not the user's to cancel.
    const bool wasShown = m_output.startsWith(shownLine);
    if (m_closing || (wasShown && normal && exitCode == 1 && m_output.endsWith(cancelledLine))) {
        release();
        Q_EMIT cancelled();
        return;
    }
    QString failure = !normal         ? QString::fromUtf8(SaveDialogTexts::crashed)
                      : exitCode == 0 ? QString::fromUtf8(SaveDialogTexts::unreadable)
                      : !wasShown && m_output.endsWith(cancelledLine)
                          ? QString::fromUtf8(SaveDialogTexts::neverShown)
                          : QString::fromUtf8(SaveDialogTexts::exitStatus).arg(exitCode);
    if (!m_lastErrorLine.isEmpty()) {
        failure += QString::fromUtf8(SaveDialogTexts::childSaid)
                       .arg(QString::fromLocal8Bit(m_lastErrorLine));
    }
    release();
    Q_EMIT failed(failure);
}

void ChildSaveChooser::failedToStart(QProcess::ProcessError error) {
    // Only a child that never ran gets no finished().
    if (error == QProcess::FailedToStart && m_child) {
        const QString failure =
            QString::fromUtf8(SaveDialogTexts::notStarted).arg(m_child->errorString());
        release();
        Q_EMIT failed(failure);
    }
}

void ChildSaveChooser::release() {
    QProcess* child = m_child;
    m_child.clear();
    child->disconnect(this);
    child->deleteLater();
    m_closing = false;
}

} // namespace skelvane

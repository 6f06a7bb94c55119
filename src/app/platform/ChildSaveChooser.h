#pragma once

#include "platform/SaveChooser.h"

#include <QByteArray>
#include <QPointer>
#include <QProcess>

namespace skelvane {

// The save dialog shown by a short-lived child program (skelvane-save-dialog), for sessions
// without the desktop's file chooser portal. The child reads the request, drawn in the
// application's palette, on its standard input and answers on its standard output; closing its
// standard input cancels it. A child that ends without an answer or a cancel of its own has
// failed: failed() says why.
class ChildSaveChooser final : public SaveChooser {
    Q_OBJECT

public:
    explicit ChildSaveChooser(QString program, QObject* parent = nullptr);
    ~ChildSaveChooser() override;

    // skelvane-save-dialog beside this program.
    static QString standardProgram();

    void open(const SaveRequest& request) override;
    bool isOpen() const override { return m_child != nullptr; }
    void close() override;

Q_SIGNALS:
    // The child's dialog is on screen and has listed its folder.
    void shown();

private:
    void readOutput();
    void readErrors();
    void finished(int exitCode, QProcess::ExitStatus status);
    void failedToStart(QProcess::ProcessError error);
    // Forgets the child that ended, before its outcome is announced.
    void release();

    QString m_program;
    QPointer<QProcess> m_child;
    QByteArray m_output;
    // The child's standard error as far as its last full line, and what follows it.
    QByteArray m_lastErrorLine;
    QByteArray m_errorRest;
    bool m_closing = false;
};

} // namespace skelvane

#pragma once

#include "platform/SaveChooser.h"

#include <QByteArray>
#include <QPointer>
#include <QProcess>

namespace skelvane {

// The save dialog shown by a short-lived child program (skelvane-save-dialog), for sessions
// without the desktop's file chooser portal. The child answers on its standard output; closing
// its standard input cancels it.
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
    void finished(int exitCode, QProcess::ExitStatus status);

    QString m_program;
    QPointer<QProcess> m_child;
    QByteArray m_output;
};

} // namespace skelvane

#pragma once

#include <QObject>

class QSocketNotifier;

namespace skelvane {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the thread that made this object, so that
// a logout or `kill` takes the same path as quitting from the menu. The handlers only write the
// signal number into a pipe (the one thing that is safe inside a signal handler); the event loop
// reads it. One instance per process; the previous handlers come back when it is destroyed.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    // One of the three signals arrived; `signalNumber` is SIGTERM, SIGINT or SIGHUP.
    void terminationRequested(int signalNumber);

private:
    void drain();

    int m_readFd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace skelvane

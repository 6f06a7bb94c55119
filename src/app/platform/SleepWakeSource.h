#pragma once

#include <QObject>

namespace skelvane {

// Tells when the machine is about to sleep and when it woke. The receiver of willSleep writes
// what it must and then calls sleepHandled(), which lets the system go to sleep.
class SleepWakeSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void sleepHandled() = 0;

Q_SIGNALS:
    // The machine is about to suspend.
    void willSleep();
    // The machine resumed from suspend.
    void didWake();
};

} // namespace skelvane

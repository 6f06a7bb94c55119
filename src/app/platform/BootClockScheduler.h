#pragma once

#include "platform/Scheduler.h"

#include <QObject>

class QSocketNotifier;

namespace skelvane {

// Sleeps on CLOCK_BOOTTIME through a timerfd watched by the event loop. Unlike Qt's timers,
// that clock keeps counting while the machine is suspended, so a sleep whose end fell during
// suspend fires right after the wake instead of a whole interval later.
class BootClockScheduler final : public QObject, public Scheduler {
    Q_OBJECT

public:
    explicit BootClockScheduler(QObject* parent = nullptr);
    ~BootClockScheduler() override;

    void schedule(double seconds, std::function<void()> fire) override;
    void cancel() override;

private:
    void expired();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_fire;
};

} // namespace skelvane

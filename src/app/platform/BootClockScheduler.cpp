/*
 * Runs one callback after a delay measured on the boot clock. schedule() stores the callback and
 * arms a one-shot timerfd; once the descriptor turns readable, the notifier calls expired() from
 * the event loop, which takes the callback out and runs it. A second schedule() replaces both
 * callback and deadline.
 */
#include "platform/BootClockScheduler.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>

namespace skelvane {

namespace {

itimerspec oneShot(double seconds) {
    // A zero it_value would disarm the timer, so the shortest delay is one nanosecond.
    const long long ns = std::max(std::llround(seconds * 1e9), 1LL);
    itimerspec spec{};
    // tv_nsec has to stay below one billion, so whole seconds are split off: 1.5 s is
    // 1,500,000,000 ns, giving 1 and 500,000,000.
    spec.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    spec.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return spec;
}

} // namespace

BootClockScheduler::BootClockScheduler(QObject* parent) : QObject(parent) {
    m_fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0) {
        throw std::runtime_error(std::string("cannot create the boot-clock timer: ") +
                                 std::strerror(errno));
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &BootClockScheduler::expired);
}

BootClockScheduler::~BootClockScheduler() {
    // The notifier goes first, so that it never watches a closed descriptor.
    delete m_notifier;
    ::close(m_fd);
}

void BootClockScheduler::schedule(double seconds, std::function<void()> fire) {
    m_fire = std::move(fire);
    const itimerspec spec = oneShot(seconds);
    ::timerfd_settime(m_fd, 0, &spec, nullptr);
}

void BootClockScheduler::cancel() {
    m_fire = nullptr;
    const itimerspec disarm{};
    ::timerfd_settime(m_fd, 0, &disarm, nullptr);
}

void BootClockScheduler::expired() {
    std::uint64_t expirations = 0;
    // Reading also clears the expiry; left unread, the descriptor would stay readable and wake the
    // notifier again and again.
    if (::read(m_fd, &expirations, sizeof expirations) != sizeof expirations) {
        return; // spurious wake-up, or a cancel raced the notifier
    }
    // Move out first: the callback usually schedules the next turn.
    auto fire = std::move(m_fire);
    m_fire = nullptr;
    if (fire) {
        fire();
    }
}

} // namespace skelvane

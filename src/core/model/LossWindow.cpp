/*
 * Keeps a bounded queue of single echo outcomes and computes the lost share from it. observe()
 * filters the cycle and passes each target's answered and lost totals to append(), which drops the
 * oldest outcomes beyond the size.
 */
#include "model/LossWindow.h"

#include <algorithm>

namespace skelvane {

LossWindow::LossWindow(std::int64_t size) : m_size(size < 2 ? 1 : size) {}

bool LossWindow::counts(const CycleSample& sample) {
    return !sample.suppression && sample.hasInterface && sample.anyTargetAnswered();
}

void LossWindow::observe(const CycleSample& sample) {
    // Tested before counts(), which also rejects a suppressed cycle but would leave the old
    // outcomes in place.
    if (sample.suppression) {
        m_pings.clear();
        return;
    }
    if (!counts(sample)) {
        return;
    }
    for (const auto& target : sample.targets) {
        // Sent 3 and received 2 add two answered outcomes, then one lost. With more replies than
        // echoes the second total is negative, and append() ignores it.
        append(false, std::min(target.stats.sent, target.stats.received));
        append(true, target.stats.sent - target.stats.received);
    }
}

void LossWindow::append(bool lost, std::int64_t n) {
    if (n <= 0) {
        return;
    }
    // Only the newest `size` outcomes survive, so a huge count never needs more than that.
    if (n >= m_size) {
        m_pings.assign(static_cast<std::size_t>(m_size), lost);
        return;
    }
    m_pings.insert(m_pings.end(), static_cast<std::size_t>(n), lost);
    while (count() > m_size) {
        m_pings.pop_front();
    }
}

std::int64_t LossWindow::lost() const {
    return static_cast<std::int64_t>(std::count(m_pings.begin(), m_pings.end(), true));
}

std::optional<double> LossWindow::share() const {
    if (count() < m_size) {
        return std::nullopt;
    }
    return static_cast<double>(lost()) / static_cast<double>(count());
}

} // namespace skelvane

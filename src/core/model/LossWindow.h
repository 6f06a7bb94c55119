#pragma once

#include "model/CycleSample.h"

#include <cstdint>
#include <deque>
#include <optional>

namespace skelvane {

// The newest internet echo outcomes, for the sustained-loss share. Only cycles in which some
// target answered contribute; a suppressed cycle empties the window.
class LossWindow {
public:
    static constexpr std::int64_t defaultSize = 90;

    // Sizes below 2 give 1.
    explicit LossWindow(std::int64_t size = defaultSize);

    static bool counts(const CycleSample& sample);
    void observe(const CycleSample& sample);
    void reset() { m_pings.clear(); }

    std::int64_t size() const { return m_size; }
    std::int64_t count() const { return static_cast<std::int64_t>(m_pings.size()); }
    std::int64_t lost() const;
    // Absent until the window holds `size` outcomes, then lost / count.
    std::optional<double> share() const;

    bool operator==(const LossWindow&) const = default;

private:
    void append(bool lost, std::int64_t n);

    std::int64_t m_size;
    std::deque<bool> m_pings; // oldest first; true = lost
};

} // namespace skelvane

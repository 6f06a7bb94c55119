#pragma once

#include "probes/LinkInfo.h"

#include <functional>

namespace skelvane {

// What the monitoring engine needs of a network path follower: the last reported link, a first
// report, and every later change. The live one is PathWatcher; tests pass a fake.
class PathWatching {
public:
    virtual ~PathWatching() = default;

    // Called with the first report.
    std::function<void(const LinkInfo&)> onFirstReport;
    // Called when a later report differs from the last one in any field.
    std::function<void(const LinkInfo&)> onChange;

    // The owner sets the callbacks first. Does nothing when already started.
    virtual void start() = 0;
    // No report arrives after this returns.
    virtual void stop() = 0;
    // The link of the last report; the fallback link before the first.
    const LinkInfo& link() const { return m_link; }

protected:
    // Keeps the link and calls onFirstReport for the first report, onChange for a later one
    // that differs; an equal one calls nothing.
    void report(const LinkInfo& link) {
        const bool first = !m_hasReported;
        const bool changed = m_hasReported && link != m_link;
        m_hasReported = true;
        m_link = link;
        if (first && onFirstReport) {
            onFirstReport(link);
        } else if (changed && onChange) {
            onChange(link);
        }
    }

private:
    LinkInfo m_link;
    bool m_hasReported = false;
};

} // namespace skelvane

#pragma once

#include "LinkInfo.h"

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
    virtual const LinkInfo& link() const = 0;
};

} // namespace skelvane

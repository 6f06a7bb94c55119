#pragma once

#include "probes/LinkInfo.h"

#include <QObject>

namespace skelvane {

// What the monitoring engine needs of a network path follower: the last reported link, a first
// report, and every later change. The live one is PathWatcher; tests pass a fake.
class PathWatching : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The owner connects the signals first. Does nothing when already started.
    virtual void start() = 0;
    // No report arrives after this returns.
    virtual void stop() = 0;
    // The link of the last report; the fallback link before the first.
    const LinkInfo& link() const { return m_link; }
    // A first report has come: link() is the network path's, no longer the fallback.
    bool hasReported() const { return m_hasReported; }

Q_SIGNALS:
    // The first report.
    void firstReport(const skelvane::LinkInfo& link);
    // A later report that differs from the last one in any field.
    void changed(const skelvane::LinkInfo& link);

protected:
    // Keeps the link and signals firstReport for the first report, changed for a later one that
    // differs; an equal one signals nothing.
    void report(const LinkInfo& link) {
        const bool first = !m_hasReported;
        const bool differs = m_hasReported && link != m_link;
        m_hasReported = true;
        m_link = link;
        if (first) {
            Q_EMIT firstReport(link);
        } else if (differs) {
            Q_EMIT changed(link);
        }
    }

private:
    LinkInfo m_link;
    bool m_hasReported = false;
};

} // namespace skelvane

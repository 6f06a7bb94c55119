/*
 * Turns a stream of cycle verdicts into events for blips and for incidents opening and closing.
 * feed collects failing cycles in a down run or a slow run; a run that reaches its limit becomes
 * the open incident, and one cut short is reported as a blip. While an incident is open, a
 * recovery run counts the cycles toward closing it. At most one incident is open at a time. Cycles
 * must be fed in time order, because runs take their start from the first call and their end from
 * the latest.
 */
#include "model/IncidentTracker.h"

namespace skelvane {

namespace {

void append(std::vector<TrackerEvent>& events, std::optional<TrackerEvent> event) {
    if (event) {
        events.push_back(std::move(*event));
    }
}

} // namespace

IncidentTracker::Run IncidentTracker::Run::startingWith(Instant time, CycleState state) {
    return Run{time, time, 1, {{state, 1}}};
}

void IncidentTracker::Run::add(Instant time, CycleState state) {
    last = time;
    ++count;
    ++counts[state];
}

void IncidentTracker::Run::extend(std::optional<Run>& run, Instant time, CycleState state) {
    if (run) {
        run->add(time, state);
    } else {
        run = startingWith(time, state);
    }
}

std::optional<TrackerEvent> IncidentTracker::endDownRun() {
    if (!m_downRun) {
        return std::nullopt;
    }
    // Copied out first, because the reset destroys the run the blip is built from.
    const Run run = *m_downRun;
    m_downRun.reset();
    return TrackerEvent::blipped(Blip{run.start, run.last, run.count, CycleCategory::down});
}

std::optional<TrackerEvent> IncidentTracker::endSlowRun() {
    if (!m_slowRun) {
        return std::nullopt;
    }
    const Run run = *m_slowRun;
    m_slowRun.reset();
    return TrackerEvent::blipped(Blip{run.start, run.last, run.count, CycleCategory::slow});
}

// Counts one cycle toward closing the open incident. With closeCycles 3 and good cycles at 30, 40
// and 50, the third call closes it with end 30. Failing cycles of the incident reset the run, so
// only an unbroken series gets there.
std::optional<TrackerEvent> IncidentTracker::recover(Instant time, CycleState state) {
    Run::extend(m_recoveryRun, time, state);
    if (m_recoveryRun->count < m_rules.closeCycles || !m_open) {
        return std::nullopt;
    }
    // The incident ends at the first recovery cycle, not the one that completes the count.
    Incident closed = *m_open;
    closed.end = m_recoveryRun->start;
    closed.endReason = IncidentEnd::recovered;
    m_open.reset();
    m_recoveryRun.reset();
    return TrackerEvent::closed(std::move(closed));
}

std::vector<TrackerEvent> IncidentTracker::feed(Instant time, CycleState state) {
    std::vector<TrackerEvent> events;
    const auto openFrom = [](IncidentKind kind, const Run& run) {
        return Incident{kind, run.start, run.last, std::nullopt, std::nullopt, run.counts};
    };

    if (state == CycleState::notMonitored) {
        return stopMonitoring();
    }

    if (state == CycleState::ok) {
        // A good cycle breaks both runs at once, so failures must follow each other directly to
        // open an incident.
        append(events, endDownRun());
        append(events, endSlowRun());
        if (m_open) {
            append(events, recover(time, state));
        }
        return events;
    }

    if (state == CycleState::degraded) {
        append(events, endDownRun());
        if (m_open && m_open->kind == IncidentKind::slowdown) {
            m_open->lastFailing = time;
            ++m_open->stateCounts[CycleState::degraded];
            // The slowdown goes on, so recovery has to start counting again from zero.
            m_recoveryRun.reset();
        } else if (m_open) {
            // A degraded cycle counts toward closing an outage.
            append(events, recover(time, state));
        }
        // Tested afresh, not as an else, because recover may just have closed the outage. The
        // degraded cycle that completes the recovery then also counts as the first of a new slow
        // run.
        if (!m_open) {
            Run::extend(m_slowRun, time, state);
            if (m_slowRun->count >= m_rules.slowdownOpenCycles) {
                Incident opened = openFrom(IncidentKind::slowdown, *m_slowRun);
                m_open = opened;
                // The cycles now belong to the incident; a run left behind would be reported again
                // as a blip.
                m_slowRun.reset();
                events.push_back(TrackerEvent::opened(std::move(opened)));
            }
        }
        return events;
    }

    // A down state.
    append(events, endSlowRun());
    // A down cycle interrupts the recovery of a slowdown even when it is too short to become an
    // outage.
    if (m_open && m_open->kind == IncidentKind::slowdown) {
        m_recoveryRun.reset();
    }
    Run::extend(m_downRun, time, state);
    if (m_open && m_open->kind == IncidentKind::outage) {
        m_open->lastFailing = time;
        ++m_open->stateCounts[state];
        m_recoveryRun.reset();
        // During an open outage the cycle is counted in the incident itself, so the run just
        // extended is dropped.
        m_downRun.reset();
        return events;
    }
    // An open incident can only be a slowdown here. With outageOpenCycles 2 and down cycles at 70
    // and 80, it closes with end 70 and the outage opens with start 70, so the two meet without
    // overlapping. The closing event goes out before the opening one.
    if (m_downRun->count >= m_rules.outageOpenCycles) {
        if (m_open) {
            // A slowdown overtaken by an outage ends where the outage begins.
            Incident closed = *m_open;
            closed.end = m_downRun->start;
            closed.endReason = IncidentEnd::escalated;
            m_open.reset();
            events.push_back(TrackerEvent::closed(std::move(closed)));
        }
        Incident opened = openFrom(IncidentKind::outage, *m_downRun);
        m_open = opened;
        m_downRun.reset();
        // Recovery cycles counted for the slowdown must not help to close the new outage.
        m_recoveryRun.reset();
        events.push_back(TrackerEvent::opened(std::move(opened)));
    }
    return events;
}

std::vector<TrackerEvent> IncidentTracker::stopMonitoring() {
    std::vector<TrackerEvent> events;
    if (m_open) {
        Incident closed = *m_open;
        // Nothing is known after monitoring stops, so the incident ends at its last observed
        // failure; recovery cycles seen since then do not move that end.
        closed.end = closed.lastFailing;
        closed.endReason = IncidentEnd::monitoringStopped;
        m_open.reset();
        events.push_back(TrackerEvent::closed(std::move(closed)));
    }
    // Unfinished runs are reported as blips, and clearing all state keeps cycles from before and
    // after the pause from adding up.
    append(events, endDownRun());
    append(events, endSlowRun());
    m_recoveryRun.reset();
    return events;
}

} // namespace skelvane

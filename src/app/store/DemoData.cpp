/*
 * Fills a log with thirty days of made-up monitoring that ends at the given instant. The same
 * instant and calendar give the same data, because every varying value comes from generators with
 * fixed seeds, drawn in a fixed order. One day calendar, fixed on today, turns days back and local
 * times into instants for the monitored spans with their samples, for the incidents and for the
 * speed tests. The incident list is separate from the samples, so its times have to be kept inside
 * the monitored hours by hand.
 */
#include "store/DemoData.h"

#include "model/CycleClassifier.h"
#include "model/CycleSample.h"
#include "model/MonitorEvent.h"
#include "model/Thresholds.h"
#include "model/TimeSpan.h"
#include "records/StoredSpeedTest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace skelvane::DemoData {
namespace {

constexpr std::array<const char*, 3> targets = {"1.1.1.1", "8.8.8.8", "9.9.9.9"};
// Seconds between samples. A span from 7:00 to 23:30 lasts 59400 s and gets 99 of them.
constexpr double sampleEvery = 600;

// A test at 12:30 local time, so many days before today; write() turns megabits into bits per
// second, 148.0 into 148000000.
struct DemoSpeedTest {
    int daysBack;
    double downloadMbps;
    double uploadMbps;
};
constexpr std::array<DemoSpeedTest, 3> speedTests = {
    {{20, 148.0, 31.0}, {9, 12.4, 2.1}, {2, 152.7, 33.4}}};

// The seeded generator of every random-looking value: a 64-bit linear congruential step, whose
// top 53 bits make a fraction in [0, 1).
class Generator {
public:
    explicit Generator(std::uint64_t seed) : m_state(seed) {}
    double next() {
        // The unsigned product wraps modulo 2^64, which is part of the step. A double holds 53
        // bits exactly, so the largest fraction is 1 - 2^-53 and never rounds up to 1.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t m_state;
};

// Calendar days and local times of day. A time inside a daylight-saving gap moves to the next
// time that exists, a repeated time takes its first occurrence, and a time the calendar cannot
// form falls back to the day's start.
class DayCalendar {
public:
    // Works on a clone, so the caller's calendar keeps its time and options. The const methods
    // still move the clone's time: each sets it anew before reading, and two threads must not
    // share one object.
    DayCalendar(const icu::Calendar& calendar, Instant now) : m_calendar(calendar.clone()) {
        // ICU moves a skipped time to the next valid one only while the calendar is lenient. The
        // options must be set before today is worked out below.
        m_calendar->setLenient(true);
        m_calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        m_calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        m_today = startOfDay(now).value_or(now);
    }

    // The start of the day `days` before today (today when the calendar cannot form it).
    Instant daysBefore(int days) const { return shifted(m_today, -days).value_or(m_today); }
    // The start of the day after the given day start.
    Instant nextDay(Instant dayStart) const { return shifted(dayStart, 1).value_or(dayStart); }

    Instant at(Instant dayStart, int hour, int minute) const {
        UErrorCode status = U_ZERO_ERROR;
        // Sets the clock fields instead of adding hours to the day's start: on a day when the
        // clocks change, 7 hours after midnight is not 7:00.
        m_calendar->setTime(toMs(dayStart), status);
        m_calendar->set(UCAL_HOUR_OF_DAY, hour);
        m_calendar->set(UCAL_MINUTE, minute);
        m_calendar->set(UCAL_SECOND, 0);
        m_calendar->set(UCAL_MILLISECOND, 0);
        const UDate time = m_calendar->getTime(status);
        return U_SUCCESS(status) ? time / 1000 : dayStart;
    }

    // The calendar's weekday number of the instant (1 is Sunday in the Gregorian calendar).
    int weekday(Instant time) const {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(toMs(time), status);
        const int day = m_calendar->get(UCAL_DAY_OF_WEEK, status);
        // Zero is no weekday, so a failure counts as an ordinary night in writeDays().
        return U_SUCCESS(status) ? day : 0;
    }

private:
    static UDate toMs(Instant time) { return time * 1000; }

    std::optional<Instant> startOfDay(Instant time) const {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(toMs(time), status);
        for (UCalendarDateFields field :
             {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND}) {
            m_calendar->set(field, 0);
        }
        const UDate start = m_calendar->getTime(status);
        return U_SUCCESS(status) ? std::optional<Instant>(start / 1000) : std::nullopt;
    }

    std::optional<Instant> shifted(Instant dayStart, int days) const {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(toMs(dayStart), status);
        // Steps by calendar date, since a day can last 23 or 25 hours. The start of day is then
        // taken again, because the new day may not begin at the same clock time.
        m_calendar->add(UCAL_DATE, days, status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        return startOfDay(m_calendar->getTime(status) / 1000);
    }

    std::unique_ptr<icu::Calendar> m_calendar;
    Instant m_today = 0;
};

PingStats targetStats(Generator& generator) {
    // One ping in 250 is lost. The others take 14 to 23 ms, and 3 in 100 of those get 60 ms more,
    // so 74 to 83 ms. A lost ping uses one draw and an answered one three, so a changed chance or
    // an added draw shifts all later measurements.
    if (generator.next() < 0.004) {
        return PingStats::none(1);
    }
    double rtt = 14 + 9 * generator.next();
    if (generator.next() < 0.03) {
        rtt += 60;
    }
    return PingStats{1, 1, {rtt}};
}

CycleSample demoSample(Instant time, Generator& generator) {
    CycleSample sample;
    sample.time = time;
    sample.hasInterface = true;
    PingStats router{3, 3, {}};
    for (int i = 0; i < 3; ++i) {
        router.rttsMs.push_back(2 + 4 * generator.next());
    }
    sample.gateway = router;
    for (const char* address : targets) {
        sample.targets.push_back({address, targetStats(generator)});
    }
    sample.dns = DNSProbe{true, true, std::nullopt};
    return sample;
}

void writeDays(LogStore& store, Instant now, const DayCalendar& days) {
    // The spans have a generator of their own, so a change to the samples does not move the days'
    // starts and ends.
    Generator spanJitter(2877);
    Generator measurements(24301);
    // Index 30 is 29 days before today and index 1 is today. The oldest day comes first, so rows
    // go in by day in order of time.
    for (int index = 30; index >= 1; --index) {
        if (index == 14) {
            continue; // a day without any monitoring
        }
        const Instant day = days.daysBefore(index - 1);
        // Noon lies well away from both edges of the day, so the weekday is that of the day meant.
        const int weekday = days.weekday(days.at(day, 12, 0));
        // Shifts 7:00 by up to 20 minutes either way: a draw of 0.75 gives 0.5 * 1200 = 600 s, so
        // 7:10.
        const Instant start = days.at(day, 7, 0) + (2 * spanJitter.next() - 1) * 20 * 60;
        // With Sunday as 1, these are Friday and Saturday, whose monitoring runs to about 0:20 the
        // next day instead of 23:30.
        const bool lateNight = weekday == 6 || weekday == 7;
        const Instant nominalEnd =
            lateNight ? days.at(days.nextDay(day), 0, 20) : days.at(day, 23, 30);
        // Shifted by up to 25 minutes and cut off at the present, so nothing lies in the future.
        // If it is 5:00 now, today's end falls before its start and the day is left out.
        const Instant end = std::min(nominalEnd + (2 * spanJitter.next() - 1) * 25 * 60, now);
        if (end <= start) {
            continue;
        }
        store.insert(MonitorEvent{start - 70, MonitorEvent::Kind::wake, std::nullopt});
        std::vector<TimeSpan> spans = {TimeSpan(start, end)};
        const Instant relaunch = days.at(day, 16, 25);
        // Four days back, the program is closed from 15:10 to 16:25, which splits the day into two
        // spans with a gap between them.
        if (index == 5 && relaunch < end) {
            const Instant quit = days.at(day, 15, 10);
            store.insert(MonitorEvent{quit, MonitorEvent::Kind::quit, std::nullopt});
            store.insert(MonitorEvent{relaunch - 3, MonitorEvent::Kind::launch, std::nullopt});
            spans = {TimeSpan(start, quit), TimeSpan(relaunch, end)};
        }
        for (const TimeSpan& span : spans) {
            store.extendSpan(store.beginSpan(span.start), span.end);
        }
        // A span cut off at the present has no sleep event, as monitoring is still going on.
        if (end < now) {
            store.insert(MonitorEvent{end + 5, MonitorEvent::Kind::sleep, std::nullopt});
        }
        for (const TimeSpan& span : spans) {
            for (Instant time = span.start + 30; time < span.end; time += sampleEvery) {
                const CycleSample sample = demoSample(time, measurements);
                store.record(sample, CycleClassifier::classify(sample, Thresholds::standard(),
                                                               std::nullopt));
            }
        }
    }
}

void writeIncidents(LogStore& store, Instant now, const DayCalendar& days) {
    for (const Item& item : items()) {
        const Instant start = days.at(days.daysBefore(item.daysBack), item.hour, item.minute);
        if (start >= now) {
            continue;
        }
        const Instant end = start + item.minutes * 60;
        // Thirty cycles a minute, one every 2 s: 47 minutes give 1410 and 1.5 minutes give 45. The
        // product is truncated, and anything below 3 becomes 2.
        auto cycles = static_cast<std::int64_t>(item.minutes * 30);
        if (cycles < 3) {
            cycles = 2;
        }
        const Incident incident{item.state == CycleState::degraded ? IncidentKind::slowdown
                                                                   : IncidentKind::outage,
                                start,
                                end - 2,
                                end,
                                IncidentEnd::recovered,
                                {{item.state, cycles}}};
        const std::int64_t id = store.insert(incident);
        if (item.reported) {
            // The report's minutes count from the start of the incident, not its end: the one at
            // 10:00 with 20 minutes is reported at 10:20, while the outage lasts until 11:35.
            store.markReported(id, start + item.reported->afterMinutes * 60, item.reported->note);
        }
    }
}

} // namespace

const std::vector<Item>& items() {
    using S = CycleState;
    // Days back, hour, minute, length in minutes, state and report. The times lie between 7:20 and
    // 23:05, which every full day covers whatever its shift, and avoid the days 13 and 4 back,
    // which have no monitoring or a gap. An entry moved outside these would be an incident nobody
    // was watching. The list is built once, so the returned reference stays valid.
    static const std::vector<Item> list = {
        {27, 9, 14, 3, S::ispDown, std::nullopt},
        {24, 20, 5, 47, S::ispDown, Item::Report{12, std::nullopt}},
        {21, 13, 30, 8, S::degraded, std::nullopt},
        {18, 8, 2, 2, S::routerDown, std::nullopt},
        {15, 19, 40, 12, S::ispDown, std::nullopt},
        {11, 21, 10, 6, S::degraded, std::nullopt},
        {9, 10, 0, 95, S::ispDown, Item::Report{20, "Fault reference DEMO-1042"}},
        {6, 22, 15, 4, S::dnsFailure, std::nullopt},
        {3, 18, 45, 22, S::ispDown, std::nullopt},
        {1, 7, 50, 1.5, S::internetDown, std::nullopt},
    };
    return list;
}

void write(LogStore& store, Instant now, const icu::Calendar& calendar) {
    const DayCalendar days(calendar, now);
    writeDays(store, now, days);
    writeIncidents(store, now, days);
    for (const DemoSpeedTest& test : speedTests) {
        store.insert(StoredSpeedTest{days.at(days.daysBefore(test.daysBack), 12, 30),
                                     SpeedTestResult{test.downloadMbps * 1'000'000,
                                                     test.uploadMbps * 1'000'000, 14.0, 900.0,
                                                     std::string("en0")}});
    }
    // Dated on the oldest day that writeDays() fills, so the network is known from the first day
    // on.
    store.insert(NetworkContext{days.at(days.daysBefore(29), 7, 0), "wifi", "en0", "Home Wi-Fi",
                                "192.168.1.1", std::nullopt, std::nullopt, false});
}

} // namespace skelvane::DemoData

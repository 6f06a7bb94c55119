/*
 * Checks what the log store writes and reads back for samples, incidents, spans, blips, events,
 * speed tests and network contexts. Most tests write through the store and read through it again,
 * while a second connection on the same file inspects raw columns or plants values that the store
 * itself would not write. The period queries share a half-open idea of time but differ at the
 * edges, so many tests place rows exactly on a boundary. Other tests cover failed writes, text
 * that can't be read, and several threads using one store.
 */
#include "store/LogStore.h"
#include "TempFolder.h"
#include "store/LogStoreError.h"
#include "store/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <thread>

namespace skelvane {
namespace {

using S = CycleState;

// The numbers are picked so that the stored summaries are easy to tell apart: router round trips 4
// and 1 average to 2.5, and the two internet targets add up to 3 + 2 = 5 sent and 3 + 1 = 4
// received. The system DNS check passes and the direct one fails, which does not count as a DNS
// failure.
CycleSample measured(Instant time) {
    return CycleSample{time,
                       true,
                       PingStats{3, 2, {4, 1}},
                       {{"1.1.1.1", {3, 3, {30, 10, 20}}}, {"8.8.8.8", {2, 1, {50}}}},
                       std::nullopt,
                       DNSProbe{true, false, 12.5},
                       std::nullopt};
}

// The last failing instant lies 2 s before the end, or 8 s after the start while the incident is
// open: outage(500, nullopt) gives 508 and outage(500, 800) gives 798. An end reason is set only
// together with an end.
Incident outage(Instant start, std::optional<Instant> end) {
    return Incident{IncidentKind::outage,
                    start,
                    end.value_or(start + 10) - 2,
                    end,
                    end ? std::optional(IncidentEnd::recovered) : std::nullopt,
                    {{S::ispDown, 3}, {S::dnsFailure, 1}}};
}

// A store on a file, with a second connection for looking at and planting raw rows.
class LogStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    // The store opens the file first, so its tables are there for raw; members are destroyed in
    // reverse, which ends both connections before the folder object goes.
    LogStore store{folder / "log.sqlite"};
    SqliteDatabase raw = SqliteDatabase::openFile((folder / "log.sqlite").string());
};

TEST_F(LogStoreTest, SampleIsStoredColumnByColumn) {
    store.record(measured(100), S::degraded);
    // Here nearly everything is absent, to show which columns become NULL and which become zero.
    CycleSample bare{200, false, std::nullopt, {}, true, std::nullopt, Suppression::speedTest};
    store.record(bare, S::notMonitored);
    SqliteStatement rows = raw.prepare(
        "SELECT time, state, router_sent, router_received, router_rtt, internet_sent, "
        "internet_received, internet_rtt, dns_system, dns_direct, http_ok, suppression, cycles "
        "FROM samples ORDER BY id");
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.real(0), 100);
    EXPECT_EQ(rows.text(1), "degraded");
    EXPECT_EQ(rows.integer(2), 3);
    EXPECT_EQ(rows.integer(3), 2);
    EXPECT_EQ(rows.real(4), 2.5);
    EXPECT_EQ(rows.integer(5), 5);
    EXPECT_EQ(rows.integer(6), 4);
    // The times of all targets are pooled before the median is taken: 10, 20, 30, 50 gives (20 +
    // 30) / 2 = 25, where a mean would give 27.5.
    EXPECT_EQ(rows.real(7), 25); // median of 30, 10, 20, 50
    EXPECT_EQ(rows.optionalBoolean(8), true);
    EXPECT_EQ(rows.optionalBoolean(9), false);
    EXPECT_TRUE(rows.isNull(10));
    EXPECT_TRUE(rows.isNull(11));
    EXPECT_EQ(rows.integer(12), 1);
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.text(1), "notMonitored");
    for (int column : {2, 3, 4, 7, 8, 9}) {
        EXPECT_TRUE(rows.isNull(column)) << column;
    }
    // With no internet targets the count is a real 0, not NULL, although the round trip of the
    // same sample is NULL.
    EXPECT_EQ(rows.integer(5), 0);
    EXPECT_EQ(rows.optionalBoolean(10), true);
    EXPECT_EQ(rows.text(11), "speedTest");
}

TEST_F(LogStoreTest, SamplesReadBackByHalfOpenPeriod) {
    for (Instant t : {99.0, 100.0, 150.0, 200.0}) {
        store.record(measured(t), S::ok);
    }
    // The row at the start, 100, belongs to the period and the row at the end, 200, does not, so
    // adjoining periods share no sample.
    const auto samples = store.samples(TimeSpan(100, 200));
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].time, 100);
    EXPECT_EQ(samples[1].time, 150);
    EXPECT_EQ(samples[0].routerRTTMs, 2.5);
    EXPECT_EQ(samples[0].internetRTTMs, 25);
    EXPECT_EQ(samples[0].internetSent, 5);
    EXPECT_EQ(samples[0].internetReceived, 4);
    EXPECT_FALSE(samples[0].dnsFailed);
    EXPECT_EQ(samples[0].cycles, 1);
    EXPECT_TRUE(store.samples(TimeSpan(150, 150)).empty());
}

TEST_F(LogStoreTest, SamplesComeInTimeThenRowOrderEachWithItsOwnState) {
    // Rows written out of time order (as a roll-up writes its minutes), equal times, and runs of
    // one state broken by others and by texts that are no state.
    raw.execute(R"sql(
INSERT INTO samples (time, state, cycles) VALUES
    (30, 'ok', 1), (10, 'ispDown', 2), (20, 'ok', 3), (20, 'ispDown', 4), (40, 'Ok', 5),
    (50, 'ok', 6), (60, 'routerDown', 7), (10, 'ispDown', 8), (70, 'noNetwork', 9),
    (80, 'noNetwork', 10), (90, 'ok', 11);
)sql");
    struct Expected {
        Instant time;
        S state;
        std::int64_t cycles;
    };
    const Expected expected[] = {
        {10, S::ispDown, 2},   {10, S::ispDown, 8},      {20, S::ok, 3}, {20, S::ispDown, 4},
        {30, S::ok, 1},        {40, S::notMonitored, 5}, {50, S::ok, 6}, {60, S::routerDown, 7},
        {70, S::noNetwork, 9}, {80, S::noNetwork, 10},   {90, S::ok, 11}};
    const auto samples = store.samples(TimeSpan(0, 100));
    ASSERT_EQ(samples.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(samples[i].time, expected[i].time);
        EXPECT_EQ(samples[i].state, expected[i].state);
        EXPECT_EQ(samples[i].cycles, expected[i].cycles);
    }
}

TEST_F(LogStoreTest, DnsFailedFollowsTheStoredChecks) {
    struct Case {
        const char* system;
        const char* direct;
        bool failed;
    };
    // DNS counts as failed when at least one check has a stored result and none of the results is
    // a success. Two NULLs mean that nothing was checked, which is no failure.
    const Case cases[] = {{"NULL", "NULL", false}, {"0", "NULL", true}, {"NULL", "0", true},
                          {"0", "0", true},        {"1", "0", false},   {"0", "1", false}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        raw.execute("INSERT INTO samples (time, state, dns_system, dns_direct) VALUES (" +
                    std::to_string(i) + ", 'ok', " + cases[i].system + ", " + cases[i].direct +
                    ")");
    }
    const auto samples = store.samples(TimeSpan(0, 100));
    ASSERT_EQ(samples.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].system) + " " + cases[i].direct);
        EXPECT_EQ(samples[i].dnsFailed, cases[i].failed);
    }
}

TEST_F(LogStoreTest, SamplesDuringSpeedTestsAreMarked) {
    store.insert(StoredSpeedTest{2000, {}}); // out of time order on purpose
    store.insert(StoredSpeedTest{1000, {}});
    store.insert(StoredSpeedTest{1050, {}}); // overlaps the first
    struct Case {
        Instant time;
        bool during;
    };
    // A speed test marks the 90 s from its start, with the end left out. The tests at 1000 and
    // 1050 cover 1000 to 1090 and 1050 to 1140, so 1090 is still marked by the second, while 1140
    // and 2090 are just past the end.
    const Case cases[] = {{999.9, false}, {1000, true},  {1089.9, true}, {1090, true},
                          {1139.9, true}, {1140, false}, {2050, true},   {2090, false}};
    for (const auto& c : cases) {
        store.record(measured(c.time), S::ok);
    }
    // The test at 2000 started before the period and still marks the period's first 50 s.
    const auto whole = store.samples(TimeSpan(0, 3000));
    const auto late = store.samples(TimeSpan(2040, 3000));
    ASSERT_EQ(whole.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].time);
        EXPECT_EQ(whole[i].duringSpeedTest, cases[i].during);
    }
    ASSERT_EQ(late.size(), 2u);
    EXPECT_TRUE(late[0].duringSpeedTest);
}

TEST_F(LogStoreTest, IncidentRoundTripAndStoredText) {
    const Incident open = outage(500, std::nullopt);
    const auto id = store.insert(open);
    // The keys come out in alphabetical order whatever order the counts were given in, so the text
    // can be compared exactly.
    EXPECT_EQ(raw.queryText("SELECT state_counts FROM incidents"),
              R"({"dnsFailure":1,"ispDown":3})");
    EXPECT_EQ(raw.queryText("SELECT fault FROM incidents"), "provider");
    auto read = store.incidents(TimeSpan(0, 1000));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], (StoredIncident{id, open, std::nullopt, std::nullopt}));

    // The report mark is kept apart from the incident itself: the update below rewrites kind, end
    // and counts but must leave 700 and "ref 42" in place.
    EXPECT_TRUE(store.markReported(id, 700, "ref 42"));
    Incident closed = outage(500, 800);
    closed.kind = IncidentKind::slowdown;
    closed.stateCounts = {{S::degraded, 9}};
    store.update(id, closed);
    // The fault column is worked out again on each update, so it follows the change from outage to
    // slowdown.
    EXPECT_EQ(raw.queryText("SELECT fault FROM incidents"), "slow");
    read = store.incidents(TimeSpan(0, 1000));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], (StoredIncident{id, closed, 700, "ref 42"}));

    EXPECT_TRUE(store.markReported(id, std::nullopt, std::nullopt));
    // The result tells whether the row exists, not whether a value changed.
    EXPECT_TRUE(store.markReported(id, std::nullopt, std::nullopt)) << "the same values again";
    EXPECT_FALSE(store.markReported(id + 100, 900, "ref 9")) << "no such row";
    store.update(id, closed);
    EXPECT_EQ(store.incidents(TimeSpan(0, 1000)),
              (std::vector<StoredIncident>{{id, closed, std::nullopt, std::nullopt}}));
    store.update(id + 100, outage(1, 2)); // no such row: nothing changes, no error
    EXPECT_EQ(store.incidents(TimeSpan(0, 1000)).at(0).incident, closed);
}

TEST_F(LogStoreTest, IncidentsLeftOpenCloseAsAStopWouldHave) {
    const Incident closed = outage(100, 200);
    Incident slowdown = outage(300, std::nullopt);
    slowdown.kind = IncidentKind::slowdown;
    Incident unmarked = outage(500, std::nullopt);
    // A last failing instant before the start can't serve as the end, since the incident would
    // then end before it began.
    unmarked.lastFailing = 0; // no failing instant of its own
    const std::int64_t closedID = store.insert(closed);
    const std::int64_t slowdownID = store.insert(slowdown);
    const std::int64_t unmarkedID = store.insert(unmarked);
    store.markReported(slowdownID, 400, "ref 7");

    LogWrites closing;
    // Closing is asked for as part of a unit of writes and touches each incident that has no end
    // yet.
    closing.closeIncidentsLeftOpen = true;
    ASSERT_EQ(store.submit(closing).waiting, 0u);
    Incident slowdownClosed = slowdown;
    // The end is the last failing instant, 308 here, rather than the time of closing.
    slowdownClosed.end = slowdown.lastFailing;
    slowdownClosed.endReason = IncidentEnd::monitoringStopped;
    Incident unmarkedClosed = unmarked;
    // Falls back to the start, because the last failing instant is 0. That field itself stays as
    // it was.
    unmarkedClosed.end = 500;
    unmarkedClosed.endReason = IncidentEnd::monitoringStopped;
    EXPECT_EQ(
        store.incidents(TimeSpan(0, 1000)),
        (std::vector<StoredIncident>{{closedID, closed, std::nullopt, std::nullopt},
                                     {slowdownID, slowdownClosed, 400, "ref 7"},
                                     {unmarkedID, unmarkedClosed, std::nullopt, std::nullopt}}));
    const auto before = store.incidents(TimeSpan(0, 1000));
    // A second request finds nothing open, so repeating it does no harm to ends and reasons
    // already stored.
    ASSERT_EQ(store.submit(closing).waiting, 0u);
    EXPECT_EQ(store.incidents(TimeSpan(0, 1000)), before) << "closed ones stay as they are";
}

TEST_F(LogStoreTest, IncidentsOverlappingThePeriod) {
    const Instant s = 1000, e = 2000;
    store.insert(outage(900, std::nullopt)); // open, last failing 908: before S
    store.insert(outage(950, 1000));         // ends exactly at S
    Incident openLate = outage(990, std::nullopt);
    openLate.lastFailing = 1000; // open, last failing exactly at S
    store.insert(openLate);
    store.insert(outage(1500, 1600));
    store.insert(outage(2000, 2100)); // starts exactly at E
    std::vector<Instant> starts;
    // An open incident reaches only as far as its last failing instant, so the one from 900 stops
    // at 908 and is left out. Touching the start of the period is enough to be included, unlike
    // for spans, but starting at its end is not.
    for (const auto& stored : store.incidents(TimeSpan(s, e))) {
        starts.push_back(stored.incident.start);
    }
    EXPECT_EQ(starts, (std::vector<Instant>{950, 990, 1500}));
}

TEST_F(LogStoreTest, UnreadableStoredTextReadsAsDefaults) {
    // Planted through raw because the store writes only names it knows. Each bad text is meant to
    // cost as little as possible of the row around it.
    raw.execute(R"sql(
INSERT INTO samples (time, state) VALUES (1, 'Ok'), (2, X'FFFE'), (3, 17);
INSERT INTO incidents (kind, start, last_failing, "end", end_reason, fault, state_counts)
VALUES ('Slowdown', 1, 2, 3, 'finished', 'x', '{"ispDown":2,"cosmicRays":5}'),
       ('slowdown', 4, 5, NULL, NULL, 'x', 'not json'),
       ('outage', 6, 7, NULL, NULL, 'x', '{"ispDown":1.5}'),
       ('outage', 8, 9, NULL, NULL, 'x', '[1,2]'),
       ('outage', 10, 11, NULL, NULL, 'x', '{"ispDown":-3}');
INSERT INTO blips (start, "end", cycles, category) VALUES (1, 2, 1, 'Slow'), (3, 4, 1, 'slow');
INSERT INTO events (time, kind, detail) VALUES (1, 'launch', 'a'), (2, 'reboot', 'b'),
       (3, 'quit', NULL);
)sql");
    const TimeSpan period(0, 100);
    for (const auto& sample : store.samples(period)) {
        EXPECT_EQ(sample.state, S::notMonitored) << sample.time;
    }
    const auto incidents = store.incidents(period);
    ASSERT_EQ(incidents.size(), 5u);
    // An unknown kind reads as outage and an unknown end reason as none. In the counts, the
    // unknown state is dropped and the known one beside it kept.
    EXPECT_EQ(incidents[0].incident.kind, IncidentKind::outage);
    EXPECT_EQ(incidents[0].incident.endReason, std::nullopt);
    EXPECT_EQ(incidents[0].incident.stateCounts, (StateCounts{{S::ispDown, 2}}));
    EXPECT_EQ(incidents[1].incident.kind, IncidentKind::slowdown);
    EXPECT_TRUE(incidents[1].incident.stateCounts.empty());
    // A count that is not a whole number empties the whole set of counts, as does JSON that is not
    // an object.
    EXPECT_TRUE(incidents[2].incident.stateCounts.empty());
    EXPECT_TRUE(incidents[3].incident.stateCounts.empty());
    // A negative whole number is passed on unchanged, so readers of the counts can't take them to
    // be positive.
    EXPECT_EQ(incidents[4].incident.stateCounts, (StateCounts{{S::ispDown, -3}}));
    const auto blips = store.blips(period);
    ASSERT_EQ(blips.size(), 2u);
    EXPECT_EQ(blips[0].category, CycleCategory::down);
    EXPECT_EQ(blips[1].category, CycleCategory::slow);
    const auto events = store.events(period);
    // An event of unknown kind is left out altogether, since there is no default kind to show for
    // it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (MonitorEvent{1, MonitorEvent::Kind::launch, "a"}));
    EXPECT_EQ(events[1], (MonitorEvent{3, MonitorEvent::Kind::quit, std::nullopt}));
}

TEST_F(LogStoreTest, UnreadableRequiredValueFailsTheWholeRead) {
    store.record(measured(1), S::ok);
    // SQLite keeps text that doesn't look like a number as text even in an integer column, which
    // lets this row exist. Unlike the names above, a count has no default, so the read throws.
    raw.execute("INSERT INTO samples (time, state, internet_sent) VALUES (2, 'ok', 'many')");
    try {
        store.samples(TimeSpan(0, 10));
        FAIL() << "no error";
    } catch (const LogStoreError& error) {
        EXPECT_EQ(error.kind(), LogStoreError::Kind::decoding);
        EXPECT_NE(std::string(error.what()).find("internet_sent"), std::string::npos);
    }
    // The period ends at 2, which leaves out the bad row.
    EXPECT_EQ(store.samples(TimeSpan(0, 2)).size(), 1u); // the store goes on working
}

TEST_F(LogStoreTest, FailedWriteLosesNothingAndStoreGoesOn) {
    store.record(measured(1), S::ok);
    // The trigger refuses just the sample at time 2, so the writes before and after it run under
    // the same conditions.
    raw.execute("CREATE TRIGGER refuse BEFORE INSERT ON samples WHEN NEW.time = 2 "
                "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    EXPECT_THROW(store.record(measured(2), S::ok), LogStoreError);
    store.record(measured(3), S::ok);
    const auto samples = store.samples(TimeSpan(0, 10));
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].time, 1);
    EXPECT_EQ(samples[1].time, 3);
}

TEST_F(LogStoreTest, SpansBeginExtendAndOverlap) {
    const auto a = store.beginSpan(100);
    store.extendSpan(a, 300);
    store.extendSpan(a, 250); // never moves back
    const auto b = store.beginSpan(400);
    store.extendSpan(b, 500);
    store.extendSpan(store.beginSpan(50), 100); // ends exactly at S
    store.extendSpan(b + 10, 900);              // no such span
    // A span that merely touches the start of the period is left out. Those found come back whole:
    // 400 to 500 is not cut at 450.
    EXPECT_EQ(store.spans(TimeSpan(100, 450)),
              (std::vector<TimeSpan>{TimeSpan(100, 300), TimeSpan(400, 500)}));
    EXPECT_EQ(store.spans(TimeSpan(200, 250)), std::vector<TimeSpan>{TimeSpan(100, 300)});
    // A stored end before the start reads as an empty span at the start.
    raw.execute("INSERT INTO monitored_spans (start, \"end\") VALUES (600, 700)");
    raw.execute("UPDATE monitored_spans SET \"end\" = 550 WHERE start = 600");
    EXPECT_TRUE(store.spans(TimeSpan(560, 650)).empty());
}

TEST_F(LogStoreTest, OtherRowsRoundTrip) {
    const Blip blip{10, 20, 3, CycleCategory::slow};
    store.insert(blip);
    const StoredSpeedTest full{30, {250e6, 20e6, 14, 900, "wlan0"}};
    // Each missing measurement has to come back as missing, not as zero.
    const StoredSpeedTest partial{40, {std::nullopt, 1e6, std::nullopt, std::nullopt, {}}};
    store.insert(full);
    store.insert(partial);
    const MonitorEvent event{50, MonitorEvent::Kind::networkChange, "router 192.0.2.1"};
    store.insert(event);
    NetworkContext context{60,          "ethernet",   "eth0",       std::nullopt,
                           "192.0.2.1", std::nullopt, std::nullopt, true};
    const auto id = store.insert(context);
    // The public address is learned apart from the context and filled into the row already stored;
    // passing no values, as further down, clears it again.
    store.setPublicNetwork(id, "203.0.113.9", "Example Broadband");
    context.publicIP = "203.0.113.9";
    context.provider = "Example Broadband";
    const TimeSpan period(0, 100);
    EXPECT_EQ(store.blips(period), std::vector<Blip>{blip});
    EXPECT_EQ(store.speedTests(period), (std::vector<StoredSpeedTest>{full, partial}));
    EXPECT_EQ(store.events(period), std::vector<MonitorEvent>{event});
    EXPECT_EQ(store.contexts(period), std::vector<NetworkContext>{context});
    store.setPublicNetwork(id, std::nullopt, std::nullopt);
    EXPECT_EQ(store.contexts(period).at(0).publicIP, std::nullopt);
    // The first period has no length, though a blip starts at 10. The second lies after all rows;
    // speed tests are found by their start time, so those at 30 and 40 are absent although the 90
    // s they mark would reach past 70.
    for (const TimeSpan& empty : {TimeSpan(10, 10), TimeSpan(70, 100)}) {
        EXPECT_TRUE(store.blips(empty).empty());
        EXPECT_TRUE(store.events(empty).empty());
        EXPECT_TRUE(store.contexts(empty).empty());
        EXPECT_TRUE(store.speedTests(empty).empty());
    }
}

TEST_F(LogStoreTest, TextGoesInAsDataNeverAsSql) {
    // Pasted into a statement, the quote would end the string and the rest would run as SQL; bound
    // as a value, it comes back letter for letter.
    const std::string hostile = "x'); DROP TABLE events; --";
    store.insert(MonitorEvent{1, MonitorEvent::Kind::networkChange, hostile});
    EXPECT_EQ(store.events(TimeSpan(0, 10)).at(0).detail, hostile);
}

TEST_F(LogStoreTest, LatestContextIsNewestStrictlyBefore) {
    EXPECT_EQ(store.latestContext(100), std::nullopt);
    const auto context = [](Instant t, const char* kind) {
        return NetworkContext{t, kind, {}, {}, {}, {}, {}, false};
    };
    store.insert(context(10, "wifi"));
    store.insert(context(20, "ethernet"));
    store.insert(context(20, "cellular")); // equal time: the later row wins
    store.insert(context(30, "other"));
    // The context at 30 itself doesn't count. Two rows tie at 20, and the one inserted last is
    // taken.
    EXPECT_EQ(store.latestContext(30)->linkKind, "cellular");
    EXPECT_EQ(store.latestContext(15)->linkKind, "wifi");
    EXPECT_EQ(store.latestContext(10), std::nullopt);
}

TEST_F(LogStoreTest, FirstSampleTime) {
    EXPECT_EQ(store.firstSampleTime(), std::nullopt);
    store.record(measured(500), S::ok);
    store.record(measured(300), S::ok);
    // The earliest time counts, not the row written first.
    EXPECT_EQ(store.firstSampleTime(), 300);
}

TEST_F(LogStoreTest, ThreadsShareTheStore) {
    constexpr int perThread = 200;
    const auto span = store.beginSpan(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The loop variable t is captured by value because it changes while the threads run; the
        // store and the span id are shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // Each thread has its own range of times, 10,000 apart, so only the first thread's
                // samples lie below the roll-up cutoff of 5,000.
                const Instant time = t * 10'000 + i;
                store.record(measured(time), S::ok);
                store.extendSpan(span, time);
                store.samples(TimeSpan(time - 60, time + 1));
            }
        });
    }
    threads.emplace_back([&] { store.rollUp(5'000); });
    for (auto& thread : threads) {
        thread.join();
    }
    std::int64_t cycles = 0;
    for (const auto& sample : store.samples(TimeSpan(0, 100'000))) {
        cycles += sample.cycles;
    }
    // The roll-up may run before, between or after the writes, so the number of rows varies. The
    // sum of cycles doesn't, since a combined row carries the cycles of the rows it replaces: 4 *
    // 200 = 800.
    EXPECT_EQ(cycles, 4 * perThread);
    // Threads extend the one span in no fixed order, yet it ends at the largest time, 30,199,
    // because an extension can't move the end back.
    EXPECT_EQ(store.spans(TimeSpan(0, 100'000)).at(0).end, 30'000 + perThread - 1);
}

} // namespace
} // namespace skelvane

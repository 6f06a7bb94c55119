/*
 * Answers the questions put to the log: each public method hands read() a lambda, which calls one
 * of the free functions here on the connection it is given. Those functions prepare the SQL, bind
 * the period's bounds and turn each row into a struct by column position. Rows with a single time
 * are taken from the period's start up to but not including its end, while incidents and monitored
 * spans are taken when they overlap it. The report's input is gathered by the same functions
 * within one read() call, so that all its parts come from the connection given to that call.
 */
#include "store/LogStore.h"

#include "model/DNSProbe.h"
#include "store/StateCountsText.h"
#include "texts/EnumText.h"

#include <algorithm>
#include <iterator>

namespace skelvane {
namespace {

// A sample counts as taken during a speed test for this long after the test's start.
constexpr double speedTestSeconds = 90;

// Text that fromText does not know gives the fallback, so an unknown value costs neither its row
// nor the rest of the list.
template <typename E> E enumOr(std::string_view text, E fallback) {
    return fromText<E>(text).value_or(fallback);
}

// The indexes follow the column order of contextColumns below; a column added or moved there has
// to be added or moved here too.
NetworkContext contextRow(const SqliteStatement& row) {
    NetworkContext context;
    context.time = row.real(0);
    context.linkKind = row.text(1);
    context.interface = row.optionalText(2);
    context.ssid = row.optionalText(3);
    context.gateway = row.optionalText(4);
    context.publicIP = row.optionalText(5);
    context.provider = row.optionalText(6);
    context.tunnel = row.boolean(7);
    return context;
}

// Ends in a space because callers append their own WHERE clause directly to it.
constexpr const char* contextColumns =
    "SELECT time, link_kind, interface, ssid, gateway, public_ip, provider, tunnel "
    "FROM network_context ";

// Every row of a statement bound to the period's start and end, read by `make`.
template <typename Make>
auto rowsIn(SqliteDatabase& db, std::string_view sql, Instant first, Instant second, Make make) {
    // The parameters are bound by position: `first` goes to the first placeholder. Overlap queries
    // compare the start column with the period's end first, and so pass the end before the start.
    SqliteStatement statement = db.prepare(sql);
    statement.bindAll(first, second);
    std::vector<decltype(make(statement))> rows;
    while (statement.step()) {
        rows.push_back(make(statement));
    }
    return rows;
}

// An incident overlaps the period when it starts before the period's end and was still going at
// its start; one with no end yet is judged by its last failing time. For the period 200 to 300, an
// incident from 100 to 200 is included (200 >= 200), while one starting at 300 is not.
std::vector<StoredIncident> incidentsIn(SqliteDatabase& db, const TimeSpan& period) {
    return rowsIn(db,
                  "SELECT id, kind, start, last_failing, end, end_reason, state_counts, "
                  "reported_at, note FROM incidents "
                  "WHERE start < ? AND COALESCE(end, last_failing) >= ? ORDER BY start, id",
                  period.end, period.start, [](const SqliteStatement& row) {
                      StoredIncident stored;
                      stored.id = row.integer(0);
                      Incident& incident = stored.incident;
                      // Any text other than "slowdown" is read as an outage.
                      incident.kind = row.textView(1) == "slowdown" ? IncidentKind::slowdown
                                                                    : IncidentKind::outage;
                      incident.start = row.real(2);
                      incident.lastFailing = row.real(3);
                      incident.end = row.optionalReal(4);
                      // A reason that is not recognised leaves the incident without one instead of
                      // failing the query.
                      if (const auto reason = row.optionalText(5)) {
                          incident.endReason = fromText<IncidentEnd>(*reason);
                      }
                      incident.stateCounts = StateCountsText::decode(row.text(6));
                      stored.reportedAt = row.optionalReal(7);
                      stored.note = row.optionalText(8);
                      return stored;
                  });
}

std::vector<StoredSample> samplesIn(SqliteDatabase& db, const TimeSpan& period) {
    // Looks back past the period's start, since a test begun shortly before it still covers the
    // first samples. The 120 seconds must stay at least as long as speedTestSeconds: for a period
    // from 1000, a test at 950 marks samples up to 1040.
    std::vector<Instant> testStarts =
        rowsIn(db, "SELECT time FROM speed_tests WHERE time >= ? AND time < ?", period.start - 120,
               period.end, [](const SqliteStatement& row) { return row.real(0); });
    // The query asks for no order, and the walk below needs one.
    std::sort(testStarts.begin(), testStarts.end());
    // Samples come in time order, so the latest test at or before each one (the only one
    // that can still be running) only ever moves forward.
    auto nextTest = testStarts.begin();
    // Keeps its place between calls, so it must be asked in time order. With tests at 100 and 300,
    // a sample at 150 moves nextTest on to 300, and the test before it gives 150 < 190: during a
    // test. A sample at 190 is no longer in it.
    const auto duringTest = [&](Instant time) {
        while (nextTest != testStarts.end() && *nextTest <= time) {
            ++nextTest;
        }
        return nextTest != testStarts.begin() && time < *std::prev(nextTest) + speedTestSeconds;
    };
    // Nearly every row holds one of a few state texts: the last one read is compared
    // before the names are searched.
    std::string lastStateText;
    CycleState lastState = CycleState::notMonitored;
    const auto state = [&](std::string_view text) {
        if (text != lastStateText) {
            // Kept as a copy because the view refers to the current row's text, while the
            // comparison is made with later rows.
            lastStateText = text;
            lastState = enumOr(text, CycleState::notMonitored);
        }
        return lastState;
    };
    // The order by time is a condition of duringTest, not just a convenience for callers; the id
    // settles equal times.
    return rowsIn(
        db,
        "SELECT time, state, router_rtt, internet_rtt, internet_sent, "
        "internet_received, dns_system, dns_direct, cycles FROM samples "
        "WHERE time >= ? AND time < ? ORDER BY time, id",
        period.start, period.end, [&](const SqliteStatement& row) {
            StoredSample sample;
            sample.time = row.real(0);
            sample.state = state(row.textView(1));
            sample.routerRTTMs = row.optionalReal(2);
            sample.internetRTTMs = row.optionalReal(3);
            sample.internetSent = row.integer(4);
            sample.internetReceived = row.integer(5);
            // Not a stored column: worked out from the two stored results, either of which may be
            // NULL.
            sample.dnsFailed =
                DNSProbe{row.optionalBoolean(6), row.optionalBoolean(7), std::nullopt}.failed();
            sample.cycles = row.integer(8);
            sample.duringSpeedTest = duringTest(sample.time);
            return sample;
        });
}

// A span that ends exactly at the period's start is left out, unlike an incident. Spans come back
// whole, not cut to the period: 100 to 200 stays so for a period from 150, and a caller adding up
// time must clip it.
std::vector<TimeSpan> spansIn(SqliteDatabase& db, const TimeSpan& period) {
    return rowsIn(db,
                  "SELECT start, end FROM monitored_spans WHERE start < ? AND end > ? "
                  "ORDER BY start, id",
                  period.end, period.start,
                  [](const SqliteStatement& row) { return TimeSpan(row.real(0), row.real(1)); });
}

// Chosen by start alone: a blip that began before the period and runs into it is not returned.
std::vector<Blip> blipsIn(SqliteDatabase& db, const TimeSpan& period) {
    return rowsIn(db,
                  "SELECT start, end, cycles, category FROM blips "
                  "WHERE start >= ? AND start < ? ORDER BY start, id",
                  period.start, period.end, [](const SqliteStatement& row) {
                      return Blip{row.real(0), row.real(1), row.integer(2),
                                  enumOr(row.textView(3), CycleCategory::down)};
                  });
}

std::vector<StoredSpeedTest> speedTestsIn(SqliteDatabase& db, const TimeSpan& period) {
    return rowsIn(db,
                  "SELECT time, download_bps, upload_bps, base_rtt, rpm, interface "
                  "FROM speed_tests WHERE time >= ? AND time < ? ORDER BY time, id",
                  period.start, period.end, [](const SqliteStatement& row) {
                      return StoredSpeedTest{
                          row.real(0), SpeedTestResult{row.optionalReal(1), row.optionalReal(2),
                                                       row.optionalReal(3), row.optionalReal(4),
                                                       row.optionalText(5)}};
                  });
}

// Gives only the contexts recorded within the period; the one already in force at its start comes
// from latestContextBefore.
std::vector<NetworkContext> contextsIn(SqliteDatabase& db, const TimeSpan& period) {
    return rowsIn(db,
                  std::string(contextColumns) + "WHERE time >= ? AND time < ? ORDER BY time, id",
                  period.start, period.end, contextRow);
}

// Steps through the rows itself because rowsIn adds one element for every row, and here a row may
// be skipped.
std::vector<MonitorEvent> eventsIn(SqliteDatabase& db, const TimeSpan& period) {
    SqliteStatement statement = db.prepare("SELECT kind, time, detail FROM events "
                                           "WHERE time >= ? AND time < ? ORDER BY time, id");
    statement.bindAll(period.start, period.end);
    std::vector<MonitorEvent> events;
    while (statement.step()) {
        // A kind this version does not know leaves the row out, not the whole list.
        const auto kind = fromText<MonitorEvent::Kind>(statement.textView(0));
        if (kind) {
            events.push_back({statement.real(1), *kind, statement.optionalText(2)});
        }
    }
    return events;
}

std::optional<NetworkContext> latestContextBefore(SqliteDatabase& db, Instant before) {
    // Among equal times the highest id: the index yields equal keys in row order.
    SqliteStatement statement = db.prepare(std::string(contextColumns) +
                                           "WHERE time < ? ORDER BY time DESC, id DESC LIMIT 1");
    statement.bindAll(before);
    if (!statement.step()) {
        return std::nullopt;
    }
    return contextRow(statement);
}

std::optional<Instant> firstSampleTimeIn(SqliteDatabase& db) {
    // An aggregate without GROUP BY yields one row even for an empty table, so the step needs no
    // check; the NULL in it becomes an empty result.
    SqliteStatement statement = db.prepare("SELECT MIN(time) FROM samples");
    statement.step();
    return statement.optionalReal(0);
}

} // namespace

std::vector<StoredIncident> LogStore::incidents(const TimeSpan& period) const {
    return read([&](SqliteDatabase& db) { return incidentsIn(db, period); });
}

std::vector<StoredSample> LogStore::samples(const TimeSpan& period) const {
    return read([&](SqliteDatabase& db) { return samplesIn(db, period); });
}

std::vector<TimeSpan> LogStore::spans(const TimeSpan& period) const {
    return read([&](SqliteDatabase& db) { return spansIn(db, period); });
}

std::vector<Blip> LogStore::blips(const TimeSpan& period) const {
    return read([&](SqliteDatabase& db) { return blipsIn(db, period); });
}

std::vector<StoredSpeedTest> LogStore::speedTests(const TimeSpan& period) const {
    return read([&](SqliteDatabase& db) { return speedTestsIn(db, period); });
}

std::vector<NetworkContext> LogStore::contexts(const TimeSpan& period) const {
    return read([&](SqliteDatabase& db) { return contextsIn(db, period); });
}

std::vector<MonitorEvent> LogStore::events(const TimeSpan& period) const {
    return read([&](SqliteDatabase& db) { return eventsIn(db, period); });
}

std::optional<NetworkContext> LogStore::latestContext(Instant before) const {
    return read([&](SqliteDatabase& db) { return latestContextBefore(db, before); });
}

std::optional<Instant> LogStore::firstSampleTime() const {
    return read([&](SqliteDatabase& db) { return firstSampleTimeIn(db); });
}

ReportInput LogStore::reportInput(const TimeSpan& period, Instant eventsFrom) const {
    return read([&](SqliteDatabase& db) {
        ReportInput in;
        in.period = period;
        in.contexts = contextsIn(db, period);
        // The network in use when the period began was usually recorded earlier, so it is put
        // first. It lies strictly before the start, which keeps the list in time order: contexts
        // at 400, 900 and 1200 with a period from 1000 give 900 and 1200.
        if (auto before = latestContextBefore(db, period.start)) {
            in.contexts.insert(in.contexts.begin(), std::move(*before));
        }
        in.incidents = incidentsIn(db, period);
        in.samples = samplesIn(db, period);
        in.spans = spansIn(db, period);
        in.blips = blipsIn(db, period);
        in.speedTests = speedTestsIn(db, period);
        // Events have a start of their own, which may differ from the period's; only the end is
        // shared.
        in.events = eventsIn(db, TimeSpan(eventsFrom, period.end));
        return in;
    });
}

} // namespace skelvane

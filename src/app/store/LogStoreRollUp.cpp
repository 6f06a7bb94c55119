/*
 * Shrinks the samples table by replacing groups of older samples with one combined row each.
 * rollUp repeats rollUpStep, which runs rollUpChunk once through write(), until the cutoff is
 * reached. How far the work has come is kept in the meta table and changed in the same transaction
 * as the samples, so a later pass goes on from the last committed chunk.
 */
#include "store/LogStore.h"

#include "records/SampleRollup.h"
#include "texts/EnumText.h"

#include <algorithm>

namespace skelvane {
namespace {

// One transaction holds at most this much of the samples table.
constexpr double chunkSeconds = 86'400;

// sampleRow reads these columns by index and insert binds them in this order, with one placeholder
// for each of the 13 in the INSERT below. All four places have to change together.
constexpr const char* sampleColumns =
    "time, state, router_sent, router_received, router_rtt, internet_sent, internet_received, "
    "internet_rtt, dns_system, dns_direct, http_ok, suppression, cycles";

} // namespace

// Returns by how many rows the table shrank, not how many were deleted, since each combined group
// puts one row back.
std::int64_t LogStore::rollUp(Instant before) {
    std::int64_t removed = 0;
    while (!rollUpStep(before, removed)) {
    }
    return removed;
}

bool LogStore::rollUpStep(Instant before, std::int64_t& removed) {
    const Instant cutoff = SampleRollup::minute(before);
    // Counted apart and added only after write() returns, so a chunk that fails with an exception
    // does not change the caller's total.
    std::int64_t chunkRemoved = 0;
    const bool done = write([&] { return rollUpChunk(cutoff, chunkRemoved); });
    removed += chunkRemoved;
    return done;
}

// Returns true when nothing before the cutoff is left to roll up, false when another chunk is due.
bool LogStore::rollUpChunk(Instant cutoff, std::int64_t& removed) {
    // Read the progress inside the transaction, so that two passes never roll one chunk twice.
    std::optional<Instant> from;
    {
        SqliteStatement progress =
            m_db.prepare("SELECT value FROM meta WHERE key = 'rolled_through'");
        if (progress.step()) {
            from = progress.real(0);
        }
    }
    if (!from) {
        SqliteStatement oldest = m_db.prepare("SELECT MIN(time) FROM samples");
        oldest.step();
        const std::optional<Instant> first = oldest.optionalReal(0);
        // With no samples no mark is stored, so the next pass looks for the oldest sample again.
        if (!first) {
            return true;
        }
        from = SampleRollup::minute(*first);
    }
    // Also keeps the mark from moving backwards when a call passes an earlier cutoff than one
    // before.
    if (cutoff <= *from) {
        return true;
    }
    // From 0 with a cutoff of 200,000, the chunks end at 86,400, 172,800 and 200,000, and the
    // third reports that it is done.
    const Instant through = std::min(*from + chunkSeconds, cutoff);

    std::vector<SampleRow> rows;
    {
        SqliteStatement select = m_db.prepare(std::string("SELECT ") + sampleColumns +
                                              " FROM samples WHERE time >= ? AND time < ? "
                                              "ORDER BY time, id");
        select.bindAll(*from, through);
        while (select.step()) {
            rows.push_back(sampleRow(select));
        }
    }

    SqliteStatement erase = m_db.prepare("DELETE FROM samples WHERE time >= ? AND time <= ?");
    SqliteStatement add = m_db.prepare(std::string("INSERT INTO samples (") + sampleColumns +
                                       ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const auto& group : SampleRollup::groups(std::move(rows))) {
        // A lone sample has nothing to be combined with and keeps its row.
        if (group.size() < 2) {
            continue;
        }
        erase.reset();
        // Deletes by time with both ends included, so a group must be in time order and hold every
        // sample between its first and last time; any other row in that range would be lost.
        erase.bindAll(group.front().time, group.back().time);
        erase.run();
        // Read before the insert, which would replace the count. Five deleted rows add 4, as one
        // combined row returns.
        removed += m_db.changes() - 1;
        add.reset();
        insert(SampleRollup::combine(group), add);
    }

    // Moved on even when the chunk held no samples, or a gap of more than a day in the log would
    // stop the loop from advancing.
    SqliteStatement mark =
        m_db.prepare("INSERT INTO meta (key, value) VALUES ('rolled_through', ?) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    mark.bindAll(through);
    mark.run();
    return through >= cutoff;
}

SampleRow LogStore::sampleRow(const SqliteStatement& row) {
    SampleRow sample;
    sample.time = row.real(0);
    sample.state = fromText<CycleState>(row.text(1)).value_or(CycleState::notMonitored);
    sample.routerSent = row.optionalInteger(2);
    sample.routerReceived = row.optionalInteger(3);
    sample.routerRTTMs = row.optionalReal(4);
    sample.internetSent = row.integer(5);
    sample.internetReceived = row.integer(6);
    sample.internetRTTMs = row.optionalReal(7);
    sample.dnsSystem = row.optionalBoolean(8);
    sample.dnsDirect = row.optionalBoolean(9);
    sample.httpOK = row.optionalBoolean(10);
    sample.suppression = row.optionalText(11);
    sample.cycles = row.integer(12);
    return sample;
}

// Binds and runs but does not reset: a caller reusing the statement has to reset it first, as
// rollUpChunk does.
void LogStore::insert(const SampleRow& row, SqliteStatement& statement) {
    statement.bindAll(row.time, toText(row.state), row.routerSent, row.routerReceived,
                      row.routerRTTMs, row.internetSent, row.internetReceived, row.internetRTTMs,
                      row.dnsSystem, row.dnsDirect, row.httpOK, row.suppression, row.cycles);
    statement.run();
}

} // namespace skelvane

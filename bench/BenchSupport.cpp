/*
 * Fills a log database with made-up history for timing, and supplies the scratch folder and memory
 * figures that go with it. The two fill functions each open their own connection by path and write
 * inside a single transaction, so the tables must exist beforehand. Rows follow from loop counters
 * rather than random numbers, so separate runs get the same data.
 */
#include "BenchSupport.h"

#include "store/SqliteDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace skelvane::bench {

void fillBenchLog(const std::filesystem::path& path) {
    SqliteDatabase db = SqliteDatabase::openFile(path.string());
    db.execute("BEGIN");
    SqliteStatement sample = db.prepare(
        "INSERT INTO samples (time, state, router_sent, router_received, router_rtt, "
        "internet_sent, internet_received, internet_rtt, dns_system, dns_direct, cycles) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?)");
    // Every 97th row loses a third of its internet replies (with 6 cycles, 12 of 18 arrive) and
    // every 211th is marked ispDown. The two patterns are independent. The reset has to come
    // before the binding, since SQLite refuses new values on a statement that has been stepped and
    // not reset.
    const auto addSample = [&](Instant t, std::int64_t cycles, int n) {
        sample.reset();
        const std::int64_t received = n % 97 == 0 ? 2 * cycles : 3 * cycles;
        sample.bindAll(t, n % 211 == 0 ? "ispDown" : "ok", 3 * cycles, 3 * cycles,
                       2.0 + (n % 7) * 0.5, 3 * cycles, received, 18.0 + (n % 11), cycles);
        sample.run();
    };
    const Instant first = now - (fullDays + rolledDays) * day;
    int n = 0;
    // 60 days of minute rows, each standing for 6 cycles, make 86,400 rows. The next loop adds
    // 259,200 rows of one cycle each.
    for (Instant t = first; t < now - fullDays * day; t += 60) {
        addSample(t, 6, ++n);
    }
    for (Instant t = now - fullDays * day; t < now; t += 10) {
        addSample(t + 0.25, 1, ++n);
    }
    // The mark is the instant where the minute rows stop and the 10-second rows start, so it must
    // move with the bounds of both loops.
    SqliteStatement meta = db.prepare("INSERT INTO meta (key, value) VALUES ('rolled_through', ?)");
    meta.bindAll(now - fullDays * day);
    meta.run();

    for (Instant d = first; d < now; d += day) {
        for (int i = 0; i < 3; ++i) {
            // Incidents start at 08:00, 12:00 and 16:00, inside the span from 07:00 to 23:30
            // written below.
            const Instant start = d + 8 * 3600 + i * 4 * 3600;
            SqliteStatement incident = db.prepare(
                "INSERT INTO incidents (kind, start, last_failing, end, end_reason, fault, "
                "state_counts) VALUES (?, ?, ?, ?, 'recovered', 'provider', ?)");
            // The counts add up to 60 in both cases, which over 120 seconds is one cycle every 2
            // seconds.
            incident.bindAll(i == 2 ? "slowdown" : "outage", start, start + 118, start + 120,
                             i == 2 ? R"({"degraded":60})" : R"({"ispDown":55,"routerDown":5})");
            incident.run();
        }
        db.execute("INSERT INTO monitored_spans (start, end) VALUES (" +
                   std::to_string(d + 7 * 3600) + ", " + std::to_string(d + 23.5 * 3600) + ")");
        for (int i = 0; i < 10; ++i) {
            db.execute("INSERT INTO blips (start, end, cycles, category) VALUES (" +
                       std::to_string(d + i * 5000) + ", " + std::to_string(d + i * 5000 + 20) +
                       ", 2, 'down')");
        }
        for (const char* kind : {"wake", "launch", "networkChange", "sleep"}) {
            SqliteStatement event =
                db.prepare("INSERT INTO events (time, kind, detail) VALUES (?, ?, ?)");
            // n runs on from the samples at 345,600, a multiple of 3600, so the first day's events
            // fall at 07:00:00 to 07:00:03 and the next day's start at 07:00:04.
            event.bindAll(d + 7 * 3600 + n++ % 3600, kind, "detail");
            event.run();
        }
        for (int i = 0; i < 4; ++i) {
            db.execute("INSERT INTO speed_tests (time, download_bps, upload_bps, base_rtt, rpm, "
                       "interface) VALUES (" +
                       std::to_string(d + i * 6 * 3600) + ", 1.5e8, 3e7, 14, 900, 'eth0')");
        }
        db.execute("INSERT INTO network_context (time, link_kind, interface, gateway) VALUES (" +
                   std::to_string(d + 7 * 3600) + ", 'ethernet', 'eth0', '192.0.2.1')");
    }
    db.execute("COMMIT");
}

void addBenchIncidents(const std::filesystem::path& path, int count, int days) {
    SqliteDatabase db = SqliteDatabase::openFile(path.string());
    db.execute("BEGIN");
    SqliteStatement incident =
        db.prepare("INSERT INTO incidents (kind, start, last_failing, end, end_reason, fault, "
                   "state_counts) VALUES ('outage', ?, ?, ?, 'recovered', ?, '{\"ispDown\":6}')");
    // 5,000 incidents over 30 days start 518.4 s apart. An end is at most half a step after its
    // start, so incidents of one call never overlap. The step must exceed 80 s, or the end would
    // no longer come after last_failing at 40 s.
    const double step = days * day / count;
    for (int i = 0; i < count; ++i) {
        const Instant start = now - days * day + i * step + 1;
        incident.reset();
        incident.bindAll(start, start + 40, start + std::min(60.0, step / 2),
                         i % 3 == 0 ? "router" : "provider");
        incident.run();
    }
    db.execute("COMMIT");
}

std::filesystem::path makeBenchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "skelvane-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs the string's own buffer. On
    // failure errno is left for the caller's perror.
    if (!::mkdtemp(pattern.data())) {
        return {};
    }
    return pattern;
}

long statusKB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon makes the whole key match, not just a prefix of a longer one. atol then skips
        // the blanks and stops at the unit.
        if (line.rfind(key + ":", 0) == 0) {
            return std::atol(line.c_str() + key.size() + 1);
        }
    }
    return -1;
}

} // namespace skelvane::bench

#include "store/LogStore.h"

#include "debug/Log.h"
#include "model/LatencyStats.h"
#include "store/LogSchema.h"
#include "store/LogStoreError.h"
#include "store/StateCountsText.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvane {
namespace {

// The size the write-ahead log is cut back to after a checkpoint; a roll-up day can grow it to
// several megabytes, and it should not stay that large for months.
constexpr int journalSizeLimitBytes = 4 * 1024 * 1024;
// Pages of a new log. Every cycle touches at least four pages (the sample's row, its index entry,
// the row-id counter and the monitored span), each written whole to the write-ahead log and
// synced: with 4 KiB pages that alone is over 16 KiB a cycle, with 1 KiB pages about 4. Reading a
// period measured the same on 1, 2 and 4 KiB pages.
constexpr int newLogPageSize = 1024;

} // namespace

void LogStore::makeFolders(const std::filesystem::path& folder) {
    std::filesystem::path current;
    for (const auto& part : folder) {
        current /= part;
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            throw LogStoreError(LogStoreError::Kind::folder, "could not create the folder " +
                                                                 current.string() + ": " +
                                                                 std::strerror(errno));
        }
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw LogStoreError(LogStoreError::Kind::folder,
                            "could not use " + folder.string() + " as a folder: " +
                                (error ? error.message() : "it is not a folder"));
    }
}

namespace {

std::optional<std::int64_t> routerCount(const CycleSample& sample, std::int64_t PingStats::*count) {
    if (!sample.gateway) {
        return std::nullopt;
    }
    return (*sample.gateway).*count;
}

void bindIncident(SqliteStatement& statement, const Incident& incident) {
    std::optional<std::string_view> endReason;
    if (incident.endReason) {
        endReason = toText(*incident.endReason);
    }
    statement.bindAll(toText(incident.kind), incident.start, incident.lastFailing, incident.end,
                      endReason, toText(incident.fault()),
                      StateCountsText::encode(incident.stateCounts));
}

} // namespace

std::filesystem::path LogStore::defaultURL(const AppPaths& paths) {
    const std::filesystem::path location = paths.logFile();
    makeFolders(location.parent_path());
    return location;
}

LogStore::LogStore(SqliteDatabase db) : m_db(std::move(db)) {
    configure(m_db, false);
}

std::unique_ptr<LogStore> LogStore::openForReading(const std::filesystem::path& path) {
    SqliteDatabase db = SqliteDatabase::openReadOnly(path.string());
    db.setBusyTimeout(busyTimeoutMs);
    const auto refuse = [&](const std::string& why) {
        return LogStoreError(LogStoreError::Kind::open,
                             "could not open the log database " + path.string() + ": " + why);
    };
    // A file with no tables at all was never a log (SQLite takes an empty file as a database).
    if (db.queryText("SELECT count(*) FROM sqlite_master") == "0") {
        throw refuse("it is empty; no log has been kept in it");
    }
    // Before the missing ones: a newer program may have replaced what an older one would miss.
    const Migrator migrator = LogSchema::migrator();
    if (!migrator.unknown(db).empty()) {
        throw refuse("its format is newer than this program's; read it with the Skelvane that "
                     "wrote it");
    }
    if (!migrator.pending(db).empty()) {
        throw refuse("its format is older than this program's; start Skelvane once to bring it "
                     "up to date");
    }
    return std::unique_ptr<LogStore>(new LogStore(std::move(db), Reading{}));
}

std::unique_ptr<LogStore> LogStore::inMemory() {
    return std::unique_ptr<LogStore>(new LogStore(SqliteDatabase::openInMemory()));
}

void LogStore::configure(SqliteDatabase& db, bool onFile) {
    db.setBusyTimeout(busyTimeoutMs);
    db.execute("PRAGMA foreign_keys = ON");
    // Every commit reaches the disk before the call returns: a logged cycle is evidence.
    db.execute("PRAGMA synchronous = FULL");
    // A deleted row's bytes and a freed page are overwritten with zeros, so that a mend reading
    // rows back from the write-ahead log's pages without SQLite (recoverFromJournal) finds no
    // row the roll-up deleted in a page's latest image. SQLite leaves them by default.
    db.execute("PRAGMA secure_delete = ON");
    // Only a file with no pages yet takes it; an older log keeps the page size it has.
    db.execute("PRAGMA page_size = " + std::to_string(newLogPageSize));
    // Migrate before switching the journal mode, so that a file that fails to migrate keeps the
    // header it had.
    LogSchema::migrator().migrate(db);
    if (onFile) {
        // Write-ahead logging: a commit appends to the log instead of rewriting pages in place,
        // readers in other processes never block the writer, and a crash at any point leaves
        // the last committed state.
        const std::string mode = db.queryText("PRAGMA journal_mode = WAL");
        if (mode != "wal") {
            Log::debug([&] { return "log store: write-ahead log unavailable, journal " + mode; });
        }
        db.execute("PRAGMA journal_size_limit = " + std::to_string(journalSizeLimitBytes));
    }
    // From here on the store waits for other processes' locks itself (see write, read and
    // commitWaiting): a BEGIN or a read waits with its own lock let go; a COMMIT waits holding the
    // writer's lock and its transaction, which holds up no reader, as reads have their own.
    db.setBusyTimeout(0);
}

SqliteDatabase& LogStore::reader() const {
    // Never a file another program put at the path before the next mend.
    if (!m_reader && identityAtPath() == m_identity) {
        reopenReader();
    }
    if (!m_reader) {
        throw LogStoreError(LogStoreError::Kind::database,
                            "the log " + m_path + " cannot be read now: it could not be opened");
    }
    return *m_reader;
}

void LogStore::reopenReader() const {
    if (m_reader) {
        // The old file's write-ahead log at the path, if any, is the new log's now.
        m_reader->leaveFilesOnClose();
        m_reader.reset();
    }
    try {
        m_reader = SqliteDatabase::openReadOnly(m_path);
    } catch (const LogStoreError& error) {
        Log::debug([&] {
            return std::string("log store: reads have no connection until one opens: ") +
                   error.what();
        });
    }
}

void LogStore::commitWaiting(SqliteTransaction& transaction) {
    for (int attempt = 0;; ++attempt) {
        try {
            transaction.commit();
            return;
        } catch (const LogStoreError& error) {
            // A commit that met a lock leaves the transaction open, to be committed again.
            if (!isBusy(error) || attempt >= busyAttempts) {
                throw;
            }
        }
        pauseForLock();
    }
}

void LogStore::insertSample(SqliteDatabase& db, const CycleSample& sample, CycleState state) {
    std::optional<double> routerRTT;
    if (sample.gateway) {
        routerRTT = LatencyStats::median(sample.gateway->rttsMs);
    }
    std::int64_t internetSent = 0;
    std::int64_t internetReceived = 0;
    for (const TargetProbe& target : sample.targets) {
        internetSent += target.stats.sent;
        internetReceived += target.stats.received;
    }
    std::optional<std::string_view> suppression;
    if (sample.suppression) {
        suppression = toText(*sample.suppression);
    }
    const DNSProbe dns = sample.dns.value_or(DNSProbe{});
    SqliteStatement statement =
        db.prepare("INSERT INTO samples (time, state, router_sent, router_received, router_rtt, "
                   "internet_sent, internet_received, internet_rtt, dns_system, dns_direct, "
                   "http_ok, suppression) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    statement.bindAll(sample.time, toText(state), routerCount(sample, &PingStats::sent),
                      routerCount(sample, &PingStats::received), routerRTT, internetSent,
                      internetReceived, LatencyStats::median(sample.internetRTTs()), dns.systemOK,
                      dns.directOK, sample.httpOK, suppression);
    statement.run();
}

std::int64_t LogStore::insertIncident(SqliteDatabase& db, const Incident& incident) {
    SqliteStatement statement =
        db.prepare("INSERT INTO incidents (kind, start, last_failing, end, end_reason, "
                   "fault, state_counts) VALUES (?, ?, ?, ?, ?, ?, ?)");
    bindIncident(statement, incident);
    statement.run();
    return db.lastInsertRowId();
}

void LogStore::updateIncident(SqliteDatabase& db, std::int64_t id, const Incident& incident) {
    SqliteStatement statement =
        db.prepare("UPDATE incidents SET kind = ?, start = ?, last_failing = ?, end = ?, "
                   "end_reason = ?, fault = ?, state_counts = ? WHERE id = ?");
    bindIncident(statement, incident);
    statement.bind(8, id);
    statement.run();
}

void LogStore::insertBlip(SqliteDatabase& db, const Blip& blip) {
    SqliteStatement statement =
        db.prepare("INSERT INTO blips (start, end, cycles, category) VALUES (?, ?, ?, ?)");
    statement.bindAll(blip.start, blip.end, blip.cycles, toText(blip.category));
    statement.run();
}

void LogStore::insertEvent(SqliteDatabase& db, const MonitorEvent& event) {
    SqliteStatement statement =
        db.prepare("INSERT INTO events (time, kind, detail) VALUES (?, ?, ?)");
    statement.bindAll(event.time, toText(event.kind), event.detail);
    statement.run();
}

std::int64_t LogStore::insertContext(SqliteDatabase& db, const NetworkContext& context) {
    SqliteStatement statement =
        db.prepare("INSERT INTO network_context (time, link_kind, interface, ssid, gateway, "
                   "public_ip, provider, tunnel) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    statement.bindAll(context.time, context.linkKind, context.interface, context.ssid,
                      context.gateway, context.publicIP, context.provider, context.tunnel);
    statement.run();
    return db.lastInsertRowId();
}

void LogStore::updatePublicNetwork(SqliteDatabase& db, std::int64_t id,
                                   const std::optional<std::string>& ip,
                                   const std::optional<std::string>& provider) {
    SqliteStatement statement =
        db.prepare("UPDATE network_context SET public_ip = ?, provider = ? WHERE id = ?");
    statement.bindAll(ip, provider, id);
    statement.run();
}

std::int64_t LogStore::insertSpan(SqliteDatabase& db, Instant at) {
    SqliteStatement statement =
        db.prepare("INSERT INTO monitored_spans (start, end) VALUES (?, ?)");
    statement.bindAll(at, at);
    statement.run();
    return db.lastInsertRowId();
}

void LogStore::updateSpan(SqliteDatabase& db, std::int64_t id, Instant to) {
    SqliteStatement statement =
        db.prepare("UPDATE monitored_spans SET end = MAX(end, ?) WHERE id = ?");
    statement.bindAll(to, id);
    statement.run();
}

void LogStore::record(const CycleSample& sample, CycleState state) {
    write([&] { insertSample(m_db, sample, state); });
}

std::int64_t LogStore::insert(const Incident& incident) {
    return write([&] { return insertIncident(m_db, incident); });
}

void LogStore::update(std::int64_t id, const Incident& incident) {
    write([&] { updateIncident(m_db, id, incident); });
}

std::int64_t LogStore::closeIncidents(SqliteDatabase& db) {
    SqliteStatement statement =
        db.prepare("UPDATE incidents SET \"end\" = MAX(start, last_failing), "
                   "end_reason = ? WHERE \"end\" IS NULL");
    statement.bindAll(toText(IncidentEnd::monitoringStopped));
    statement.run();
    return db.changes();
}

bool LogStore::markReported(std::int64_t id, std::optional<Instant> at,
                            const std::optional<std::string>& note) {
    return write([&] { return markIncident(m_db, id, at, note); });
}

bool LogStore::markIncident(SqliteDatabase& db, std::int64_t id, std::optional<Instant> at,
                            const std::optional<std::string>& note) {
    SqliteStatement statement =
        db.prepare("UPDATE incidents SET reported_at = ?, note = ? WHERE id = ?");
    statement.bindAll(at, note, id);
    statement.run();
    // SQLite counts a matched row as changed even when its values stay the same.
    return db.changes() > 0;
}

void LogStore::insert(const Blip& blip) {
    write([&] { insertBlip(m_db, blip); });
}

void LogStore::insert(const MonitorEvent& event) {
    write([&] { insertEvent(m_db, event); });
}

void LogStore::insert(const StoredSpeedTest& test) {
    write([&] { insertSpeedTest(m_db, test); });
}

void LogStore::insertSpeedTest(SqliteDatabase& db, const StoredSpeedTest& test) {
    SqliteStatement statement =
        db.prepare("INSERT INTO speed_tests (time, download_bps, upload_bps, base_rtt, rpm, "
                   "interface) VALUES (?, ?, ?, ?, ?, ?)");
    const SpeedTestResult& r = test.result;
    statement.bindAll(test.time, r.downloadBps, r.uploadBps, r.baseRTTMs, r.responsivenessRPM,
                      r.interfaceName);
    statement.run();
}

std::int64_t LogStore::insert(const NetworkContext& context) {
    return write([&] { return insertContext(m_db, context); });
}

void LogStore::setPublicNetwork(std::int64_t contextID, const std::optional<std::string>& ip,
                                const std::optional<std::string>& provider) {
    write([&] { updatePublicNetwork(m_db, contextID, ip, provider); });
}

std::int64_t LogStore::beginSpan(Instant at) {
    return write([&] { return insertSpan(m_db, at); });
}

void LogStore::extendSpan(std::int64_t id, Instant to) {
    write([&] { updateSpan(m_db, id, to); });
}

} // namespace skelvane

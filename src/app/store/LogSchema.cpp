/*
 * Defines the log's tables as two migration steps. The first creates the tables and their indexes,
 * and the second alters `samples`, so it can run only on a database that has had the first.
 */
#include "store/LogSchema.h"

namespace skelvane::LogSchema {

// The statements have no IF NOT EXISTS, so a second run on the same database fails. AUTOINCREMENT
// keeps the id of a deleted row from being given out again. "end" is quoted because END is an SQL
// keyword; it may be null in `incidents`, but not in `blips` or `monitored_spans`.
void createTables(SqliteDatabase& db) {
    db.execute(R"sql(
CREATE TABLE samples (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time DOUBLE NOT NULL,
    state TEXT NOT NULL,
    router_sent INTEGER,
    router_received INTEGER,
    router_rtt DOUBLE,
    internet_sent INTEGER NOT NULL DEFAULT 0,
    internet_received INTEGER NOT NULL DEFAULT 0,
    internet_rtt DOUBLE,
    dns_system BOOLEAN,
    dns_direct BOOLEAN,
    http_ok BOOLEAN,
    suppression TEXT
);
CREATE INDEX samples_on_time ON samples (time);

CREATE TABLE incidents (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kind TEXT NOT NULL,
    start DOUBLE NOT NULL,
    last_failing DOUBLE NOT NULL,
    "end" DOUBLE,
    end_reason TEXT,
    fault TEXT NOT NULL,
    state_counts TEXT NOT NULL,
    reported_at DOUBLE,
    note TEXT
);
CREATE INDEX incidents_on_start ON incidents (start);

CREATE TABLE blips (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    start DOUBLE NOT NULL,
    "end" DOUBLE NOT NULL,
    cycles INTEGER NOT NULL,
    category TEXT NOT NULL
);
CREATE INDEX blips_on_start ON blips (start);

CREATE TABLE events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time DOUBLE NOT NULL,
    kind TEXT NOT NULL,
    detail TEXT
);
CREATE INDEX events_on_time ON events (time);

CREATE TABLE speed_tests (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time DOUBLE NOT NULL,
    download_bps DOUBLE,
    upload_bps DOUBLE,
    base_rtt DOUBLE,
    rpm DOUBLE,
    interface TEXT
);
CREATE INDEX speed_tests_on_time ON speed_tests (time);

CREATE TABLE network_context (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time DOUBLE NOT NULL,
    link_kind TEXT NOT NULL,
    interface TEXT,
    ssid TEXT,
    gateway TEXT,
    public_ip TEXT,
    provider TEXT,
    tunnel BOOLEAN NOT NULL DEFAULT 0
);
CREATE INDEX network_context_on_time ON network_context (time);

CREATE TABLE monitored_spans (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    start DOUBLE NOT NULL,
    "end" DOUBLE NOT NULL
);
CREATE INDEX monitored_spans_on_start ON monitored_spans (start);
)sql");
}

// SQLite accepts a NOT NULL column added to a table only with a default that is not null. Rows
// written before this step read as 1, so three old samples sum to 3 cycles. The key's NOT NULL is
// needed too, as SQLite otherwise lets nulls into a text primary key.
void addRollup(SqliteDatabase& db) {
    db.execute(R"sql(
ALTER TABLE samples ADD COLUMN cycles INTEGER NOT NULL DEFAULT 1;
CREATE TABLE meta (
    "key" TEXT NOT NULL PRIMARY KEY,
    value DOUBLE NOT NULL
);
)sql");
}

// Only registers the steps; no database is touched here.
Migrator migrator() {
    Migrator migrator;
    migrator.registerMigration("v1", createTables);
    migrator.registerMigration("v2-rollup", addRollup);
    return migrator;
}

} // namespace skelvane::LogSchema

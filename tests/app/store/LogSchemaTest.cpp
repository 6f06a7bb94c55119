/*
 * Checks the SQLite schema that a LogStore creates or upgrades, for files by reading it back over
 * a plain connection. The expected tables and indexes are written out by hand, and the helpers
 * turn SQLite's own catalogue into values that compare with them. Where a test opens one file
 * several times, the earlier owner is destroyed in its own block or statement before the next
 * opens it. The last test guards a rule about the number of columns that the recovery of rows
 * relies on.
 */
#include "store/LogSchema.h"
#include "TempFolder.h"
#include "store/LogStore.h"
#include "store/LogStoreError.h"
#include "store/Migrator.h"
#include "store/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skelvane {
namespace {

struct Column {
    std::string name;
    std::string type;
    bool notNull;
    // The default as SQL text, so the number 0 is the text "0"; nullopt when the column declares
    // none.
    std::optional<std::string> defaultValue;
    bool primaryKey;

    bool operator==(const Column&) const = default;
};

// GoogleTest prints the columns of a failed comparison through this, in a form close to their
// declaration.
std::ostream& operator<<(std::ostream& out, const Column& c) {
    return out << c.name << " " << c.type << (c.notNull ? " NOT NULL" : "")
               << (c.defaultValue ? " DEFAULT " + *c.defaultValue : "")
               << (c.primaryKey ? " PRIMARY KEY" : "");
}

// notNull is false because SQLite reports that flag for a declared NOT NULL, and a primary key
// alone does not set it. expectedTables copies this value at start-up, so it must stay defined
// above it.
const Column id{"id", "INTEGER", false, std::nullopt, true};

Column required(const char* name, const char* type) {
    return {name, type, true, {}, false};
}
// NULL is allowed and no default is declared, so a value left out of an insert reads as NULL.
Column optional(const char* name, const char* type) {
    return {name, type, false, {}, false};
}
// Such a column is NOT NULL as well. The default is given as SQL text, so a number stands in
// quotes.
Column withDefault(const char* name, const char* type, const char* value) {
    return {name, type, true, value, false};
}

// The file format: every table's columns in order, with declared type, constraint and default.
const std::map<std::string, std::vector<Column>> expectedTables = {
    {"samples",
     {id, required("time", "DOUBLE"), required("state", "TEXT"), optional("router_sent", "INTEGER"),
      optional("router_received", "INTEGER"), optional("router_rtt", "DOUBLE"),
      withDefault("internet_sent", "INTEGER", "0"),
      withDefault("internet_received", "INTEGER", "0"), optional("internet_rtt", "DOUBLE"),
      optional("dns_system", "BOOLEAN"), optional("dns_direct", "BOOLEAN"),
      optional("http_ok", "BOOLEAN"), optional("suppression", "TEXT"),
      withDefault("cycles", "INTEGER", "1")}},
    {"incidents",
     {id, required("kind", "TEXT"), required("start", "DOUBLE"), required("last_failing", "DOUBLE"),
      optional("end", "DOUBLE"), optional("end_reason", "TEXT"), required("fault", "TEXT"),
      required("state_counts", "TEXT"), optional("reported_at", "DOUBLE"),
      optional("note", "TEXT")}},
    {"blips",
     {id, required("start", "DOUBLE"), required("end", "DOUBLE"), required("cycles", "INTEGER"),
      required("category", "TEXT")}},
    {"events",
     {id, required("time", "DOUBLE"), required("kind", "TEXT"), optional("detail", "TEXT")}},
    {"speed_tests",
     {id, required("time", "DOUBLE"), optional("download_bps", "DOUBLE"),
      optional("upload_bps", "DOUBLE"), optional("base_rtt", "DOUBLE"), optional("rpm", "DOUBLE"),
      optional("interface", "TEXT")}},
    {"network_context",
     {id, required("time", "DOUBLE"), required("link_kind", "TEXT"), optional("interface", "TEXT"),
      optional("ssid", "TEXT"), optional("gateway", "TEXT"), optional("public_ip", "TEXT"),
      optional("provider", "TEXT"), withDefault("tunnel", "BOOLEAN", "0")}},
    {"monitored_spans", {id, required("start", "DOUBLE"), required("end", "DOUBLE")}},
    {"meta", {{"key", "TEXT", true, std::nullopt, true}, required("value", "DOUBLE")}},
};

// Index name to (table, column); all plain, single-column and not unique.
const std::map<std::string, std::pair<std::string, std::string>> expectedIndexes = {
    {"samples_on_time", {"samples", "time"}},
    {"incidents_on_start", {"incidents", "start"}},
    {"blips_on_start", {"blips", "start"}},
    {"events_on_time", {"events", "time"}},
    {"speed_tests_on_time", {"speed_tests", "time"}},
    {"network_context_on_time", {"network_context", "time"}},
    {"monitored_spans_on_start", {"monitored_spans", "start"}},
};

std::vector<Column> columnsOf(SqliteDatabase& db, const std::string& table) {
    // notnull is quoted because NOTNULL is also an SQL operator. cid is the column's place in the
    // table, so the comparison covers the order too.
    SqliteStatement info = db.prepare("SELECT name, type, \"notnull\", dflt_value, pk "
                                      "FROM pragma_table_info(?) ORDER BY cid");
    info.bindAll(table);
    std::vector<Column> columns;
    while (info.step()) {
        // pk is the column's place in the primary key, counted from 1, or 0 outside it, hence the
        // test against 0.
        columns.push_back({info.text(0), info.text(1), info.integer(2) != 0, info.optionalText(3),
                           info.integer(4) != 0});
    }
    return columns;
}

// Names that begin with sqlite_ are SQLite's own, such as sqlite_sequence, which AUTOINCREMENT
// brings in. The order by name lets callers compare the result with a sorted list.
std::vector<std::string> namesOf(SqliteDatabase& db, const char* type) {
    SqliteStatement query = db.prepare("SELECT name FROM sqlite_master WHERE type = ? AND name "
                                       "NOT LIKE 'sqlite_%' ORDER BY name");
    query.bindAll(type);
    std::vector<std::string> names;
    while (query.step()) {
        names.push_back(query.text(0));
    }
    return names;
}

// Every schema object's SQL, to see that a second opening changes nothing.
std::string schemaText(SqliteDatabase& db) {
    // sql is NULL for an index that SQLite makes by itself, and || with a NULL gives NULL for the
    // whole row, hence COALESCE.
    SqliteStatement query =
        db.prepare("SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master "
                   "ORDER BY type, name");
    std::string text;
    while (query.step()) {
        text += query.text(0) + "\n";
    }
    return text;
}

TEST(LogSchemaTest, NewFileHasTheWholeSchema) {
    TempFolder folder;
    const auto path = folder / "log.sqlite";
    { LogStore store(path); }
    // The store was closed at the end of its block, so this reads what it left in the file.
    SqliteDatabase db = SqliteDatabase::openFile(path.string());

    std::vector<std::string> tables;
    for (const auto& [name, columns] : expectedTables) {
        tables.push_back(name);
        SCOPED_TRACE(name);
        EXPECT_EQ(columnsOf(db, name), columns);
        // SQLite allows AUTOINCREMENT just on an INTEGER PRIMARY KEY, and the key of meta is TEXT.
        // In the other tables it keeps the id of a deleted row from being given out again.
        if (name != "meta") {
            SqliteStatement sql = db.prepare("SELECT sql FROM sqlite_master WHERE name = ?");
            sql.bindAll(name);
            ASSERT_TRUE(sql.step());
            EXPECT_NE(sql.text(0).find("AUTOINCREMENT"), std::string::npos);
        }
        // count(*) gives one row even for a table without foreign keys, so the step must succeed
        // and the count must be 0.
        SqliteStatement keys = db.prepare("SELECT count(*) FROM pragma_foreign_key_list(?)");
        keys.bindAll(name);
        ASSERT_TRUE(keys.step());
        EXPECT_EQ(keys.integer(0), 0);
    }
    // The Migrator's own table is not in expectedTables. It is added at the end and then sorted
    // into its place between samples and speed_tests, to match the order of namesOf.
    tables.push_back("schema_migrations");
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(namesOf(db, "table"), tables);

    std::vector<std::string> indexes;
    // A map runs in the order of its keys, so this list needs no sorting before it is compared
    // with namesOf.
    for (const auto& [name, target] : expectedIndexes) {
        indexes.push_back(name);
        SCOPED_TRACE(name);
        // Looks for the index in the list of its table, so an index made on another table gives no
        // row and fails the step.
        SqliteStatement list =
            db.prepare("SELECT \"unique\" FROM pragma_index_list(?) WHERE name = ?");
        list.bindAll(target.first, name);
        ASSERT_TRUE(list.step());
        EXPECT_EQ(list.integer(0), 0);
        SqliteStatement info = db.prepare("SELECT name FROM pragma_index_info(?)");
        info.bindAll(name);
        ASSERT_TRUE(info.step());
        EXPECT_EQ(info.text(0), target.second);
        // A second row would mean an index over more than one column.
        EXPECT_FALSE(info.step());
    }
    EXPECT_EQ(namesOf(db, "index"), indexes);
    EXPECT_EQ(Migrator::appliedIdentifiers(db), (std::vector<std::string>{"v1", "v2-rollup"}));
}

TEST(LogSchemaTest, DefaultsFillOmittedColumns) {
    TempFolder folder;
    const auto path = folder / "log.sqlite";
    { LogStore store(path); }
    SqliteDatabase db = SqliteDatabase::openFile(path.string());
    // Plain SQL that names just the required columns, so the schema itself has to fill in the
    // rest. Going through the store could hide a missing default.
    db.execute("INSERT INTO samples (time, state) VALUES (1, 'ok');"
               "INSERT INTO network_context (time, link_kind) VALUES (1, 'wifi')");
    SqliteStatement sample =
        db.prepare("SELECT internet_sent, internet_received, cycles FROM samples");
    ASSERT_TRUE(sample.step());
    EXPECT_EQ(sample.integer(0), 0);
    EXPECT_EQ(sample.integer(1), 0);
    EXPECT_EQ(sample.integer(2), 1);
    EXPECT_EQ(db.queryText("SELECT tunnel FROM network_context"), "0");
}

TEST(LogSchemaTest, FirstMigrationOnlyFileIsBroughtUpToDateKeepingRows) {
    TempFolder folder;
    const auto path = folder / "log.sqlite";
    {
        // Makes a file as it stands after v1 alone and closes it at the end of the block, before
        // the store opens it.
        SqliteDatabase db = SqliteDatabase::openFile(path.string());
        Migrator first;
        first.registerMigration("v1", LogSchema::createTables);
        first.migrate(db);
        // The rows leave out cycles, and they include a NULL round-trip time and an incident
        // without an end.
        db.execute(
            "INSERT INTO samples (time, state, internet_sent, internet_received, internet_rtt) "
            "VALUES (600, 'ok', 3, 3, 21.5), (610, 'ispDown', 3, 0, NULL);"
            "INSERT INTO incidents (kind, start, last_failing, fault, state_counts) "
            "VALUES ('outage', 605, 615, 'provider', '{\"ispDown\":2}');"
            "INSERT INTO monitored_spans (start, end) VALUES (590, 620)");
    }
    {
        // Opening the store applies the outstanding migration, so the queries below read rows that
        // were written before it.
        LogStore store(path);
        const auto samples = store.samples(TimeSpan(0, 1000));
        ASSERT_EQ(samples.size(), 2u);
        EXPECT_EQ(samples[0].internetRTTMs, 21.5);
        // The old rows gave no value for cycles, so they read as the column's default.
        EXPECT_EQ(samples[0].cycles, 1);
        EXPECT_EQ(samples[1].state, CycleState::ispDown);
        EXPECT_EQ(samples[1].cycles, 1);
        ASSERT_EQ(store.incidents(TimeSpan(0, 1000)).size(), 1u);
        EXPECT_EQ(store.spans(TimeSpan(0, 1000)), std::vector<TimeSpan>{TimeSpan(590, 620)});
        EXPECT_EQ(store.rollUp(660), 1); // meta and cycles work
    }
    SqliteDatabase db = SqliteDatabase::openFile(path.string());
    // Compared with the same lists as a new file, order of columns included, so an upgraded file
    // must have the same layout as a new one.
    EXPECT_EQ(columnsOf(db, "samples"), expectedTables.at("samples"));
    EXPECT_EQ(columnsOf(db, "meta"), expectedTables.at("meta"));
    EXPECT_EQ(Migrator::appliedIdentifiers(db), (std::vector<std::string>{"v1", "v2-rollup"}));
}

TEST(LogSchemaTest, ReopeningChangesNothing) {
    TempFolder folder;
    const auto path = folder / "log.sqlite";
    { LogStore(path).beginSpan(5); }
    std::string before;
    {
        // Read over a connection of its own, which is closed before the store opens the file
        // again.
        SqliteDatabase db = SqliteDatabase::openFile(path.string());
        before = schemaText(db);
    }
    { LogStore store(path); }
    SqliteDatabase db = SqliteDatabase::openFile(path.string());
    EXPECT_EQ(schemaText(db), before);
    // Still v1 and v2-rollup, and below still the one span begun above: opening again neither
    // repeats a migration nor touches the rows.
    EXPECT_EQ(db.queryText("SELECT count(*) FROM schema_migrations"), "2");
    EXPECT_EQ(db.queryText("SELECT count(*) FROM monitored_spans"), "1");
}

TEST(LogSchemaTest, FailedMigrationKeepsEarlierOnesAndLeavesNoHalf) {
    TempFolder folder;
    const auto path = folder / "log.sqlite";
    SqliteDatabase db = SqliteDatabase::openFile(path.string());
    Migrator migrator;
    migrator.registerMigration("v1", LogSchema::createTables);
    // The first statement succeeds and the second fails, so the table already exists within the
    // migration when the error comes.
    migrator.registerMigration("broken", [](SqliteDatabase& d) {
        d.execute("CREATE TABLE half (x INTEGER)");
        d.execute("SELECT * FROM no_such_table");
    });
    EXPECT_THROW(migrator.migrate(db), LogStoreError);
    // A failure undoes its own migration, not the one before it, so v1 stays recorded and broken
    // is not.
    EXPECT_EQ(Migrator::appliedIdentifiers(db), std::vector<std::string>{"v1"});
    // SQLite can roll back a CREATE TABLE like a change to rows, so the new table must be gone
    // along with the failed migration.
    EXPECT_EQ(db.queryText("SELECT count(*) FROM sqlite_master WHERE name = 'half'"), "0");
}

TEST(LogSchemaTest, InMemoryStoreHasTheFullSchema) {
    auto store = LogStore::inMemory();
    // Every table takes its rows and the roll-up finds samples.cycles and meta.
    store->record(CycleSample{100, true, std::nullopt, {}, true, std::nullopt, std::nullopt},
                  CycleState::ok);
    store->record(CycleSample{110, true, std::nullopt, {}, true, std::nullopt, std::nullopt},
                  CycleState::ok);
    // A default Incident has to satisfy the table's NOT NULL columns, or the insert would fail.
    store->insert(Incident{});
    store->insert(Blip{100, 110, 1, CycleCategory::down});
    store->insert(MonitorEvent{100, MonitorEvent::Kind::launch, std::nullopt});
    store->insert(StoredSpeedTest{100, {}});
    store->insert(NetworkContext{100, "wifi", {}, {}, {}, {}, {}, false});
    // The value from beginSpan tells extendSpan which span to lengthen, here from 100 to an end of
    // 200.
    store->extendSpan(store->beginSpan(100), 200);
    EXPECT_EQ(store->rollUp(1000), 1);
    // The row now counts for both samples, at 100 and 110: 1 + 1 = 2 cycles. at() throws on an
    // empty result, which also fails the test.
    EXPECT_EQ(store->samples(TimeSpan(0, 1000)).at(0).cycles, 2);
}

// A mend that reads rows from pages without SQLite knows a row's table only by its number of
// values (see LogStore::recoverFromJournal): it takes the first table keyed by its row id,
// fewest columns first, that the row fills. A row of every table, in every format so far, must
// find its own table: no two tables may share a number of columns, nor an older format's row
// fit another table first.
TEST(LogSchemaTest, EveryTablesRowsFindTheirOwnTableByTheirNumberOfValues) {
    // Lists tables with their number of columns. The join gives one row per column, so count(*) is
    // that number. HAVING keeps a table whose first column is an INTEGER primary key, which SQLite
    // uses as the row id; meta drops out because its key is TEXT.
    const auto keyedTables = [](SqliteDatabase& db) {
        std::vector<std::pair<std::string, std::size_t>> tables;
        SqliteStatement names =
            db.prepare("SELECT m.name, count(*) FROM sqlite_master m, pragma_table_info(m.name) c "
                       "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' AND m.name <> "
                       "'schema_migrations' GROUP BY m.name HAVING sum(c.cid = 0 AND c.pk = 1 AND "
                       "upper(c.type) = 'INTEGER') = 1");
        while (names.step()) {
            tables.emplace_back(names.text(0), std::size_t(names.integer(1)));
        }
        return tables;
    };
    SqliteDatabase db = SqliteDatabase::openInMemory();
    // The two steps are called directly instead of through a Migrator, so that the tables can be
    // listed between them, once in the first format and once in the present one.
    LogSchema::createTables(db);
    const auto first = keyedTables(db);
    LogSchema::addRollup(db);
    std::vector<std::pair<std::string, std::size_t>> now = keyedTables(db);
    // The eight tables of expectedTables less meta. With an empty list the loops below would pass
    // without checking anything.
    ASSERT_EQ(now.size(), 7u);
    // Fewest columns first: 3, 4, 5, 7, 9, 10 and 14. If two tables had the same number, the
    // search below would stop at the earlier one and the check would fail for the later.
    std::stable_sort(now.begin(), now.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    // Rows of the first format are looked up among the present tables too, as a file may still
    // hold rows written before the upgrade.
    for (const auto& format : {first, now}) {
        for (const auto& [table, values] : format) {
            // Takes the first table with at least as many columns as the row has values. A samples
            // row of 11 to 14 values passes incidents with its 10 and lands in samples; one of 10
            // values would be taken for an incident.
            const auto found = std::find_if(now.begin(), now.end(),
                                            [&](const auto& t) { return t.second >= values; });
            ASSERT_NE(found, now.end()) << table;
            EXPECT_EQ(found->first, table) << values << " values";
        }
    }
}

} // namespace
} // namespace skelvane

/*
 * Brings a database's schema up to date by comparing the registered list with the identifiers
 * stored in the database itself. Both differences between the two lists, and the decision before
 * each step, rest on one fresh read of the stored identifiers, with nothing cached between calls.
 * Registration has to come before migrating, since its order is the order of execution.
 */
#include "store/Migrator.h"

#include "store/SqliteTransaction.h"

#include <algorithm>

namespace skelvane {

// A name registered twice runs only its first step: by the second one's turn the name is already
// recorded.
void Migrator::registerMigration(std::string identifier, Step step) {
    m_migrations.push_back({std::move(identifier), std::move(step)});
}

std::vector<std::string> Migrator::appliedIdentifiers(SqliteDatabase& db) {
    std::vector<std::string> applied;
    SqliteStatement exists =
        db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    exists.bindAll("schema_migrations");
    // Before the first migration the table does not exist, and preparing a SELECT on it would
    // fail.
    if (!exists.step()) {
        return applied;
    }
    SqliteStatement rows = db.prepare("SELECT identifier FROM schema_migrations ORDER BY rowid");
    while (rows.step()) {
        applied.push_back(rows.text(0));
    }
    return applied;
}

std::vector<std::string> Migrator::pending(SqliteDatabase& db) const {
    const auto applied = appliedIdentifiers(db);
    std::vector<std::string> missing;
    for (const Migration& migration : m_migrations) {
        if (std::find(applied.begin(), applied.end(), migration.identifier) == applied.end()) {
            missing.push_back(migration.identifier);
        }
    }
    return missing;
}

// With a and b registered and a and c stored, this gives c, while pending gives b.
std::vector<std::string> Migrator::unknown(SqliteDatabase& db) const {
    std::vector<std::string> newer;
    for (std::string& identifier : appliedIdentifiers(db)) {
        if (std::none_of(m_migrations.begin(), m_migrations.end(),
                         [&](const Migration& known) { return known.identifier == identifier; })) {
            newer.push_back(std::move(identifier));
        }
    }
    return newer;
}

void Migrator::migrate(SqliteDatabase& db) const {
    // Read first without a write transaction: a log that takes none waits for no other
    // program's write lock.
    if (pending(db).empty()) {
        return;
    }
    for (const Migration& migration : m_migrations) {
        SqliteTransaction transaction(db, SqliteTransaction::Mode::write);
        // Read inside the transaction: another process may be migrating the same file.
        const auto applied = appliedIdentifiers(db);
        if (std::find(applied.begin(), applied.end(), migration.identifier) != applied.end()) {
            continue;
        }
        db.execute("CREATE TABLE IF NOT EXISTS schema_migrations "
                   "(identifier TEXT NOT NULL PRIMARY KEY)");
        migration.step(db);
        // Committed together with the step's changes: a crash in between cannot leave a changed
        // schema unrecorded, which would run the step again.
        SqliteStatement record =
            db.prepare("INSERT INTO schema_migrations (identifier) VALUES (?)");
        record.bindAll(migration.identifier);
        record.run();
        transaction.commit();
    }
}

} // namespace skelvane

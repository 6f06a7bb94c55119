#pragma once

#include "store/SqliteDatabase.h"

#include <functional>
#include <string>
#include <vector>

namespace skelvane {

// Named schema migrations, applied once each and in the order registered. Applied identifiers are
// kept in the table `schema_migrations`.
class Migrator {
public:
    using Step = std::function<void(SqliteDatabase&)>;

    void registerMigration(std::string identifier, Step step);

    // Applies every registered migration not yet recorded, each in its own write transaction
    // together with its record. A failing migration is rolled back and thrown; the ones applied
    // before it stay applied. The bookkeeping table is created with the first migration applied,
    // so a file that takes none is not written to, nor locked for writing.
    void migrate(SqliteDatabase& db) const;

    // The registered migrations the database has not taken yet, in order.
    std::vector<std::string> pending(SqliteDatabase& db) const;

    // The migrations the database has taken that this program does not know: a newer program's.
    std::vector<std::string> unknown(SqliteDatabase& db) const;

    // The identifiers recorded in the database, in the order they were applied.
    static std::vector<std::string> appliedIdentifiers(SqliteDatabase& db);

private:
    struct Migration {
        std::string identifier;
        Step step;
    };
    std::vector<Migration> m_migrations;
};

} // namespace skelvane

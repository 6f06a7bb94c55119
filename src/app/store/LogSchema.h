#pragma once

#include "store/Migrator.h"

namespace skelvane::LogSchema {

// The log database's file format: the migrations "v1" and "v2-rollup", in that order.
Migrator migrator();

// "v1": the seven tables, each with the index on its time or start column.
void createTables(SqliteDatabase& db);
// "v2-rollup": samples.cycles and the meta table of the roll-up's progress.
void addRollup(SqliteDatabase& db);

} // namespace skelvane::LogSchema

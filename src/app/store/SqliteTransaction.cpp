#include "store/SqliteTransaction.h"

namespace skelvane {

SqliteTransaction::SqliteTransaction(SqliteDatabase& db, Mode mode) : m_db(db) {
    m_db.execute(mode == Mode::write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
}

SqliteTransaction::~SqliteTransaction() {
    // SQLite has already rolled back by itself after some failures (a full disk, for one).
    if (m_open && !m_db.autocommit()) {
        try {
            m_db.execute("ROLLBACK");
        } catch (...) {
            // Nothing more can be done here; the connection rolls back when it closes.
        }
    }
}

void SqliteTransaction::commit() {
    m_db.execute("COMMIT");
    m_open = false;
}

} // namespace skelvane

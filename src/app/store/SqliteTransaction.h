#pragma once

#include "store/SqliteDatabase.h"

namespace skelvane {

// A transaction that rolls back unless committed, so a failing write leaves the database as it
// was before the transaction began.
class SqliteTransaction {
public:
    enum class Mode {
        read,  // deferred: one consistent view of the committed data
        write, // immediate: takes the write lock at once, so it cannot fail half-way on a lock
    };

    SqliteTransaction(SqliteDatabase& db, Mode mode);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteDatabase& m_db;
    bool m_open = true;
};

} // namespace skelvane

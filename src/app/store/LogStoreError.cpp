#include "store/LogStoreError.h"

#include "debug/Log.h"
#include "store/StoreTexts.h"

#include <sqlite3.h>

namespace skelvane {

std::string LogStoreError::inWords() const {
    // Only a failed statement's message holds SQL; the others are this program's words with
    // SQLite's short reason (the file, the folder, the lock).
    if (m_kind != Kind::database || m_sqliteCode == 0) {
        return what();
    }
    switch (m_sqliteCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StoreTexts::damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreTexts::inUse;
    case SQLITE_FULL:
        return StoreTexts::diskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return StoreTexts::cannotWrite;
    case SQLITE_IOERR:
        return StoreTexts::diskError;
    default:
        return StoreTexts::failed;
    }
}

std::string LogStoreError::inWords(const std::exception& error) {
    const auto* storeError = dynamic_cast<const LogStoreError*>(&error);
    if (!storeError) {
        return error.what();
    }
    Log::debug([&] { return std::string("log store: ") + error.what(); });
    return storeError->inWords();
}

} // namespace skelvane

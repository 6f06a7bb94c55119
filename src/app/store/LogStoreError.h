#pragma once

#include <stdexcept>
#include <string>

namespace skelvane {

// Every failure of the log store: the message says what failed and, for a database failure,
// SQLite's own words and the statement (for the debug log; see inWords()).
class LogStoreError : public std::runtime_error {
public:
    enum class Kind {
        folder,   // the data folder could not be found or created
        open,     // the file could not be opened as a log database
        locked,   // another process keeps the log
        database, // a statement or transaction failed
        decoding, // a stored value could not be read as the type asked for
    };

    LogStoreError(Kind kind, const std::string& message, int sqliteCode = 0)
        : std::runtime_error(message), m_kind(kind), m_sqliteCode(sqliteCode) {}

    Kind kind() const { return m_kind; }
    // SQLite's extended result code; 0 when the failure did not come from SQLite.
    int sqliteCode() const { return m_sqliteCode; }
    // What failed in words for the user: SQLite's messages and statements stay in what().
    std::string inWords() const;
    // The same of any failure: a log store's in words (its what() goes to the debug log), any
    // other's what().
    static std::string inWords(const std::exception& error);

private:
    Kind m_kind;
    int m_sqliteCode;
};

} // namespace skelvane

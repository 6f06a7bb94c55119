/*
 * Wraps SQLite's C calls for one prepared statement, from compiling the SQL to finalizing it. A
 * failure to prepare, bind or step becomes a LogStoreError of kind database that carries the
 * connection's message and the SQL on one line; a cell of the wrong type becomes one of kind
 * decoding. Callers bind, step while rows come, read columns only while a row is ready, and reset
 * before binding again. The readers look at a cell's stored type before asking for its value,
 * because SQLite would otherwise convert silently, NULL to 0 for instance.
 */
#include "store/SqliteStatement.h"

#include "store/LogStoreError.h"

#include <sqlite3.h>

#include <cmath>
#include <utility>

namespace skelvane {

namespace {

constexpr std::size_t shownSQLLength = 200;

} // namespace

std::string oneLineSQL(std::string_view sql) {
    std::string line;
    bool space = false;
    for (const char c : sql) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            // The space is only remembered here and written before the next visible character, so
            // white space at either end vanishes: "  SELECT\n  1 " becomes "SELECT 1".
            space = !line.empty();
            continue;
        }
        if (space) {
            line += ' ';
            space = false;
        }
        if (line.size() == shownSQLLength) {
            return line + "...";
        }
        line += c;
    }
    return line;
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : m_db(db) {
    // The length is passed because a string_view need not end in a zero byte. With no tail pointer
    // asked for, only the first statement of the text is compiled. On failure SQLite leaves
    // m_statement null, so throwing from the constructor leaks nothing.
    const int code =
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr);
    if (code != SQLITE_OK) {
        throw LogStoreError(LogStoreError::Kind::database,
                            std::string("could not prepare \"") + oneLineSQL(sql) +
                                "\": " + sqlite3_errmsg(db),
                            sqlite3_extended_errcode(db));
    }
}

SqliteStatement::~SqliteStatement() {
    // Finalizing null does nothing, which is what makes destroying a moved-from statement
    // harmless.
    sqlite3_finalize(m_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr)) {}

// Must run right after the call that gave `code`: the message and the extended code come from the
// connection, which keeps them only for its latest call.
void SqliteStatement::check(int code) const {
    if (code != SQLITE_OK) {
        const char* sql = sqlite3_sql(m_statement);
        throw LogStoreError(LogStoreError::Kind::database,
                            std::string(sqlite3_errmsg(m_db)) + " in \"" +
                                oneLineSQL(sql ? sql : "") + "\"",
                            sqlite3_extended_errcode(m_db));
    }
}

void SqliteStatement::bind(int index, std::int64_t value) {
    // SQLite refuses a position the statement does not have, and also a statement that has been
    // stepped and not yet reset; check turns both into exceptions.
    check(sqlite3_bind_int64(m_statement, index, value));
}

void SqliteStatement::bind(int index, double value) {
    check(sqlite3_bind_double(m_statement, index, value));
}

void SqliteStatement::bind(int index, bool value) {
    check(sqlite3_bind_int(m_statement, index, value ? 1 : 0));
}

void SqliteStatement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes before it returns, so the caller's text may go
    // away before the statement runs. A view whose data() is null is bound as NULL.
    check(sqlite3_bind_text64(m_statement, index, value.data(), value.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void SqliteStatement::bindNull(int index) {
    check(sqlite3_bind_null(m_statement, index));
}

bool SqliteStatement::step() {
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    // Neither a row nor the end: any such code other than SQLITE_OK throws here, so a false result
    // means the statement is done.
    check(code);
    return false;
}

void SqliteStatement::run() {
    while (step()) {
    }
}

void SqliteStatement::failDecoding(int column, const char* wanted) const {
    const char* name = sqlite3_column_name(m_statement, column);
    const bool null = isNull(column);
    throw LogStoreError(LogStoreError::Kind::decoding,
                        std::string("could not read column ") + (name ? name : "?") + ": " +
                            (null ? "NULL where a value is required"
                                  : std::string("the stored value is not ") + wanted));
}

void SqliteStatement::reset() {
    // sqlite3_reset repeats the error of the last step, which was already thrown.
    sqlite3_reset(m_statement);
}

// The cell belongs to the statement and goes stale at the next step, reset or finalize, so the
// readers use it at once and do not keep it.
sqlite3_value* SqliteStatement::value(int column) const {
    // One call per column instead of a type call and a value call: a long read makes millions.
    // The value is only used under the owner's serialisation, as the connection is.
    return sqlite3_column_value(m_statement, column);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_value_type(value(column)) == SQLITE_NULL;
}

double SqliteStatement::real(int column) const {
    sqlite3_value* const cell = value(column);
    // Text is refused even when it looks like a number. An integer cell is widened, and beyond
    // 2^53 it may be rounded.
    switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(cell);
    default:
        failDecoding(column, "a number");
    }
}

std::optional<double> SqliteStatement::optionalReal(int column) const {
    sqlite3_value* const cell = value(column);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(cell);
    default:
        failDecoding(column, "a number");
    }
}

std::int64_t SqliteStatement::integer(int column) const {
    sqlite3_value* const cell = value(column);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(cell);
    case SQLITE_FLOAT: {
        // A whole number stored as a real still reads; anything else would be silently cut.
        const double number = sqlite3_value_double(cell);
        // The bounds lie just inside the 64-bit range (about 9.223e18), so the cast cannot
        // overflow. 3.0 reads as 3 and 2.5 throws; an infinity equals its own truncation but fails
        // the bounds.
        if (std::trunc(number) == number && number >= -9.2e18 && number <= 9.2e18) {
            return static_cast<std::int64_t>(number);
        }
        failDecoding(column, "a whole number");
    }
    default:
        failDecoding(column, "a whole number");
    }
}

std::optional<std::int64_t> SqliteStatement::optionalInteger(int column) const {
    if (isNull(column)) {
        return std::nullopt;
    }
    return integer(column);
}

bool SqliteStatement::boolean(int column) const {
    // Going through real() means 0.5 is true as well, and that NULL or text throws.
    return real(column) != 0;
}

std::optional<bool> SqliteStatement::optionalBoolean(int column) const {
    const std::optional<double> number = optionalReal(column);
    if (!number) {
        return std::nullopt;
    }
    return *number != 0;
}

// Copies the bytes, so the result outlives the next step, unlike textView's.
std::string SqliteStatement::text(int column) const {
    return std::string(textView(column));
}

std::string_view SqliteStatement::textView(int column) const {
    sqlite3_value* const cell = value(column);
    if (sqlite3_value_type(cell) == SQLITE_NULL) {
        failDecoding(column, "text");
    }
    // Text first, then its length, as SQLite asks: the length is of the converted form.
    const auto* bytes = sqlite3_value_text(cell);
    const int size = sqlite3_value_bytes(cell);
    // The explicit size keeps zero bytes inside the value, where a C string would end at the
    // first.
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)};
}

std::optional<std::string> SqliteStatement::optionalText(int column) const {
    if (isNull(column)) {
        return std::nullopt;
    }
    return text(column);
}

} // namespace skelvane

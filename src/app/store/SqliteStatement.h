#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace skelvane {

// SQL text as error messages show it: on one line, runs of white space made one space, and cut
// short after a couple of hundred characters.
std::string oneLineSQL(std::string_view sql);

// One prepared statement. Values are bound by position (1-based) and every value goes in as a
// bound parameter, never as SQL text. Columns are read by 0-based index; a required read of NULL,
// or of a value that is not of the asked type, throws a decoding error.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    void bind(int index, bool value); // stored as 1 or 0
    void bind(int index, std::string_view value);
    void bind(int index, const std::string& value) { bind(index, std::string_view(value)); }
    void bind(int index, const char* value) { bind(index, std::string_view(value)); }
    void bindNull(int index);
    template <typename T> void bind(int index, const std::optional<T>& value) {
        if (value) {
            bind(index, *value);
        } else {
            bindNull(index);
        }
    }
    // Binds the values to positions 1, 2, ... in order.
    template <typename... Values> void bindAll(const Values&... values) {
        int index = 0;
        (bind(++index, values), ...);
    }

    // Advances to the next row: true when a row is ready, false when the statement is done.
    bool step();
    // Runs a statement that returns no rows to its end.
    void run();
    // Makes the statement ready to run again; bound values stay until bound anew.
    void reset();

    bool isNull(int column) const;
    double real(int column) const;
    std::optional<double> optionalReal(int column) const;
    std::int64_t integer(int column) const;
    std::optional<std::int64_t> optionalInteger(int column) const;
    bool boolean(int column) const; // any non-zero number is true
    std::optional<bool> optionalBoolean(int column) const;
    // Text as stored; a number reads as its text form, a blob as its bytes.
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    // Required text without a copy; valid until the statement steps on.
    std::string_view textView(int column) const;

private:
    [[noreturn]] void failDecoding(int column, const char* wanted) const;
    sqlite3_value* value(int column) const;
    void check(int code) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace skelvane

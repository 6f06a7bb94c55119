#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// The rows of a page of an SQLite table, read from the page's bytes alone: for rows whose pages
// SQLite cannot be trusted to find (see LogStore::recoverFromJournal).
namespace skelvane::TablePage {

using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
struct Row {
    std::int64_t rowid = 0;
    std::vector<Value> values; // a blob's bytes as a string
};

// The rows of a table's leaf page, page `number` of a database with pages of the page's size
// and no reserved bytes; nothing for any other kind of page. A row that goes on in overflow
// pages is read from `pageAt` (null for a page it does not have), and left out when one is
// missing; a cell that does not decode is left out.
std::vector<Row> leafRows(const std::string& page, std::uint32_t number,
                          const std::function<const std::string*(std::uint32_t)>& pageAt);

} // namespace skelvane::TablePage

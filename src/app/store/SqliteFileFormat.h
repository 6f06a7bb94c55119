#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// SQLite's file formats, read from their bytes alone: a database's header, a write-ahead log's
// committed pages and the rows of a table's leaf page. For telling what a file at the log's path
// is, and for rows whose pages SQLite cannot be trusted to find (see LogStore::recoverRows).
namespace skelvane::SqliteFileFormat {

// A big-endian unsigned number of `size` bytes (at most 8) from `bytes`, which holds them.
std::uint64_t bigEndian(std::string_view bytes, std::size_t size);

// A database's page size, from its header (100 bytes).
std::uint32_t pageSize(std::string_view header);
// The header starts as every SQLite database's does.
bool isDatabaseHeader(std::string_view header);

// A write-ahead log's committed pages, checked frame by frame as SQLite checks them when it
// recovers a log (salts and running checksums, up to the last commit): each page's latest
// image, by number. Nothing for a log without a sound header.
std::map<std::uint32_t, std::string> committedPages(std::string_view journal);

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

} // namespace skelvane::SqliteFileFormat

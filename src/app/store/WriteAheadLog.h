#pragma once

#include "store/SqliteDatabase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The write-ahead log of an open connection, read as it stands on disk through the connection's
// own handle of it (opening the file again would drop SQLite's locks on the log).
namespace skelvane::WriteAheadLog {

// Where a reading of the log's frames stands: the generation (a checkpoint that restarts the log
// begins a new one, with new salts) and the offset of the next frame.
struct Position {
    std::string salts;
    std::int64_t offset = 0;
};

// The headers (first 100 bytes) of the images of page 1 in the frames from `at` on, oldest
// first, and moves `at` past them; a new generation is read from its start, and `restarted`
// says so. Frames are taken by their salts alone: this is for telling what page 1 may be, not
// for reading rows.
std::vector<std::string> pageOneHeaders(SqliteDatabase& db, Position& at, bool& restarted);

// The log's committed pages, checked frame by frame as SQLite checks them when it recovers a
// log (salts and running checksums, up to the last commit): each page's latest image, by number.
struct Pages {
    std::uint32_t pageSize = 0;
    std::map<std::uint32_t, std::string> latest;
};
Pages committedPages(SqliteDatabase& db);

} // namespace skelvane::WriteAheadLog

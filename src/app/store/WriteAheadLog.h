#pragma once

#include "store/SqliteDatabase.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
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

// The page number and the offset of the page's image of each frame from `at` on, oldest
// first; `at` moves past them. A new generation is read from its start, and `restarted` says
// so. Frames are taken by their salts alone: this is for telling what a page may be, not for
// reading rows.
struct Frames {
    bool restarted = false;
    std::vector<std::pair<std::uint32_t, std::int64_t>> images;
};
Frames readFrames(SqliteDatabase& db, Position& at);

// The log's committed pages, checked frame by frame as SQLite checks them when it recovers a
// log (salts and running checksums, up to the last commit): each page's latest image, by number.
struct Pages {
    std::map<std::uint32_t, std::string> latest;
};
Pages committedPages(SqliteDatabase& db);

} // namespace skelvane::WriteAheadLog

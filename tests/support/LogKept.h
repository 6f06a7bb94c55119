#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace skelvane::test {

// Lets a second process (the sqlite3 program) read the log at `log` and close it, then checks
// that this process, which keeps the log open, still holds SQLite's locks on it: a process that
// finds itself the last user of a log checkpoints it and deletes its write-ahead log, which
// happens only once something in this process dropped the locks by closing a file of the log.
::testing::AssertionResult logStillKept(const std::filesystem::path& log);

} // namespace skelvane::test

#pragma once

#include <filesystem>
#include <string>

namespace skelvane::test {

// Writes 0xFF over the first page of a table of the closed or open log, in place: the file keeps
// its inode, as after `dd conv=notrunc` or a copy over it. SQLite then finds it corrupt.
void damageTable(const std::filesystem::path& log, const std::string& table);
// The same over the middle one of the table's leaf pages, so that the rows before and after it
// stay readable. Returns the number of rows that page held.
int damageMiddleLeaf(const std::filesystem::path& log, const std::string& table);

} // namespace skelvane::test

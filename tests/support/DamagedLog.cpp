#include "DamagedLog.h"

#include "store/SqliteDatabase.h"

#include <fstream>

namespace skelvane::test {

void damageTable(const std::filesystem::path& log, const std::string& table) {
    long page = 0;
    long root = 0;
    {
        SqliteDatabase reader = SqliteDatabase::openFile(log.string());
        page = std::stol(reader.queryText("PRAGMA page_size"));
        root = std::stol(reader.queryText("SELECT rootpage FROM sqlite_master WHERE name = '" +
                                          table + "' AND type = 'table'"));
    }
    std::fstream file(log, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((root - 1) * page);
    const std::string garbage(static_cast<std::size_t>(page), '\xff');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

} // namespace skelvane::test

#include "DamagedLog.h"

#include "store/SqliteDatabase.h"

#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace skelvane::test {

namespace {

void damagePage(const std::filesystem::path& log, long page, long pageSize) {
    std::fstream file(log, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * pageSize);
    const std::string garbage(static_cast<std::size_t>(pageSize), '\xff');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

} // namespace

void damageTable(const std::filesystem::path& log, const std::string& table) {
    long pageSize = 0;
    long root = 0;
    {
        SqliteDatabase reader = SqliteDatabase::openFile(log.string());
        pageSize = std::stol(reader.queryText("PRAGMA page_size"));
        root = std::stol(reader.queryText("SELECT rootpage FROM sqlite_master WHERE name = '" +
                                          table + "' AND type = 'table'"));
    }
    damagePage(log, root, pageSize);
}

int damageMiddleLeaf(const std::filesystem::path& log, const std::string& table) {
    long pageSize = 0;
    std::vector<std::pair<long, int>> leaves; // page, rows, in the table's order
    {
        SqliteDatabase reader = SqliteDatabase::openFile(log.string());
        pageSize = std::stol(reader.queryText("PRAGMA page_size"));
        SqliteStatement pages = reader.prepare(
            "SELECT pageno, ncell FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY path");
        pages.bindAll(table);
        while (pages.step()) {
            leaves.emplace_back(pages.integer(0), static_cast<int>(pages.integer(1)));
        }
    }
    if (leaves.size() < 3) {
        throw std::runtime_error(table + " has no leaf page between two others");
    }
    const auto [page, rows] = leaves[leaves.size() / 2];
    damagePage(log, page, pageSize);
    return rows;
}

} // namespace skelvane::test

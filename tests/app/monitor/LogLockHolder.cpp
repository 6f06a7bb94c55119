// Holds the write lock of a log from another process: takes it, says "locked" on standard
// output, and keeps it until its standard input closes. Usage: log_lock_holder LOG
#include <sqlite3.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: log_lock_holder LOG\n");
        return 2;
    }
    // Never outlives a test that forgot it.
    ::alarm(60);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT INTO events (time, kind) VALUES (0, 'launch')",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "log_lock_holder: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    const int committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return committed == SQLITE_OK ? 0 : 1;
}

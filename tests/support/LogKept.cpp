/*
 * Runs a short sqlite3 query on the log in a child process, then looks for what a checkpoint by
 * that child leaves behind: a missing -wal file, or a descriptor of this process whose file in the
 * log's folder is gone. The first sign found becomes the failure text.
 */
#include "LogKept.h"

#include <QProcess>

#include <string>

namespace skelvane::test {

namespace fs = std::filesystem;

::testing::AssertionResult logStillKept(const fs::path& log) {
    QProcess reader;
    reader.start(QStringLiteral("sqlite3"), {QString::fromStdString(log.string()),
                                             QStringLiteral("select count(*) from samples;")});
    if (!reader.waitForFinished(20'000) || reader.exitCode() != 0) {
        reader.kill();
        return ::testing::AssertionFailure()
               << "sqlite3 could not read the log: " << reader.readAllStandardError().toStdString();
    }
    const fs::path wal = log.string() + "-wal";
    if (!fs::exists(wal)) {
        return ::testing::AssertionFailure() << "the reader deleted " << wal;
    }
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = fs::read_symlink(entry.path(), error).string();
        // Linux ends the link of an unlinked open file with " (deleted)". This catches a -wal file
        // that was deleted and made again under the same name, which the check above lets pass.
        if (!error && target.starts_with(log.parent_path().string()) &&
            target.ends_with(" (deleted)")) {
            return ::testing::AssertionFailure() << "this process still writes to " << target;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace skelvane::test

#include "cli/SeedDemoAction.h"

#include "store/DemoData.h"
#include "store/LogStore.h"
#include "store/LogStoreError.h"

#include <unicode/calendar.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace skelvane {

namespace {

// The file the path names, with links and "." and ".." resolved as the kernel would resolve
// them; as far as the path exists, the rest written out plainly.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    auto canonical = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : canonical;
}

// Only the name: checking must not create the real log's folder.
bool isRealLog(const fs::path& location, const AppPaths& paths) {
    return resolved(paths.logFile()) == resolved(location);
}

} // namespace

int seedDemo(CommandOutput& output, const std::string& path, Instant now, const AppPaths& paths) {
    std::error_code error;
    const fs::path location = fs::absolute(path, error).lexically_normal();
    if (error) {
        return output.fail("could not write demo data: " + error.message(), 1);
    }
    if (isRealLog(location, paths)) {
        return output.fail("refusing to write demo data to the real log", 1);
    }
    // The user's calendar and time zone, from the environment; made before the file, so that
    // failing here leaves nothing behind.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status)) {
        return output.fail(
            std::string("could not write demo data: no calendar: ") + u_errorName(status), 1);
    }
    // Created exclusively, so that demo rows never go into a file that was there before, even
    // one that appeared a moment ago. O_EXCL also refuses a folder and any link, dangling or
    // not. SQLite takes the empty file as a new database.
    const int fd = ::open(location.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) {
            return output.fail(location.string() + " already exists", 1);
        }
        return output.fail(
            "could not write demo data: " + location.string() + ": " + std::strerror(errno), 1);
    }
    ::close(fd);
    try {
        LogStore store(location);
        DemoData::write(store, now, *calendar);
    } catch (const std::exception& failure) {
        return output.fail("could not write demo data: " + LogStoreError::inWords(failure), 1);
    }
    output.printLine("demo data written to " + location.string());
    return 0;
}

} // namespace skelvane

/*
 * Copies the process environment into a map and derives both the folders and the debug switches
 * from that one snapshot; a separate check vets a scratch log's path before SQLite gets it.
 */
#include "debug/AppEnvironment.h"

#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace skelvane {

namespace {

Environment processEnvironment() {
    Environment environment;
    // environ itself can be null, for instance after clearenv().
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        // Only the first "=" splits, so "A=b=c" gives the name "A" and the value "b=c".
        if (equals != std::string::npos) {
            environment.emplace(text.substr(0, equals), text.substr(equals + 1));
        }
    }
    return environment;
}

std::string passwordDatabaseHome() {
    // The entry lives in static storage that a later lookup may overwrite, hence the returned
    // copy.
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

} // namespace

AppEnvironment AppEnvironment::read() {
    const Environment environment = processEnvironment();
    return {AppPaths::fromEnvironment(environment, passwordDatabaseHome()),
            DebugSwitches::fromEnvironment(environment)};
}

std::filesystem::path checkedScratchLog(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return path; // nothing there yet; or SQLite names what keeps it from the file
    }
    if (!S_ISREG(info.st_mode)) {
        throw std::runtime_error("the scratch log " + path + " is not a regular file");
    }
    return path;
}

} // namespace skelvane

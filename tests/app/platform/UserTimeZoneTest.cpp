/*
 * Checks the order in which a zone name is chosen: a known zone in TZ, then the target of the
 * localtime link, then the name in the timezone file, then UTC. Each case passes its own TZ text
 * and paths.
 */
#include "platform/UserTimeZone.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

TEST(UserTimeZoneTest, FallsBackToTheSystemsZoneWhenTZNamesNoneKnown) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    // No file is created for `none`, so it serves as both a missing link and a missing zone file.
    const fs::path london = folder / "london", tokyo = folder / "tokyo", none = folder / "none";
    fs::create_symlink("/usr/share/zoneinfo/Europe/London", london);
    // The target is relative, so from the temporary folder it normally leads nowhere. The name
    // must come from the link's text, with posix/ left out.
    fs::create_symlink("../usr/share/zoneinfo/posix/Asia/Tokyo", tokyo);
    const fs::path newYork = folder / "timezone";
    std::ofstream(newYork) << "America/New_York\n";
    const struct {
        const char* name;
        std::optional<std::string> tz;
        fs::path localtime;
        fs::path timezone;
        const char* expected;
    } cases[] = {
        {"an IANA name in TZ", "Europe/Paris", london, newYork, "Europe/Paris"},
        {"a colon and a zone file in TZ", ":/usr/share/zoneinfo/Europe/Paris", london, newYork,
         "Europe/Paris"},
        {"a POSIX rule in TZ: the system's link", "GMT0BST,M3.5.0/1,M10.5.0", london, newYork,
         "Europe/London"},
        {"a zone the calendar does not know", "Mars/Olympus_Mons", tokyo, newYork, "Asia/Tokyo"},
        {"no TZ", std::nullopt, london, newYork, "Europe/London"},
        {"no link: the zone file", "GMT0BST,M3.5.0/1,M10.5.0", none, newYork, "America/New_York"},
        {"nothing known", "GMT0BST,M3.5.0/1,M10.5.0", none, none, "UTC"},
        {"an empty TZ is UTC", "", london, newYork, "UTC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(userTimeZoneFrom(c.tz, c.localtime, c.timezone), c.expected);
    }
}

} // namespace
} // namespace skelvane

/*
 * Checks what is taken from a Linux desktop entry: the program its Exec line starts, and the id
 * made from its relative path. Both calls work on plain strings, so no desktop file has to exist.
 */
#include "copies/DesktopEntry.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(DesktopEntryTest, ExecProgram) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<std::string> expected;
    };
    // Only the [Desktop Entry] group counts, wherever it stands, and it must be a visible entry of
    // type Application. From its Exec value the program alone is kept: quotes, arguments and a
    // trailing carriage return go, and "env A=1 B=2 skelvane" skips env and both assignments.
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\nName=Skelvane\nExec=skelvane %u\n",
         "skelvane"},
        {"absolute path", "[Desktop Entry]\nType=Application\nExec=/opt/skelvane/skelvane --show",
         "/opt/skelvane/skelvane"},
        {"quoted with blank", "[Desktop Entry]\nType=Application\nExec=\"/opt/my apps/skelvane\"",
         "/opt/my apps/skelvane"},
        {"through env", "[Desktop Entry]\nType=Application\nExec=env A=1 B=2 skelvane", "skelvane"},
        {"blanks around key", "[Desktop Entry]\nType = Application\nExec = skelvane\r\n",
         "skelvane"},
        {"action group ignored",
         "[Desktop Entry]\nType=Application\nExec=skelvane\n[Desktop Action x]\nExec=other",
         "skelvane"},
        {"exec only in another group",
         "[Desktop Action x]\nExec=skelvane\n[Desktop Entry]\nType=Application", std::nullopt},
        {"hidden entry", "[Desktop Entry]\nType=Application\nHidden=true\nExec=skelvane",
         std::nullopt},
        {"link entry", "[Desktop Entry]\nType=Link\nExec=skelvane", std::nullopt},
        {"no exec", "[Desktop Entry]\nType=Application\n", std::nullopt},
        {"comment", "[Desktop Entry]\nType=Application\n#Exec=other\nExec=skelvane", "skelvane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopEntry::execProgram(c.text), c.expected);
    }
}

TEST(DesktopEntryTest, IdReplacesSlashes) {
    EXPECT_EQ(DesktopEntry::id("skelvane.desktop"), "skelvane.desktop");
    // Each slash becomes a dash, so an entry in a subfolder has an id without a path.
    EXPECT_EQ(DesktopEntry::id("kde/net/skelvane.desktop"), "kde-net-skelvane.desktop");
}

} // namespace
} // namespace skelvane

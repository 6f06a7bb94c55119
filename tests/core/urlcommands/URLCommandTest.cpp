#include "urlcommands/URLCommand.h"
#include "urlcommands/URLMessage.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using Kind = URLCommand::Kind;

URLCommand command(Kind kind, std::optional<SettingsTab> tab = std::nullopt,
                   bool unknownTab = false) {
    return {kind, tab, unknownTab};
}

TEST(URLCommandTest, ReadsCommandsAndTabs) {
    struct Case {
        const char* name;
        const char* url;
        URLCommand expected;
    };
    const Case cases[] = {
        {"show", "skelvane://show", command(Kind::show)},
        {"capitals", "SKELVANE://SHOW", command(Kind::show)},
        {"hide", "skelvane://hide", command(Kind::hide)},
        {"speed test", "skelvane://speedtest", command(Kind::speedTest)},
        {"report", "skelvane://report", command(Kind::report)},
        {"query and fragment ignored", "skelvane://show?x=1#top", command(Kind::show)},
        {"trailing slash", "skelvane://show/", command(Kind::show)},
        {"settings without tab", "skelvane://settings", command(Kind::settings)},
        {"settings empty tab", "skelvane://settings/", command(Kind::settings)},
        {"tab with hyphen", "skelvane://settings/speed-test",
         command(Kind::settings, SettingsTab::speedTest)},
        {"tab in mixed case", "skelvane://settings/Speed_Test",
         command(Kind::settings, SettingsTab::speedTest)},
        {"tab run together", "skelvane://settings/speedtest",
         command(Kind::settings, SettingsTab::speedTest)},
        {"appearance is general", "skelvane://settings/appearance",
         command(Kind::settings, SettingsTab::general)},
        {"percent-encoded tab", "skelvane://settings/Speed%20test",
         command(Kind::settings, SettingsTab::speedTest)},
        {"no-break space in the tab", "skelvane://settings/speed%C2%A0test",
         command(Kind::settings, SettingsTab::speedTest)},
        {"line separator in the tab", "skelvane://settings/speed%E2%80%A8test",
         command(Kind::settings, SettingsTab::speedTest)},
        {"further components ignored", "skelvane://settings/monitoring/x/y",
         command(Kind::settings, SettingsTab::monitoring)},
        {"tab beside query", "skelvane://settings/notifications?tab=general",
         command(Kind::settings, SettingsTab::notifications)},
        {"unknown tab", "skelvane://settings/nosuchtab",
         command(Kind::settings, std::nullopt, true)},
        {"path traversal is a tab name", "skelvane://settings/..%2F..%2Fetc",
         command(Kind::settings, std::nullopt, true)},
        {"no host", "skelvane:show", command(Kind::unknown)},
        {"empty host", "skelvane:///show", command(Kind::unknown)},
        {"unknown command", "skelvane://open", command(Kind::unknown)},
        {"command with user and port", "skelvane://me@show:80", command(Kind::show)},
        {"another scheme", "https://show", command(Kind::notOurs)},
        {"scheme as prefix only", "skelvanex://show", command(Kind::notOurs)},
        {"no scheme", "show", command(Kind::notOurs)},
        {"empty", "", command(Kind::notOurs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(URLCommand::parse(c.url), c.expected);
    }
}

TEST(URLCommandTest, TellsOurURLsFromOptions) {
    EXPECT_TRUE(URLCommand::isOurs("skelvane://show"));
    EXPECT_TRUE(URLCommand::isOurs("SkelVane:show"));
    EXPECT_FALSE(URLCommand::isOurs("--show"));
    EXPECT_FALSE(URLCommand::isOurs("/home/me/skelvane:show"));
    EXPECT_FALSE(URLCommand::isOurs("https://example.org"));
}

TEST(URLCommandTest, LoggedURLCannotStartALineOfItsOwn) {
    EXPECT_EQ(URLCommand::loggable("skelvane://open\n[00:00:00.000] started"),
              "skelvane://open%0A[00:00:00.000] started");
    EXPECT_EQ(URLCommand::loggable("skelvane://\xc3\xa9\x7f"), "skelvane://%C3%A9%7F");
    EXPECT_EQ(URLCommand::loggable(std::string(5000, 'a')).size(), 2000u);
}

TEST(URLMessageTest, CarriesTheURLsOfOneEvent) {
    const std::vector<std::string> urls{"skelvane://show", "a\nb \"c\"", ""};
    EXPECT_EQ(URLMessage::decode(URLMessage::encode(urls)), urls);
    for (const char* refused :
         {"", "{}", "\"skelvane://show\"", "[1]", "[\"a\", null]", "[\"a\""}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(URLMessage::decode(refused), std::nullopt);
    }
}

} // namespace
} // namespace skelvane

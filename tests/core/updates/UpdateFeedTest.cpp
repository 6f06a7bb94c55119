#include "updates/UpdateFeed.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(UpdateFeedTest, ComparesDottedVersions) {
    struct Case {
        const char* offered;
        const char* running;
        bool newer;
    };
    const Case cases[] = {
        {"1.0.1", "1.0.0", true},  {"1.10.0", "1.9.9", true}, {"2", "1.99", true},
        {"1.2.0.1", "1.2", true},  {"1.0.0", "1.0.0", false}, {"1.2", "1.2.0", false},
        {"1.0.0", "1.0.1", false}, {"0.9", "1.0", false},     {"1.0.0-beta", "0.1", false},
        {"1.0", "1.0-dev", false}, {"", "0", false},          {"1..2", "1", false},
        {" 2", "1", false},        {"+2", "1", false},        {"9999999999", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + " after " + c.running);
        EXPECT_EQ(isNewerVersion(c.offered, c.running), c.newer);
    }
}

TEST(UpdateFeedTest, ReadsTheFeedAndRefusesAnythingElse) {
    const auto parsed = UpdateFeed::parse(
        R"({"version": "1.4.0", "downloadPage": "https://example.org/skelvane", "notes": 3})");
    ASSERT_TRUE(std::holds_alternative<UpdateFeed>(parsed));
    EXPECT_EQ(std::get<UpdateFeed>(parsed), (UpdateFeed{"1.4.0", "https://example.org/skelvane"}));

    struct Case {
        const char* name;
        const char* text;
    };
    const Case refused[] = {
        {"not JSON", "<rss/>"},
        {"an array", R"([{"version": "1.4.0"}])"},
        {"no version", R"({"downloadPage": "https://example.org/"})"},
        {"a number for a version", R"({"version": 2, "downloadPage": "https://example.org/"})"},
        {"a version with words",
         R"({"version": "1.4 beta", "downloadPage": "https://example.org/"})"},
        {"no page", R"({"version": "1.4.0"})"},
        {"a file page", R"({"version": "1.4.0", "downloadPage": "file:///etc/passwd"})"},
        {"a command page", R"j({"version": "1.4.0", "downloadPage": "javascript:alert(1)"})j"},
        {"a page without host", R"({"version": "1.4.0", "downloadPage": "https:///x"})"},
        {"a page with a blank", R"({"version": "1.4.0", "downloadPage": "https://a b/"})"},
        {"a page with a line feed", R"({"version": "1.4.0", "downloadPage": "https://a/\n"})"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(std::holds_alternative<std::string>(UpdateFeed::parse(c.text)));
    }
}

} // namespace
} // namespace skelvane

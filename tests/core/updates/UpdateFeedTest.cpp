#include "updates/UpdateFeed.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

TEST(UpdateFeedTest, DownloadPageNeedsAValidHostAndNoUserPart) {
    const struct {
        const char* page;
        bool accepted;
    } cases[] = {
        {"https://example.org", true},
        {"HTTPS://Example.ORG/download?from=app#latest", true},
        {"http://downloads.example.org:8080/skelvane/1.4/", true},
        {"https://a-b.example/x%20y", true},
        {"http://192.0.2.10/", true},
        {"http://[2001:db8::1]:443/", true},
        {"http://[::ffff:192.0.2.1]/", true},
        {"http://:80/x", false},
        {"https://user:pass@127.0.0.1:1/%2e%2e/", false},
        {"https://user@example.org/", false},
        {"https://example.org@evil.example/", false},
        {"http://-oProxyCommand=x/", false},
        {"http://example-.org/", false},
        {"http://exa_mple.org/", false},
        {"http://example..org/", false},
        {"http://example.org:0/", false},
        {"http://example.org:65536/", false},
        {"http://example.org:/", false},
        {"http://example.org:8o/", false},
        {"http://999.1.1.1/", false},
        {"http://01.2.3.4/", false},
        {"http://[2001:db8::1/", false},
        {"http://[2001:db8:::1]/", false},
        {"http://[example.org]/", false},
        {"http://example.org/%zz", false},
        {"http://example.org/%2", false},
        {"http://example.org/a|b", false},
        {"http://?x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const nlohmann::json feed{{"version", "1.4.0"}, {"downloadPage", c.page}};
        EXPECT_EQ(std::holds_alternative<UpdateFeed>(UpdateFeed::parse(feed.dump())), c.accepted);
    }
}

} // namespace
} // namespace skelvane

#include "urlcommands/URLCommandHandler.h"

#include "DebugLines.h"

#include <gtest/gtest.h>

#include <memory>

namespace skelvane {
namespace {

// Records what the commands did, in order, as words.
class URLCommandHandlerTest : public testing::Test {
protected:
    std::unique_ptr<URLCommandHandler> make() {
        auto handler = std::make_unique<URLCommandHandler>([this] { return accepting; });
        const std::pair<void (URLCommandHandler::*)(), const char*> plain[] = {
            {&URLCommandHandler::showRequested, "show"},
            {&URLCommandHandler::hideRequested, "hide"},
            {&URLCommandHandler::speedTestRequested, "speedtest"},
            {&URLCommandHandler::reportRequested, "report"},
        };
        for (const auto& [signal, word] : plain) {
            QObject::connect(handler.get(), signal, [this, word = word] { done.push_back(word); });
        }
        QObject::connect(handler.get(), &URLCommandHandler::settingsRequested,
                         [this](std::optional<SettingsTab> tab) {
                             done.push_back("settings " +
                                            std::string(tab ? SettingsTabs::title(*tab) : "last"));
                         });
        return handler;
    }

    bool accepting = true;
    std::vector<std::string> done;
};

TEST_F(URLCommandHandlerTest, CarriesOutEachURLInOrderWithItsLines) {
    struct Case {
        const char* name;
        std::vector<std::string> urls;
        std::vector<std::string> done;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"commands in order",
         {"skelvane://show", "skelvane://hide", "skelvane://speedtest", "skelvane://report"},
         {"show", "hide", "speedtest", "report"},
         {}},
        {"settings on a tab", {"skelvane://settings/monitoring"}, {"settings Monitoring"}, {}},
        {"settings with no tab", {"skelvane://settings"}, {"settings last"}, {}},
        {"settings on no such tab",
         {"skelvane://settings/nosuchtab"},
         {"settings last"},
         {"url skelvane://settings/nosuchtab: unknown settings tab"}},
        {"unknown commands",
         {"skelvane:show", "skelvane://open"},
         {},
         {"url skelvane:show: unknown command", "url skelvane://open: unknown command"}},
        {"another scheme skipped silently",
         {"https://example.org/", "skelvane://show"},
         {"show"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        done.clear();
        const auto handler = make();
        handler->launchFinished();
        test::DebugLines lines;
        handler->open(c.urls);
        EXPECT_EQ(lines.finish(), c.lines);
        EXPECT_EQ(done, c.done);
    }
}

TEST_F(URLCommandHandlerTest, URLsOfTheLaunchWaitForItsEnd) {
    const auto handler = make();
    handler->open({"skelvane://show"});
    handler->open({"skelvane://settings/speed-test", "skelvane://hide"});
    EXPECT_TRUE(done.empty());
    handler->launchFinished();
    EXPECT_EQ(done, (std::vector<std::string>{"show", "settings Speed test", "hide"}));
    handler->launchFinished(); // the list is empty for good
    EXPECT_EQ(done.size(), 3u);
    handler->open({"skelvane://hide"});
    EXPECT_EQ(done.size(), 4u);
}

TEST_F(URLCommandHandlerTest, RefusedURLsAreDroppedWithOneLinePerEvent) {
    const auto handler = make();
    accepting = false;
    test::DebugLines lines;
    handler->open({"skelvane://show", "skelvane://hide"}); // during the launch
    handler->launchFinished();
    handler->open({"skelvane://show"});
    EXPECT_EQ(lines.finish(), (std::vector<std::string>{"url ignored: allowURLCommands is off",
                                                        "url ignored: allowURLCommands is off"}));
    accepting = true; // not brought back
    handler->launchFinished();
    EXPECT_TRUE(done.empty());
}

} // namespace
} // namespace skelvane

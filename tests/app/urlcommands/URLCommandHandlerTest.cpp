/*
 * Hands lists of URLs to a URLCommandHandler and compares the words its signals leave in done, and
 * its debug lines, with what the lists ask for. Each open() call stands for one event. URLs that
 * come before launchFinished() are held until it is called; after that, commands are carried out
 * over turns of the event loop, so the tests call settle() before they read done. Refusal is
 * different, as it is decided and logged within the calls themselves.
 */
#include "urlcommands/URLCommandHandler.h"

#include "DebugLines.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace skelvane {
namespace {

// Records what the commands did, in order, as words.
class URLCommandHandlerTest : public testing::Test {
protected:
    std::unique_ptr<URLCommandHandler> make() {
        // The callback reads accepting whenever the handler asks, so a test can flip it after the
        // handler is made.
        auto handler = std::make_unique<URLCommandHandler>([this] { return accepting; });
        // These signals carry no argument and can share one loop; settingsRequested has an
        // optional tab and is connected on its own.
        const std::pair<void (URLCommandHandler::*)(), const char*> plain[] = {
            {&URLCommandHandler::showRequested, "show"},
            {&URLCommandHandler::hideRequested, "hide"},
            {&URLCommandHandler::speedTestRequested, "speedtest"},
            {&URLCommandHandler::reportRequested, "report"},
        };
        for (const auto& [signal, word] : plain) {
            // The init capture copies the pointer to the word, because C++17 does not let a lambda
            // capture a structured binding by its plain name.
            QObject::connect(handler.get(), signal, [this, word = word] { done.push_back(word); });
        }
        QObject::connect(handler.get(), &URLCommandHandler::settingsRequested,
                         [this](std::optional<SettingsTab> tab) {
                             done.push_back("settings " +
                                            std::string(tab ? SettingsTabs::title(*tab) : "last"));
                         });
        return handler;
    }

    // Lets the event loop turn until the handler has carried out everything given to it.
    static void settle() {
        // A fixed number of rounds, not a test for an empty queue: work that the handler puts off
        // to a later turn is picked up by a following round.
        for (int turn = 0; turn < 10'000; ++turn) {
            QCoreApplication::processEvents();
        }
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
    // Only the last show or hide of an event is carried out, and it keeps its place among the
    // other commands. The second case has four of them, so three are dropped and hide comes after
    // report; HIDE in capitals counts as hide. A URL without the two slashes is an unknown command
    // and gets a line, while another scheme gets none.
    const Case cases[] = {
        {"commands in order",
         {"skelvane://speedtest", "skelvane://show", "skelvane://report"},
         {"speedtest", "show", "report"},
         {}},
        {"only the last show or hide",
         {"skelvane://show", "skelvane://speedtest", "skelvane://hide", "skelvane://report",
          "skelvane://show", "skelvane://HIDE"},
         {"speedtest", "report", "hide"},
         {"url: 3 show or hide commands dropped, only the last is carried out"}},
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
        // Called before open(), so these URLs are not held back as part of the launch.
        handler->launchFinished();
        test::DebugLines lines;
        handler->open(c.urls);
        settle();
        EXPECT_EQ(lines.finish(), c.lines);
        EXPECT_EQ(done, c.done);
    }
}

TEST_F(URLCommandHandlerTest, URLsOfTheLaunchWaitForItsEnd) {
    const auto handler = make();
    handler->open({"skelvane://show"});
    handler->open({"skelvane://settings/speed-test", "skelvane://hide"});
    settle();
    EXPECT_TRUE(done.empty());
    handler->launchFinished();
    settle();
    // The two events of the launch are treated as one list: the show of the first gives way to the
    // hide of the second, and hide comes after settings as it was given.
    EXPECT_EQ(done, (std::vector<std::string>{"settings Speed test", "hide"}));
    handler->launchFinished(); // the list is empty for good
    settle();
    EXPECT_EQ(done.size(), 2u);
    // Carried out without another launchFinished(), since the launch ends once.
    handler->open({"skelvane://show"});
    settle();
    EXPECT_EQ(done.size(), 3u);
}

TEST_F(URLCommandHandlerTest, RefusedURLsAreDroppedWithOneLinePerEvent) {
    const auto handler = make();
    accepting = false;
    test::DebugLines lines;
    handler->open({"skelvane://show", "skelvane://hide"}); // during the launch
    handler->launchFinished();
    handler->open({"skelvane://show"});
    // The first event has two URLs but gives one line. No settle() comes before this, so the lines
    // are written during the calls above.
    EXPECT_EQ(lines.finish(), (std::vector<std::string>{"url ignored: allowURLCommands is off",
                                                        "url ignored: allowURLCommands is off"}));
    accepting = true; // not brought back
    // Accepting is on again, so a refused URL that had been kept would be carried out now.
    handler->launchFinished();
    settle();
    EXPECT_TRUE(done.empty());
}

// Three events of 3,400 show and hide URLs each, and many other commands: each event ends where
// its last show or hide leaves the panel, and other work (a monitoring cycle) gets its turns
// while the rest waits.
TEST_F(URLCommandHandlerTest, AFloodLeavesTheEventLoopItsTurns) {
    const auto handler = make();
    handler->launchFinished();
    test::DebugLines lines;
    for (const char* last : {"skelvane://hide", "skelvane://show", "skelvane://hide"}) {
        std::vector<std::string> urls;
        for (int i = 0; i < 1'700; ++i) {
            urls.insert(urls.end(), {"skelvane://show", "skelvane://hide"});
        }
        // Each list has 1,700 pairs, 3,400 URLs. Replacing the last entry sets where the event
        // ends; the other 3,399 are dropped, as the expected line says.
        urls.back() = last;
        handler->open(urls);
    }
    handler->open(std::vector<std::string>(100, "skelvane://settings/monitoring"));
    bool cycleRan = false;
    std::size_t doneBeforeCycle = 0;
    // Posted after the four open() calls, so it runs behind work queued earlier. If the handler
    // did everything in one turn, done would already hold all 103 words here instead of at most
    // urlsPerTurn.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            cycleRan = true;
            doneBeforeCycle = done.size();
        },
        Qt::QueuedConnection);
    settle();
    ASSERT_TRUE(cycleRan);
    EXPECT_LE(doneBeforeCycle, URLCommandHandler::urlsPerTurn);
    // One word for each of the three floods and 100 for the settings URLs.
    ASSERT_EQ(done.size(), 103u);
    // One show or hide is left for each event, in the order of the events, so after the launch
    // nothing is dropped across events.
    EXPECT_EQ(std::vector<std::string>(done.begin(), done.begin() + 3),
              (std::vector<std::string>{"hide", "show", "hide"}));
    EXPECT_EQ(done.back(), "settings Monitoring");
    EXPECT_EQ(lines.finish(), std::vector<std::string>(3, "url: 3399 show or hide commands "
                                                          "dropped, only the last is carried "
                                                          "out"));
}

} // namespace
} // namespace skelvane

/*
 * Runs an UpdateController as version 1.2.0 against a local HTTP server and checks what it makes
 * of each feed. A check sends a request to the feed address in the settings; its outcome comes
 * back through the event loop as signals, gathered in found, opened or a QSignalSpy, and as debug
 * lines. start() makes a scheduled check, which announces a newer version, while checkForUpdates()
 * makes the user's, which opens the download page or gives an answer. checkFinished marks the end
 * of either, so the tests wait for it before they read results.
 */
#include "updater/UpdateController.h"

#include "DebugLines.h"
#include "FileModesBinding.h"
#include "LocalHttpServer.h"
#include "settings/AppSettings.h"
#include "updater/FeedFetcher.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace skelvane {
namespace {

using test::LocalHttpServer;

constexpr const char* running = "1.2.0";

// The version is joined in as it stands, with no JSON escaping, so it must hold no quote or
// backslash.
std::string feed(const std::string& version) {
    return R"({"version": ")" + version + R"(", "downloadPage": "https://example.org/get"})";
}

LocalHttpServer::Reply answer(int status, std::string body) {
    LocalHttpServer::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// An updater running 1.2.0 over a local feed server that answers with `reply`.
class UpdateControllerTest : public ::testing::Test {
protected:
    // The updater member is already built when the address is stored here, yet its checks reach
    // this server, so a feed set after construction still counts.
    UpdateControllerTest() {
        settings.set("updateFeedURL", server.baseURL() + "/feed.json");
        QObject::connect(&updater, &UpdateController::updateFound, [this](const QString& version) {
            found.push_back(version.toStdString());
        });
        QObject::connect(&updater, &UpdateController::openPageRequested,
                         [this](const QString& page) { opened.push_back(page.toStdString()); });
    }

    // Runs `check` and waits for the check it starts to end.
    template <typename Check> void awaitCheck(Check check) {
        // The spy listens before check() starts anything. wait() needs an emission that comes
        // after it is entered, so a check that ended inside check() itself would be reported as
        // not ended.
        QSignalSpy finished(&updater, &UpdateController::checkFinished);
        check();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(finished.wait(10000)) << "the check did not end";
    }

    // The server's handler copies this member for each request, so assigning to it sets the next
    // answer. It is declared before server, so it exists before the first request and is destroyed
    // after the server.
    LocalHttpServer::Reply reply = answer(200, feed("1.3.0"));
    LocalHttpServer server{[this](const std::string&) { return reply; }};
    QTemporaryDir folder;
    SettingsStore settings{folder.path().toStdString(), [](const std::string&) {}};
    AppSettings appSettings{settings};
    // The second argument is the built-in feed; the address stored by the constructor takes
    // precedence over it.
    UpdateController updater{appSettings, "", running};
    std::vector<std::string> found;
    std::vector<std::string> opened;
};

TEST_F(UpdateControllerTest, ScheduledCheckAnnouncesOnlyANewerVersion) {
    struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
        std::optional<std::string> announced;
        const char* line;
    };
    // Version parts compare as numbers: 1.10.0 is newer than 1.2.0 because 10 is more than 2,
    // though as text it would sort lower. The shorter 1.2 is not taken as newer than 1.2.0.
    const Case cases[] = {
        {"newer", answer(200, feed("1.10.0")), "1.10.0", "update available: 1.10.0"},
        {"same", answer(200, feed("1.2")), std::nullopt,
         "no update: the feed offers 1.2, running 1.2.0"},
        {"older", answer(200, feed("1.1.9")), std::nullopt,
         "no update: the feed offers 1.1.9, running 1.2.0"},
        {"malformed", answer(200, R"({"version": "1.3"})"), std::nullopt,
         "update feed ignored: no downloadPage text"},
        {"not found", answer(404, "nothing here"), std::nullopt,
         "update check failed: HTTP status 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        found.clear();
        // A new controller for each case keeps an offer from an earlier case out of
        // availableVersion(). The fixture's own updater stays idle here, which the request count
        // after the loop relies on.
        UpdateController fresh(appSettings, "", running);
        QObject::connect(&fresh, &UpdateController::updateFound, [this](const QString& version) {
            found.push_back(version.toStdString());
        });
        // The fixture's connections belong to updater, so fresh needs its own. Unlike found,
        // opened is not cleared between cases, so the check after the loop covers them all.
        QObject::connect(&fresh, &UpdateController::openPageRequested,
                         [this](const QString& page) { opened.push_back(page.toStdString()); });
        test::DebugLines lines;
        QSignalSpy finished(&fresh, &UpdateController::checkFinished);
        fresh.start();
        ASSERT_TRUE(finished.wait(10000));
        const auto messages = lines.finish();
        EXPECT_EQ(fresh.availableVersion(), c.announced);
        // The expected version becomes a list of one entry, or an empty list for none, so a
        // version announced twice fails too.
        EXPECT_EQ(found, c.announced ? std::vector<std::string>{*c.announced}
                                     : std::vector<std::string>{});
        // Looks for the line among all those captured, so further debug lines do not fail the
        // case.
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.line), messages.end());
    }
    EXPECT_TRUE(opened.empty()) << "a scheduled check opens nothing";
    // One request for each case: a repeated or skipped fetch would change the count.
    EXPECT_EQ(server.requests().size(), std::size(cases));
    EXPECT_TRUE(server.requests().front().starts_with("GET /feed.json "));
}

TEST_F(UpdateControllerTest, UsersCheckOpensTheDownloadPageAndAnnouncesNothing) {
    awaitCheck([this] { updater.checkForUpdates(); });
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/get"});
    EXPECT_TRUE(found.empty());
    // The offer is kept as the available version even though the user's check did not announce it.
    EXPECT_EQ(updater.availableVersion(), "1.3.0");

    // A later check that finds nothing newer takes the offer back.
    reply = answer(200, feed("1.2.0"));
    // Attached after the first check, so the count of 1 is the change from 1.3.0 to no version.
    QSignalSpy changed(&updater, &UpdateController::availableVersionChanged);
    awaitCheck([this] { updater.checkForUpdates(); });
    EXPECT_EQ(updater.availableVersion(), std::nullopt);
    EXPECT_EQ(changed.count(), 1);
    // Still the page from the first check; the second one opened none.
    EXPECT_EQ(opened.size(), 1u);
}

// Every check the user asks for is answered: up to date, or why it failed; a newer version
// opens its page instead.
TEST_F(UpdateControllerTest, UsersCheckIsAlwaysAnswered) {
    struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
        const char* title; // none: no answer
        const char* detail;
    };
    // The cases run one after another on the same updater, so an earlier failure must not stop a
    // later check. A body one byte over the limit counts as a feed that could not be read, not as
    // one that could not be understood. The newer case alone opens a page, which gives the single
    // entry counted after the loop.
    const Case cases[] = {
        {"same", answer(200, feed("1.2")), "Skelvane is up to date",
         "Skelvane 1.2.0 is the newest version."},
        {"older", answer(200, feed("1.1.9")), "Skelvane is up to date",
         "Skelvane 1.2.0 is the newest version."},
        {"malformed", answer(200, R"({"version": "1.3"})"), "Skelvane could not check for updates",
         "The update feed could not be understood (no downloadPage text)."},
        {"not found", answer(404, "nothing here"), "Skelvane could not check for updates",
         "The update feed could not be read (HTTP status 404)."},
        {"too large", answer(200, std::string(FeedFetcher::maxBodyBytes + 1, ' ')),
         "Skelvane could not check for updates", "The update feed could not be read ("},
        {"newer", answer(200, feed("1.3.0")), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        // A new spy for each case starts its count at zero, so one answer per check can be
        // asserted.
        QSignalSpy answers(&updater, &UpdateController::userCheckAnswered);
        awaitCheck([this] { updater.checkForUpdates(); });
        if (!c.title) {
            EXPECT_EQ(answers.count(), 0);
            continue;
        }
        // Stops here when there is no answer, because the lines below index into the first one.
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers[0][0].toString().toStdString(), c.title);
        // Only the beginning is compared: the too large case gives its detail up to the open
        // bracket and leaves the reason after it open.
        EXPECT_TRUE(answers[0][1].toString().startsWith(QString::fromUtf8(c.detail)))
            << answers[0][1].toString().toStdString();
    }
    EXPECT_EQ(opened.size(), 1u);

    // A scheduled check answers nobody.
    reply = answer(404, "");
    // The same 404 that gave the user an answer in the loop gives none when the check comes from
    // start().
    QSignalSpy answers(&updater, &UpdateController::userCheckAnswered);
    awaitCheck([this] { updater.start(); });
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(UpdateControllerTest, WithoutAFeedNothingIsAskedAndTheLogSaysSo) {
    settings.set("updateFeedURL", ""); // the empty text is no feed
    test::DebugLines lines;
    QSignalSpy answers(&updater, &UpdateController::userCheckAnswered);
    updater.start();
    updater.checkForUpdates();
    // Nothing waits before this line, so the answer is given inside checkForUpdates(). start()
    // adds none, which is why the count is 1 after both calls.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers[0][1].toString(),
              "This build checks for no updates: the system's package manager updates it.");
    EXPECT_EQ(lines.finish(),
              (std::vector<std::string>{"updater did not start: no update feed is set",
                                        "update check skipped: no update feed is set"}));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdateControllerTest, StoredFeedOverridesTheBuiltInOne) {
    EXPECT_EQ(UpdateController(appSettings, "https://feeds.example/f", running).feedURL(),
              server.baseURL() + "/feed.json");
    settings.set("updateFeedURL", "");
    // With no stored feed the built-in one is used again. These controllers are only asked for
    // their address and start no check, so nothing is sent to it.
    EXPECT_EQ(UpdateController(appSettings, "https://feeds.example/f", running).feedURL(),
              "https://feeds.example/f");
}

TEST_F(UpdateControllerTest, AutomaticChecksOffStartsNoCheck) {
    EXPECT_TRUE(updater.automaticChecks()) << "on until turned off";
    updater.setAutomaticChecks(false);
    EXPECT_FALSE(updater.automaticChecks());
    QSignalSpy finished(&updater, &UpdateController::checkFinished);
    updater.start();
    // That no check runs can only be seen by waiting, so a passing test spends the full 500 ms
    // here.
    EXPECT_FALSE(finished.wait(500));
    EXPECT_TRUE(server.requests().empty());
    awaitCheck([this] { updater.checkForUpdates(); }); // the user can still ask
    // The setting holds back start() but not the user's check. A count of exactly 1 also shows
    // that start() sent no late request.
    EXPECT_EQ(server.requests().size(), 1u);
}

// A setting that cannot be stored is refused aloud (the settings window says it), never as if
// it were taken: the checks stay as stored.
TEST_F(UpdateControllerTest, AutomaticChecksThatCannotBeStoredAreRefused) {
    // Stores the value that holds by default, so the file that chmod() needs is there while
    // automaticChecks() stays true.
    settings.set("automaticallyCheckForUpdates", true); // a settings file to lose sight of
    const test::FileModesBinding binding;
    // Mode 0 stops a process that is bound by file modes; root on Linux normally is not.
    ASSERT_EQ(::chmod(settings.filePath().c_str(), 0), 0);
    std::optional<std::string> refusal;
    updater.setAutomaticChecks(false, [&](const std::string& why) { refusal = why; });
    // The refusal may come later than the call, so events are processed until it is there, for at
    // most 10 seconds. The callback writes to the local refusal, which has to live until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return refusal.has_value(); }, 10000));
    EXPECT_EQ(*refusal, "cannot read " + settings.filePath() + ": Permission denied");
    // Asked while the file still cannot be read, so the answer must not depend on reading it
    // again.
    EXPECT_TRUE(updater.automaticChecks());
    ASSERT_EQ(::chmod(settings.filePath().c_str(), 0644), 0);
}

} // namespace
} // namespace skelvane

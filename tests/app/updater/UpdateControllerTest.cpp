#include "updater/UpdateController.h"

#include "DebugLines.h"
#include "LocalHttpServer.h"
#include "settings/SettingsStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using testing::LocalHttpServer;

constexpr const char* running = "1.2.0";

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
    UpdateControllerTest() {
        settings.set("updateFeedURL", server.baseURL() + "/feed.json");
        QObject::connect(&updater, &UpdateController::updateFound, [this](const QString& version) {
            found.push_back(version.toStdString());
        });
        updater.openPage = [this](const std::string& page) { opened.push_back(page); };
    }

    // Runs `check` and waits for the check it starts to end.
    template <typename Check> void awaitCheck(Check check) {
        QSignalSpy finished(&updater, &UpdateController::checkFinished);
        check();
        ASSERT_TRUE(finished.wait(10000)) << "the check did not end";
    }

    LocalHttpServer::Reply reply = answer(200, feed("1.3.0"));
    LocalHttpServer server{[this](const std::string&) { return reply; }};
    QTemporaryDir folder;
    SettingsStore settings{folder.path().toStdString(), [](const std::string&) {}};
    UpdateController updater{settings, "", running};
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
        UpdateController fresh(settings, "", running);
        QObject::connect(&fresh, &UpdateController::updateFound, [this](const QString& version) {
            found.push_back(version.toStdString());
        });
        fresh.openPage = [this](const std::string& page) { opened.push_back(page); };
        test::DebugLines lines;
        QSignalSpy finished(&fresh, &UpdateController::checkFinished);
        fresh.start();
        ASSERT_TRUE(finished.wait(10000));
        const auto messages = lines.finish();
        EXPECT_EQ(fresh.availableVersion(), c.announced);
        EXPECT_EQ(found, c.announced ? std::vector<std::string>{*c.announced}
                                     : std::vector<std::string>{});
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.line), messages.end());
    }
    EXPECT_TRUE(opened.empty()) << "a scheduled check opens nothing";
    EXPECT_EQ(server.requests().size(), std::size(cases));
    EXPECT_TRUE(server.requests().front().starts_with("GET /feed.json "));
}

TEST_F(UpdateControllerTest, UsersCheckOpensTheDownloadPageAndAnnouncesNothing) {
    awaitCheck([this] { updater.checkForUpdates(); });
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/get"});
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(updater.availableVersion(), "1.3.0");

    // A later check that finds nothing newer takes the offer back.
    reply = answer(200, feed("1.2.0"));
    QSignalSpy changed(&updater, &UpdateController::availableVersionChanged);
    awaitCheck([this] { updater.checkForUpdates(); });
    EXPECT_EQ(updater.availableVersion(), std::nullopt);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(UpdateControllerTest, WithoutAFeedNothingIsAskedAndTheLogSaysSo) {
    settings.set("updateFeedURL", ""); // the empty text is no feed
    test::DebugLines lines;
    updater.start();
    updater.checkForUpdates();
    EXPECT_EQ(lines.finish(),
              (std::vector<std::string>{"updater did not start: no update feed is set",
                                        "update check skipped: no update feed is set"}));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdateControllerTest, StoredFeedOverridesTheBuiltInOne) {
    EXPECT_EQ(UpdateController(settings, "https://feeds.example/f", running).feedURL(),
              server.baseURL() + "/feed.json");
    settings.set("updateFeedURL", "");
    EXPECT_EQ(UpdateController(settings, "https://feeds.example/f", running).feedURL(),
              "https://feeds.example/f");
}

TEST_F(UpdateControllerTest, AutomaticChecksOffStartsNoCheck) {
    EXPECT_TRUE(updater.automaticChecks()) << "on until turned off";
    updater.setAutomaticChecks(false);
    EXPECT_FALSE(updater.automaticChecks());
    QSignalSpy finished(&updater, &UpdateController::checkFinished);
    updater.start();
    EXPECT_FALSE(finished.wait(500));
    EXPECT_TRUE(server.requests().empty());
    awaitCheck([this] { updater.checkForUpdates(); }); // the user can still ask
    EXPECT_EQ(server.requests().size(), 1u);
}

} // namespace
} // namespace skelvane

#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace skelvane {

class AppSettings;
class FeedFetcher;

// Checks the update feed and announces a newer version than the one running; it installs nothing
// (the package manager owns the program's files). The feed is the stored updateFeedURL when it
// is not empty, else the one the build names; with neither, no check is ever made. Scheduled
// checks run at start() and then daily while the automatic-check setting is on. Main thread.
class UpdateController final : public QObject {
    Q_OBJECT

public:
    UpdateController(AppSettings& settings, std::string builtInFeed, std::string runningVersion,
                     QObject* parent = nullptr);
    ~UpdateController() override;

    // The newer version the last check found; none before, or when it found none.
    std::optional<std::string> availableVersion() const { return m_availableVersion; }
    // The feed in use, empty when there is none.
    std::string feedURL() const;

    // Once per run: a check now when automatic checks are on, and the daily schedule.
    void start();
    // A check the user asked for: a newer version asks for its download page.
    void checkForUpdates();

    // The automatic-check setting (stored; on until the user turns it off). Setting it stores
    // in the background; `refused` is told why, should it not be stored.
    bool automaticChecks() const;
    void setAutomaticChecks(bool on, std::function<void(const std::string& why)> refused = {});

    static constexpr int checkIntervalMs = 24 * 60 * 60 * 1000;

Q_SIGNALS:
    // The version text, as the feed gives it, when a scheduled check finds a newer version (a
    // check the user asked for asks for the download page instead).
    void updateFound(const QString& version);
    // A check the user asked for found a newer version: its download page is to be opened.
    void openPageRequested(const QString& page);
    // availableVersion() changed.
    void availableVersionChanged();
    // A check ended, whatever it found (for tests and the settings window's button).
    void checkFinished();
    // The answer to a check the user asked for that found no newer version: up to date, or why
    // the check failed.
    void userCheckAnswered(const QString& title, const QString& detail);

private:
    void check(bool userInitiated);
    void received(bool userInitiated, const std::string& body);
    void setAvailableVersion(std::optional<std::string> version);
    void answerUser(std::string_view title, const std::string& detail);

    AppSettings& m_settings;
    std::string m_builtInFeed;
    std::string m_runningVersion;
    std::unique_ptr<FeedFetcher> m_fetcher;
    QTimer m_schedule;
    bool m_started = false;
    std::optional<std::string> m_availableVersion;
};

} // namespace skelvane

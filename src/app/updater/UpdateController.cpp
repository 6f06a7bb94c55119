/*
 * Turns a fetched feed into signals: check() hands the URL to the fetcher's worker thread, the
 * result comes back on the owner's thread, and received() parses it and compares its version with
 * the running one. The userInitiated flag travels with the request and decides who hears of the
 * outcome: a user's check gets an answer or a download page, a scheduled one announces a newer
 * version and otherwise only logs. Scheduled checks need start(), while checkForUpdates() works
 * without it.
 */
#include "updater/UpdateController.h"

#include "debug/Log.h"
#include "settings/AppSettings.h"
#include "settings/SettingsKey.h"
#include "updater/FeedFetcher.h"
#include "updates/UpdateFeed.h"
#include "updates/UpdateTexts.h"

namespace skelvane {

UpdateController::UpdateController(AppSettings& settings, std::string builtInFeed,
                                   std::string runningVersion, QObject* parent)
    : QObject(parent), m_settings(settings), m_builtInFeed(std::move(builtInFeed)),
      m_runningVersion(std::move(runningVersion)), m_fetcher(std::make_unique<FeedFetcher>()) {
    m_schedule.setInterval(checkIntervalMs);
    // The timer runs whether or not automatic checks are on, and each tick reads the setting
    // again, so switching it needs no restart of the schedule.
    connect(&m_schedule, &QTimer::timeout, this, [this] {
        if (automaticChecks()) {
            check(false);
        }
    });
}

UpdateController::~UpdateController() = default;

std::string UpdateController::feedURL() const {
    // Handed on as stored: the fetcher takes http and https addresses only.
    const std::string stored = m_settings.updateFeedURL();
    return stored.empty() ? m_builtInFeed : stored;
}

bool UpdateController::automaticChecks() const {
    return m_settings.automaticallyCheckForUpdates();
}

void UpdateController::setAutomaticChecks(bool on,
                                          std::function<void(const std::string& why)> refused) {
    m_settings.set(SettingsKey::automaticallyCheckForUpdates, on, this, std::move(refused));
}

void UpdateController::start() {
    if (m_started) {
        return;
    }
    // Returning with m_started still false lets a later start() succeed once a feed has been
    // stored.
    if (feedURL().empty()) {
        Log::debug([] { return std::string("updater did not start: no update feed is set"); });
        return;
    }
    m_started = true;
    m_schedule.start();
    if (automaticChecks()) {
        check(false);
    }
}

void UpdateController::checkForUpdates() {
    if (feedURL().empty()) {
        Log::debug([] { return std::string("update check skipped: no update feed is set"); });
        answerUser(UpdateTexts::checkFailed, std::string(UpdateTexts::noFeed));
        return;
    }
    check(true);
}

void UpdateController::check(bool userInitiated) {
    const std::string url = feedURL();
    // The callback can hold a bare this: the controller owns the fetcher, and no result is
    // delivered once its worker is destroyed.
    m_fetcher->fetch(url, [this, userInitiated](FeedFetcher::Result result) {
        if (const auto* failure = std::get_if<FeedFetcher::Failure>(&result)) {
            Log::debug([&] { return "update check failed: " + failure->reason; });
            if (userInitiated) {
                answerUser(UpdateTexts::checkFailed, UpdateTexts::feedUnreadable(failure->reason));
            }
        } else {
            received(userInitiated, std::get<std::string>(result));
        }
        // Emitted after the outcome's own signals, on failure too, so a slot here already sees the
        // current availableVersion().
        Q_EMIT checkFinished();
    });
}

void UpdateController::received(bool userInitiated, const std::string& body) {
    const auto parsed = UpdateFeed::parse(body);
    // A feed that cannot be parsed, like a failed fetch, leaves the version found earlier in
    // place; only a readable feed with nothing newer clears it.
    if (const auto* reason = std::get_if<std::string>(&parsed)) {
        Log::debug([&] { return "update feed ignored: " + *reason; });
        if (userInitiated) {
            answerUser(UpdateTexts::checkFailed, UpdateTexts::feedNotUnderstood(*reason));
        }
        return;
    }
    const UpdateFeed& feed = std::get<UpdateFeed>(parsed);
    if (!isNewerVersion(feed.version, m_runningVersion)) {
        Log::debug([&] {
            return "no update: the feed offers " + feed.version + ", running " + m_runningVersion;
        });
        setAvailableVersion(std::nullopt);
        if (userInitiated) {
            answerUser(UpdateTexts::upToDate, UpdateTexts::newestVersion(m_runningVersion));
        }
        return;
    }
    Log::debug([&] { return "update available: " + feed.version; });
    setAvailableVersion(feed.version);
    if (userInitiated) {
        Q_EMIT openPageRequested(QString::fromStdString(feed.downloadPage));
    } else {
        Q_EMIT updateFound(QString::fromStdString(feed.version));
    }
}

void UpdateController::answerUser(std::string_view title, const std::string& detail) {
    Q_EMIT userCheckAnswered(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                             QString::fromStdString(detail));
}

// Comparing first limits the signal to real changes: when two scheduled checks in a row find the
// same version, this emits once, though updateFound() goes out both times.
void UpdateController::setAvailableVersion(std::optional<std::string> version) {
    if (version != m_availableVersion) {
        m_availableVersion = std::move(version);
        Q_EMIT availableVersionChanged();
    }
}

} // namespace skelvane

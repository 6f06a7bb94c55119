/*
 * Turns incident changes into desktop notifications and separately tracks whether a notification
 * server answers. Incidents go through the alert policy, together with the current time, settings
 * and time zone, and whatever alerts come back are posted to the notification centre. Asking the
 * server ends in one place that stores the access state and emits accessChanged. The two paths do
 * not depend on each other: posting checks that the bus is available, not the stored access.
 */
#include "notifications/NotificationController.h"

#include "debug/Log.h"
#include "platform/UserTimeZone.h"
#include "texts/JoinedText.h"

#include <chrono>

namespace skelvane {

// An empty time zone selects the user's own. The first ask runs inside the constructor, before a
// caller can connect to accessChanged, so an owner should also read the state after connecting.
NotificationController::NotificationController(AlertSettingsSource settings, QDBusConnection bus,
                                               Clock clock, std::string timeZone, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_clock(std::move(clock)),
      m_timeZone(timeZone.empty() ? userTimeZone() : std::move(timeZone)),
      m_center(std::move(bus)) {
    refresh();
}

void NotificationController::refresh() {
    askServer(false);
}

void NotificationController::request() {
    askServer(true);
}

void NotificationController::askServer(bool announce) {
    if (!m_center.available()) {
        Log::debug([] { return std::string("notifications: no session bus"); });
        // Without a bus the outcome is set at once, so accessChanged is emitted before refresh()
        // or request() returns.
        setAccess(Access::notAsked, true);
        return;
    }
    m_center.askServer([this, announce](std::optional<std::string> error) {
        if (announce) {
            Log::debug([&] {
                return std::string("notifications: ") +
                       (error ? "not allowed (" + *error + ")" : std::string("allowed"));
            });
        } else if (error) {
            // The program carries on without notifications; a server that appears later is
            // used by the next post.
            Log::debug([&] { return "notifications: no notification server (" + *error + ")"; });
        }
        // A failed ask gives notAsked rather than denied; `denied` is not set by this class.
        setAccess(error ? Access::notAsked : Access::allowed, error.has_value());
    });
}

void NotificationController::setAccess(Access access, bool serverMissing) {
    m_access = access;
    m_serverMissing = serverMissing;
    Q_EMIT accessChanged();
}

void NotificationController::update(const std::optional<Incident>& open) {
    post(m_policy.update(open, m_clock(), m_settings(), m_timeZone));
}

void NotificationController::closed(const Incident& incident, bool stored) {
    post(m_policy.closed(incident, stored, m_clock(), m_settings(), m_timeZone));
}

void NotificationController::post(const std::vector<OutageAlert>& alerts) {
    if (alerts.empty()) {
        return;
    }
    // Read once per batch, so that all its alerts are worded for the same setting.
    const bool uk = m_settings().uk;
    for (const auto& alert : alerts) {
        NotificationCenter::Content content{alert.title(), alert.body(uk),
                                            alert.kind == OutageAlert::Kind::down};
        Log::debug([&] { return "notification: " + content.title + " | " + content.body; });
        // Checked after logging, so an alert that cannot be posted still appears in the debug log;
        // postAnswered is not emitted for it.
        if (!m_center.available()) {
            continue;
        }
        m_center.add(content, [this](std::optional<std::string> error) {
            if (error) {
                Log::debug([&] { return "notification failed: " + *error; });
            } else {
                Log::debug([&] {
                    const auto titles = m_center.deliveredTitles();
                    return "notification centre holds " + std::to_string(titles.size()) + ": " +
                           joinedText(titles, " | ");
                });
            }
            Q_EMIT postAnswered();
        });
    }
}

} // namespace skelvane

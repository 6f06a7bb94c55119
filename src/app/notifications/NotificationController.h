#pragma once

#include "platform/SystemClock.h"

#include "alerts/AlertPolicy.h"
#include "alerts/AlertSettings.h"
#include "alerts/OutageAlert.h"
#include "model/Incident.h"
#include "model/Instant.h"
#include "platform/NotificationCenter.h"
#include "texts/EnumText.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skelvane {

// Announces outages and their end: asks the alert policy after every cycle and for every closed
// incident, and posts what it returns. Linux asks no permission for notifications: `access` is
// `allowed` while a notification server answers and `notAsked` while none does.
class NotificationController final : public QObject {
    Q_OBJECT

public:
    enum class Access { notAsked, allowed, denied };

    using Clock = std::function<Instant()>;
    using AlertSettingsSource = std::function<AlertSettings()>;

    // `settings` is read anew on every decision (AppSettings::alertSettings); `timeZone` is the
    // IANA zone of the quiet hours, taken once.
    NotificationController(AlertSettingsSource settings,
                           QDBusConnection bus = QDBusConnection::sessionBus(),
                           Clock clock = systemNow, std::string timeZone = {},
                           QObject* parent = nullptr);

    Access access() const { return m_access; }
    // Whether the last ask found no notification server (or no session bus to find one on):
    // nothing can be shown, nor allowed, until one runs.
    bool serverMissing() const { return m_serverMissing; }
    const AlertPolicy& policy() const { return m_policy; }

    // Asks whether a notification server answers and sets `access` and `serverMissing` from the
    // answer; accessChanged follows.
    void refresh();
    // There is nothing to grant on Linux: asks the server as refresh() does and writes the
    // outcome to the debug log.
    void request();

    // After every monitoring cycle, with the open incident or none.
    void update(const std::optional<Incident>& open);
    // With every incident the engine closes, before that cycle's update(); `stored` as the
    // engine tells it (the log holds the incident as it ended).
    void closed(const Incident& incident, bool stored);

Q_SIGNALS:
    void accessChanged();
    // The server answered a post, whether it took the notification or not.
    void postAnswered();

private:
    void post(const std::vector<OutageAlert>& alerts);
    void askServer(bool announce);
    void setAccess(Access access, bool serverMissing);

    AlertSettingsSource m_settings;
    Clock m_clock;
    std::string m_timeZone;
    NotificationCenter m_center;
    AlertPolicy m_policy;
    Access m_access = Access::notAsked;
    bool m_serverMissing = false;
};

template <> struct EnumNames<NotificationController::Access> {
    static constexpr std::array<std::string_view, 3> names{"notAsked", "allowed", "denied"};
};

} // namespace skelvane

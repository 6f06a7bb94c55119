/*
 * Answers whether the machine is on mains from UPower's last answer, or from a scan of the
 * power-supply folder while there is none. Once watch() has run, UPower's property signal, the
 * reply to an asynchronous Get and a repeating timer keep that answer fresh. They lead to
 * settle(), which compares onACPower() with the state last reported and emits changed() only on a
 * difference, so two sources telling the same news cause one signal.
 */
#include "platform/PowerSupply.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include <filesystem>
#include <fstream>

namespace skelvane {

namespace {

const QString service = QStringLiteral("org.freedesktop.UPower");
const QString path = QStringLiteral("/org/freedesktop/UPower");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString onBattery = QStringLiteral("OnBattery");

// A hung UPower is asked again at the next reread rather than waited for.
constexpr int callTimeoutMs = 5000;

// A file that is missing or unreadable gives an empty text. std::getline drops the newline, so a
// file holding "1\n" compares equal to "1".
std::string attribute(const std::filesystem::path& supply, const char* name) {
    std::ifstream file(supply / name);
    std::string value;
    std::getline(file, value);
    return value;
}

// toBool() would turn a missing or mistyped value into false, which reads as mains; no value lets
// the folder decide instead.
std::optional<bool> boolean(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    return std::nullopt;
}

} // namespace

PowerSupply::PowerSupply(QDBusConnection systemBus, std::string folder,
                         std::chrono::milliseconds rereadInterval, QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)), m_folder(std::move(folder)) {
    m_reread.setInterval(rereadInterval);
    connect(&m_reread, &QTimer::timeout, this, [this] {
        askUPower();
        settle();
    });
}

PowerSupply::~PowerSupply() = default;

void PowerSupply::watch() {
    // The running timer marks that watching has begun, so a second call does not connect the
    // signal twice.
    if (m_reread.isActive()) {
        return;
    }
    // Naming the service pins the sender to UPower, also when it starts later.
    m_bus.connect(service, path, properties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // Taken before UPower can answer, so changed() follows only if its answer differs from the
    // folder's.
    m_reported = onACPower();
    m_reread.start();
    askUPower();
}

bool PowerSupply::onACPower() const {
    return m_onBattery ? !*m_onBattery : onACPowerFromFolder(m_folder);
}

void PowerSupply::askUPower() {
    // One call at a time: while one is pending, further ticks and invalidations start no other.
    if (m_asking || !m_bus.isConnected()) {
        return;
    }
    QDBusMessage get =
        QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("Get"));
    get << service << onBattery;
    m_asking = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(get, callTimeoutMs));
    connect(m_asking.get(), &QDBusPendingCallWatcher::finished, this, &PowerSupply::upowerAnswered);
}

void PowerSupply::upowerAnswered(QDBusPendingCallWatcher* watcher) {
    // The watcher is still delivering its signal: delete it later.
    m_asking.release()->deleteLater();
    const QDBusMessage reply = watcher->reply();
    // An error or timeout clears the earlier answer, so onACPower() goes back to the folder.
    m_onBattery = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                      ? boolean(reply.arguments().first().value<QDBusVariant>().variant())
                      : std::nullopt;
    settle();
}

void PowerSupply::settle() {
    const bool now = onACPower();
    if (now != m_reported) {
        m_reported = now;
        Q_EMIT changed();
    }
}

// An online mains supply outranks a discharging battery, whatever the order of entries. A folder
// that cannot be opened yields no entries and so true.
bool PowerSupply::onACPowerFromFolder(const std::string& folder) {
    std::error_code error;
    bool discharging = false;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        const std::string type = attribute(entry.path(), "type");
        if (type == "Mains" && attribute(entry.path(), "online") == "1") {
            return true;
        }
        // A wireless mouse or keyboard reports its battery with the scope "Device"; only the
        // machine's own batteries say how it is powered.
        if (type == "Battery" && attribute(entry.path(), "scope") != "Device" &&
            attribute(entry.path(), "status") == "Discharging") {
            discharging = true;
        }
    }
    return !discharging;
}

void PowerSupply::propertiesChanged(const QString& interface, const QVariantMap& values,
                                    const QStringList& invalidated) {
    if (interface != service) {
        return;
    }
    if (values.contains(onBattery)) {
        m_onBattery = boolean(values.value(onBattery));
        settle();
    } else if (invalidated.contains(onBattery)) {
        // An invalidated property comes by name without its value, so it has to be fetched.
        askUPower();
    }
}

} // namespace skelvane

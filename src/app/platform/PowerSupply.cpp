#include "platform/PowerSupply.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <filesystem>
#include <fstream>

namespace skelvane {

namespace {

const QString service = QStringLiteral("org.freedesktop.UPower");
const QString path = QStringLiteral("/org/freedesktop/UPower");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString onBattery = QStringLiteral("OnBattery");

// A short wait: this runs on the main thread, and a missing UPower answers at once anyway.
constexpr int callTimeoutMs = 2000;

std::string attribute(const std::filesystem::path& supply, const char* name) {
    std::ifstream file(supply / name);
    std::string value;
    std::getline(file, value);
    return value;
}

} // namespace

PowerSupply::PowerSupply(QDBusConnection systemBus, std::string folder, QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)), m_folder(std::move(folder)) {}

bool PowerSupply::watch() {
    // Naming the service pins the sender to UPower, also when it starts later.
    return m_bus.isConnected() &&
           m_bus.connect(service, path, properties, QStringLiteral("PropertiesChanged"), this,
                         SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

bool PowerSupply::onACPower() const {
    if (m_bus.isConnected()) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("Get"));
        get << service << onBattery;
        const QDBusMessage reply = m_bus.call(get, QDBus::Block, callTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
            if (value.typeId() == QMetaType::Bool) {
                return !value.toBool();
            }
        }
    }
    return onACPowerFromFolder(m_folder);
}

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
    if (interface == service && (values.contains(onBattery) || invalidated.contains(onBattery))) {
        emit changed();
    }
}

} // namespace skelvane

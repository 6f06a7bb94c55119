#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <string>

namespace skelvane {

// Whether the machine runs on mains power: UPower's OnBattery on the system bus, or, when UPower
// does not answer, the kernel's power-supply class. No information at all counts as mains, so a
// desktop without a battery is always on mains.
class PowerSupply final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* defaultFolder = "/sys/class/power_supply";

    explicit PowerSupply(QDBusConnection systemBus = QDBusConnection::systemBus(),
                         std::string folder = defaultFolder, QObject* parent = nullptr);

    bool onACPower() const;
    // Starts following UPower's OnBattery changes; false when the bus cannot deliver them.
    bool watch();

    // The answer of the power-supply folder alone: on mains when a "Mains" supply is online, or
    // when no system battery is discharging.
    static bool onACPowerFromFolder(const std::string& folder);

signals:
    void changed();

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& values,
                           const QStringList& invalidated);

private:
    QDBusConnection m_bus;
    std::string m_folder;
};

} // namespace skelvane

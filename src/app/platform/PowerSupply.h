#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class QDBusPendingCallWatcher;

namespace skelvane {

// Whether the machine runs on mains power: UPower's OnBattery on the system bus, or, while UPower
// has not answered, the kernel's power-supply class. No information at all counts as mains, so
// a desktop without a battery is always on mains. UPower is asked asynchronously, so a slow or
// hung UPower never holds up the main thread.
class PowerSupply final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* defaultFolder = "/sys/class/power_supply";
    // The kernel announces power-supply changes only as uevents; reading the few small files of
    // the folder this often is simpler and as good for a switch between battery and mains.
    static constexpr std::chrono::milliseconds defaultRereadInterval{60000};

    explicit PowerSupply(QDBusConnection systemBus = QDBusConnection::systemBus(),
                         std::string folder = defaultFolder,
                         std::chrono::milliseconds rereadInterval = defaultRereadInterval,
                         QObject* parent = nullptr);
    ~PowerSupply() override;

    bool onACPower() const;
    // Starts following UPower's OnBattery and the power-supply folder, and asks UPower at once.
    void watch();

    // The answer of the power-supply folder alone: on mains when a "Mains" supply is online, or
    // when no system battery is discharging.
    static bool onACPowerFromFolder(const std::string& folder);

Q_SIGNALS:
    // onACPower() changed.
    void changed();

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& values,
                           const QStringList& invalidated);

private:
    void askUPower();
    void upowerAnswered(QDBusPendingCallWatcher* watcher);
    void settle();

    QDBusConnection m_bus;
    std::string m_folder;
    QTimer m_reread;
    std::optional<bool> m_onBattery; // UPower's last answer; absent while it has given none
    bool m_reported = true;
    std::unique_ptr<QDBusPendingCallWatcher> m_asking;
};

} // namespace skelvane

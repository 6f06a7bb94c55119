#pragma once

#include "platform/IdleInhibitor.h"
#include "platform/PowerSupply.h"

#include <QObject>

#include <functional>
#include <string>

namespace skelvane {

// Keeps the machine from suspending while idle, so that logging goes on, but only while the user
// asks for it (keepAwakeOnPower) and the machine runs on mains power. The display may still
// sleep. Follows power changes by itself; the settings window calls update() after the switch
// is flipped. The block is asked for asynchronously: holding() turns true when it is granted.
class KeepAwake final : public QObject {
    Q_OBJECT

public:
    // Read anew on every update().
    using Setting = std::function<bool()>;

    explicit KeepAwake(Setting keepAwakeOnPower,
                       QDBusConnection sessionBus = QDBusConnection::sessionBus(),
                       QDBusConnection systemBus = QDBusConnection::systemBus(),
                       std::string powerSupplyFolder = PowerSupply::defaultFolder,
                       QObject* parent = nullptr);

    // Follows power changes and brings the block in line with the current state; does nothing
    // once it follows them.
    void start();
    // Asks for the block with the setting on and on mains power, releases it otherwise.
    void update();

    bool holding() const { return m_inhibitor.held(); }
    // The block is wanted but the last attempt to take it failed; false again once it is taken
    // or no longer wanted.
    bool refused() const { return m_refused; }
    bool onACPower() const { return m_power.onACPower(); }

Q_SIGNALS:
    // refused() changed.
    void refusedChanged();

private:
    void answered(bool held);
    void setRefused(bool refused);

    Setting m_setting;
    PowerSupply m_power;
    IdleInhibitor m_inhibitor;
    bool m_watching = false;
    bool m_refused = false;
};

} // namespace skelvane

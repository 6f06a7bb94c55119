/*
 * Decides whether the idle block should be held and drives the inhibitor to match. A power change
 * or an outside call leads to update(), which weighs the setting against mains power and takes or
 * releases the block. The outcome of a take arrives later in answered(), which logs it and records
 * whether it was refused. start() begins watching the power supply, then makes the first decision.
 */
#include "platform/KeepAwake.h"

#include "debug/Log.h"

namespace skelvane {

namespace {

const QString reason = QStringLiteral("Skelvane is logging your internet connection");

} // namespace

KeepAwake::KeepAwake(Setting keepAwakeOnPower, QDBusConnection sessionBus,
                     QDBusConnection systemBus, std::string powerSupplyFolder, QObject* parent)
    : QObject(parent), m_setting(std::move(keepAwakeOnPower)),
      m_power(systemBus, std::move(powerSupplyFolder), PowerSupply::defaultRereadInterval, this),
      m_inhibitor(std::move(sessionBus), std::move(systemBus), this) {
    connect(&m_power, &PowerSupply::changed, this, &KeepAwake::update);
    connect(&m_inhibitor, &IdleInhibitor::answered, this, &KeepAwake::answered);
}

void KeepAwake::start() {
    if (m_watching) {
        return;
    }
    m_power.watch();
    m_watching = true;
    update();
}

void KeepAwake::update() {
    if (m_setting() && onACPower()) {
        // After a failed attempt neither is true, so the next power change or call of update()
        // tries again.
        if (!holding() && !m_inhibitor.taking()) {
            m_inhibitor.take(reason);
        }
        return;
    }
    setRefused(false);
    if (holding()) {
        m_inhibitor.release();
        Log::debug([] { return std::string("keep awake: released"); });
    } else {
        // An answer still on its way is released on arrival.
        m_inhibitor.release();
    }
}

void KeepAwake::answered(bool held) {
    Log::debug([&] {
        return std::string("keep awake: ") + (held ? "holding" : "could not take") +
               " the assertion";
    });
    setRefused(!held);
}

void KeepAwake::setRefused(bool refused) {
    if (refused != m_refused) {
        m_refused = refused;
        Q_EMIT refusedChanged();
    }
}

} // namespace skelvane

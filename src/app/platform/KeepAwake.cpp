#include "platform/KeepAwake.h"

#include "debug/Log.h"

namespace skelvane {

namespace {

const QString reason = QStringLiteral("Skelvane is logging your internet connection");

} // namespace

KeepAwake::KeepAwake(Setting keepAwakeOnPower, QDBusConnection sessionBus,
                     QDBusConnection systemBus, std::string powerSupplyFolder, QObject* parent)
    : QObject(parent), m_setting(std::move(keepAwakeOnPower)),
      m_power(systemBus, std::move(powerSupplyFolder)),
      m_inhibitor(std::move(sessionBus), std::move(systemBus)) {
    connect(&m_power, &PowerSupply::changed, this, &KeepAwake::update);
}

void KeepAwake::start() {
    if (m_watching) {
        return;
    }
    m_watching = m_power.watch();
    update();
}

void KeepAwake::update() {
    if (m_setting() && onACPower()) {
        if (holding()) {
            return;
        }
        const bool taken = m_inhibitor.take(reason);
        Log::debug([&] {
            return std::string("keep awake: ") + (taken ? "holding" : "could not take") +
                   " the assertion";
        });
    } else if (holding()) {
        m_inhibitor.release();
        Log::debug([] { return std::string("keep awake: released"); });
    }
}

} // namespace skelvane

/*
 * Mirrors the speed-test runner for QML without keeping any test state: each getter asks the
 * runner afresh, and three runner signals are folded into the one changed() that makes QML read
 * the properties again.
 */
#include "settingswindow/SpeedTestRow.h"

#include "settings/SettingsTexts.h"
#include "speedtest/SpeedTestRunner.h"

namespace skelvane {

SpeedTestRow::SpeedTestRow(SpeedTestRunner& runner, Clock clock, std::string timeZone,
                           QObject* parent)
    : QObject(parent), m_runner(runner), m_clock(std::move(clock)),
      m_timeZone(std::move(timeZone)) {
    connect(&m_runner, &SpeedTestRunner::runningChanged, this, &SpeedTestRow::changed);
    connect(&m_runner, &SpeedTestRunner::latestChanged, this, &SpeedTestRow::changed);
    connect(&m_runner, &SpeedTestRunner::messageChanged, this, &SpeedTestRow::changed);
}

bool SpeedTestRow::running() const {
    return m_runner.running();
}

QString SpeedTestRow::latestTitle() const {
    return QString::fromStdString(
        SettingsTexts::latestTitle(m_runner.latest(), m_clock(), m_timeZone));
}

QString SpeedTestRow::message() const {
    const auto& message = m_runner.message();
    // A message left in the runner is held back while a test runs, and runningChanged makes QML
    // ask again.
    return message && !m_runner.running() ? QString::fromStdString(*message) : QString();
}

void SpeedTestRow::runNow() {
    m_runner.run(false);
}

} // namespace skelvane

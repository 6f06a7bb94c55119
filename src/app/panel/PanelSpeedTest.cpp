/*
 * Supplies the speed-test row by gathering the runner's state and the plan's minimum into one
 * input, from which SpeedTestLine makes the text and the below-minimum mark. The runner's three
 * signals are merged into `changed`, so QML reads the whole row again whichever of them fires.
 * Nothing is cached between reads.
 */
#include "panel/PanelSpeedTest.h"

#include "panel/PanelModel.h"
#include "panel/SpeedTestLine.h"
#include "speedtest/SpeedTestRunner.h"

namespace skelvane {

namespace {

// The fields are filled by position: running, message, latest result, minimum. Without a runner
// the first three say "idle, nothing to tell", and the minimum is still passed on.
SpeedTestLine::Input input(const SpeedTestRunner* runner, double minimum) {
    if (!runner) {
        return {false, std::nullopt, std::nullopt, minimum};
    }
    return {runner->running(), runner->message(), runner->latest(), minimum};
}

} // namespace

PanelSpeedTest::PanelSpeedTest(const PanelModel& model, SpeedTestRunner* runner,
                               std::function<double()> minimumDownloadMbps, QObject* parent)
    : QObject(parent), m_model(model), m_runner(runner),
      m_minimumDownloadMbps(std::move(minimumDownloadMbps)) {
    if (runner) {
        connect(runner, &SpeedTestRunner::runningChanged, this, &PanelSpeedTest::changed);
        connect(runner, &SpeedTestRunner::latestChanged, this, &PanelSpeedTest::changed);
        connect(runner, &SpeedTestRunner::messageChanged, this, &PanelSpeedTest::changed);
    }
}

bool PanelSpeedTest::running() const {
    return m_runner && m_runner->running();
}

// The QPointer turns null when the runner is destroyed, so a later read gives the row of a test
// that never ran instead of following a dangling pointer.
QString PanelSpeedTest::detail() const {
    return QString::fromStdString(SpeedTestLine::detail(input(m_runner, m_minimumDownloadMbps()),
                                                        m_model.now(), m_model.calendar()));
}

bool PanelSpeedTest::belowMinimum() const {
    return SpeedTestLine::belowMinimum(input(m_runner, m_minimumDownloadMbps()));
}

QString PanelSpeedTest::runToolTip() {
    return QStringLiteral(
        "Tests use the speed-test tool and some data; checks pause for about 20 seconds.");
}

} // namespace skelvane

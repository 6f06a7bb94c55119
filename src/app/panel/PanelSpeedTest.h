#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace skelvane {

class PanelModel;
class SpeedTestRunner;

// The overview's speed-test row for QML: what the runner is doing or its latest result, marked
// when the download is below the plan's minimum (read anew on every evaluation), and its "Run"
// button. `changed` fires whenever the runner publishes.
class PanelSpeedTest final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel overview")

    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool belowMinimum READ belowMinimum NOTIFY changed)
    Q_PROPERTY(QString runToolTip READ runToolTip CONSTANT)

public:
    // `runner` may be null: a row that never ran. `run` is the panel's action for "Run".
    PanelSpeedTest(const PanelModel& model, SpeedTestRunner* runner,
                   std::function<double()> minimumDownloadMbps, std::function<void()> run,
                   QObject* parent = nullptr);

    bool running() const;
    QString detail() const;
    bool belowMinimum() const;
    static QString runToolTip();

    Q_INVOKABLE void run() const;

Q_SIGNALS:
    void changed();

private:
    const PanelModel& m_model;
    QPointer<SpeedTestRunner> m_runner;
    std::function<double()> m_minimumDownloadMbps;
    std::function<void()> m_run;
};

} // namespace skelvane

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
// button, which asks by signal. `changed` fires whenever the runner publishes.
class PanelSpeedTest final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel overview")

    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool belowMinimum READ belowMinimum NOTIFY changed)
    Q_PROPERTY(QString runToolTip READ runToolTip CONSTANT)

public:
    // `runner` may be null: a row that never ran.
    PanelSpeedTest(const PanelModel& model, SpeedTestRunner* runner,
                   std::function<double()> minimumDownloadMbps, QObject* parent = nullptr);

    bool running() const;
    QString detail() const;
    bool belowMinimum() const;
    static QString runToolTip();

    Q_INVOKABLE void run() { Q_EMIT runRequested(); }

Q_SIGNALS:
    void changed();
    // "Run": a test at the user's request.
    void runRequested();

private:
    const PanelModel& m_model;
    QPointer<SpeedTestRunner> m_runner;
    std::function<double()> m_minimumDownloadMbps;
};

} // namespace skelvane

#pragma once

#include "model/Instant.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>

namespace skelvane {

class SpeedTestRunner;

// The Speed test tab's run-now row over the speed-test runner, followed live.
class SpeedTestRow final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")

    Q_PROPERTY(bool running READ running NOTIFY changed)
    // "No test yet" or "Last: 48.2 Mbps down, Today 09:30".
    Q_PROPERTY(QString latestTitle READ latestTitle NOTIFY changed)
    // The runner's message while no test runs; empty when there is none to show.
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    using Clock = std::function<Instant()>;

    // `timeZone` is the IANA zone the time of the latest test is told in.
    SpeedTestRow(SpeedTestRunner& runner, Clock clock, std::string timeZone,
                 QObject* parent = nullptr);

    bool running() const;
    QString latestTitle() const;
    QString message() const;

    // A test the user asked for.
    Q_INVOKABLE void runNow();

Q_SIGNALS:
    void changed();

private:
    SpeedTestRunner& m_runner;
    Clock m_clock;
    std::string m_timeZone;
};

} // namespace skelvane

#pragma once

#include "copies/AppCopy.h"
#include "debug/AppEnvironment.h"
#include "model/PingStats.h"
#include "monitor/MonitorEngine.h"
#include "speedtest/SpeedTestRunner.h"
#include "store/LogWriter.h"

#include <QDBusConnection>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

class CycleProbing;

// Everything the tray program reads from, waits on and talks to, built once by the entry point
// (`live`) and handed to the delegate, which only assembles features from it. Tests hand fakes.
struct AppServices {
    AppEnvironment environment;
    MonitorEngine::Clock clock; // the wall clock
    QDBusConnection sessionBus{QString()};
    QDBusConnection systemBus{QString()};
    std::string powerSupplyFolder;

    // Handed to the engine and the speed-test runner once, at launch.
    MonitorEngine::Services monitor;
    SpeedTestRunner::Services speedTest;

    // A prober over the internet targets; made anew whenever the targets change.
    std::function<std::shared_ptr<CycleProbing>(std::vector<std::string> targets)> prober;
    // A public-network lookup; made when the setting is switched on.
    std::function<MonitorEngine::NetworkLookup()> networkLookup;
    // Whether the kernel refuses this user unprivileged ICMP sockets.
    std::function<bool()> icmpAccessRefused;
    // The router now, pinged once at launch off the main thread.
    std::function<std::optional<std::string>()> routerAddress;
    std::function<PingStats(const std::string& router)> pingRouter;
    // Other copies of the program that could take this one's place (blocking: reads files).
    std::function<std::vector<AppCopy>()> otherCopies;
    // How long the log's writes may go unanswered before the tray says the disk does not answer.
    std::chrono::milliseconds logHangLimit = LogWriter::hangLimit;

    // The real ones, for the folders and switches of `environment`.
    static AppServices live(AppEnvironment environment);
};

} // namespace skelvane

#include "cli/CommandLineActions.h"
#include "cli/LaunchOptions.h"
#include "debug/AppEnvironment.h"
#include "debug/Log.h"
#include "settings/AppSettings.h"

#include "platform/SessionBusAddress.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QQuickWindow>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

using namespace skelvane;

// The tray program: one copy per user, quitting on the menu, SIGTERM, SIGINT or SIGHUP alike.
int runTrayProgram(char* programName, const LaunchOptions& options, AppSettings& settings,
                   const AppEnvironment& environment) {
    // Wayland gives no global window positions, which the panel and the toasts need.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        if (std::getenv("DISPLAY") == nullptr) {
            std::cerr << "skelvane: no display to show the tray icon on\n";
            return 1;
        }
        ::setenv("QT_QPA_PLATFORM", "xcb", 0);
    }
    // Only the program's name: the arguments are ours, and Qt would act on its own options
    // among them (-platform, -display, -style, ...).
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    // The software scene graph for every view, chosen before the first one: small windows draw
    // fast enough on the CPU, and an OpenGL context would cost the tray program tens of
    // megabytes for as long as it runs.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Skelvane"));
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<SingleInstance> instance;
    try {
        instance = std::make_unique<SingleInstance>(SingleInstance::socketPath(environment.paths));
        if (!instance->tryBecomePrimary()) {
            std::cerr << "skelvane: already running\n";
            return 0;
        }
    } catch (const std::exception& error) {
        std::cerr << "skelvane: " << error.what() << '\n';
        return 1;
    }

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app,
                     [] { QCoreApplication::quit(); });

    AppDelegate delegate(options, settings, AppServices::live(environment));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    using namespace skelvane;
    SessionBusAddress::preventAutolaunch();

    const AppEnvironment environment = AppEnvironment::read();
    // Command-line actions log as SKELVANE_LOG says; the tray run as its options say.
    Log::setEnabled(environment.debug.logRequested);

    // A damaged settings file is reported on standard error, or in the tray program's debug log.
    bool trayProgram = false;
    SettingsStore store(environment.paths.settingsFolder(),
                        [&trayProgram](const std::string& line) {
                            if (trayProgram) {
                                Log::debug([&] { return line; });
                            } else {
                                std::cerr << line << '\n';
                            }
                        });
    AppSettings settings(store);
    settings.registerDefaults();

    const auto parsed = LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc),
                                             LaunchOptions::fromEnvironment(environment.debug));
    std::cout << parsed.output << std::flush;
    std::cerr << parsed.error << std::flush;

    switch (parsed.outcome) {
    case ParsedCommandLine::Outcome::endEarly:
        return 0;
    case ParsedCommandLine::Outcome::runActions: {
        CommandOutput output(std::cout, std::cerr);
        return CommandLineActions(settings, output, environment).run(parsed.actions);
    }
    case ParsedCommandLine::Outcome::launch:
        Log::setEnabled(parsed.options.debugLogging);
        trayProgram = true;
        return runTrayProgram(argv[0], parsed.options, settings, environment);
    }
    return 1;
}

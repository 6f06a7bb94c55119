#include "cli/CommandLineActions.h"
#include "cli/LaunchOptions.h"
#include "debug/AppEnvironment.h"
#include "debug/Log.h"
#include "settings/AppSettings.h"

#include "platform/SessionBusAddress.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"
#include "urlcommands/URLCommand.h"
#include "urlcommands/URLMessage.h"

#include <QApplication>
#include <QQuickWindow>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

using namespace skelvane;

// The tray program: one copy per user, quitting on the menu, SIGTERM, SIGINT or SIGHUP alike.
// URLs given on the command line go to the copy that runs, or are carried out by this one at
// the end of its launch.
int runTrayProgram(char* programName, const LaunchOptions& options, AppSettings& settings,
                   const AppEnvironment& environment, const std::vector<std::string>& urls) {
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
            if (urls.empty()) {
                std::cerr << "skelvane: already running\n";
                // The user asked for the program: the running copy shows its panel.
                if (!instance->send(
                        QByteArray::fromStdString(std::string(URLMessage::showPanel)))) {
                    if (instance->sendUnanswered()) {
                        std::cerr << "skelvane: " << instance->sendError()
                                  << "; it may still show its panel\n";
                    } else {
                        std::cerr << "skelvane: could not ask the running copy to show its panel: "
                                  << instance->sendError() << '\n';
                    }
                    return 1;
                }
                return 0;
            }
            if (!instance->send(QByteArray::fromStdString(URLMessage::encode(urls)))) {
                // Unanswered is not refused: the running copy may carry the URLs out when it
                // wakes, and sending them again could carry them out twice.
                if (instance->sendUnanswered()) {
                    std::cerr << "skelvane: " << instance->sendError()
                              << "; the URLs may still be carried out\n";
                } else {
                    std::cerr << "skelvane: could not pass the URLs to the running copy: "
                              << instance->sendError() << '\n';
                }
                return 1;
            }
            return 0;
        }
    } catch (const std::exception& error) {
        std::cerr << "skelvane: " << error.what() << '\n';
        return 1;
    }

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app,
                     [] { QCoreApplication::quit(); });

    MainMenu menu;
    QObject::connect(&menu, &MainMenu::quitRequested, &app, &QCoreApplication::quit);
    app.installEventFilter(&menu);

    AppDelegate delegate(options, settings, AppServices::live(environment));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    // Only this user's processes reach the socket; what they send is checked as any URL is.
    QObject::connect(
        instance.get(), &SingleInstance::messageReceived, &delegate,
        [&delegate](const QByteArray& message) {
            if (message.toStdString() == URLMessage::showPanel) {
                delegate.showPanel();
            } else if (const auto received = URLMessage::decode(message.toStdString())) {
                delegate.openURLs(*received);
            } else {
                Log::debug([] { return std::string("url message ignored: not a list"); });
            }
        });
    if (!urls.empty()) {
        delegate.openURLs(urls);
    }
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

    // The desktop starts "skelvane <url>" for the program's URLs; they only go with a tray run,
    // and with other options the parser says what it makes of them.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::vector<std::string> urls;
    std::vector<std::string> options;
    for (const std::string& argument : arguments) {
        (URLCommand::isOurs(argument) ? urls : options).push_back(argument);
    }
    auto parsed = LaunchOptions::parse(options, LaunchOptions::fromEnvironment(environment.debug));
    if (parsed.outcome != ParsedCommandLine::Outcome::launch && !urls.empty()) {
        parsed = LaunchOptions::parse(arguments, LaunchOptions::fromEnvironment(environment.debug));
        urls.clear();
    }
    std::cout << parsed.output << std::flush;
    std::cerr << parsed.error << std::flush;

    switch (parsed.outcome) {
    case ParsedCommandLine::Outcome::endEarly:
        return parsed.status;
    case ParsedCommandLine::Outcome::runActions: {
        CommandOutput output(std::cout, std::cerr);
        return CommandLineActions(settings, output, environment).run(parsed.actions);
    }
    case ParsedCommandLine::Outcome::launch:
        Log::setEnabled(parsed.options.debugLogging);
        trayProgram = true;
        return runTrayProgram(argv[0], parsed.options, settings, environment, urls);
    }
    return 1;
}

// Quits as the tray program does (the log writer's quit on aboutToQuit, waiting for the log's
// reader too) while an export reads a log whose disk has stopped answering. The log's folder is
// the one argument. Status 1 when quit gave the read up at its limit; 0 when it ended otherwise.
#include "DiskShim.h"
#include "FakeSaveChooser.h"
#include "debug/Log.h"
#include "report/ReportExportController.h"
#include "settings/AppSettings.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    using namespace skelvane;
    using namespace std::chrono_literals;
    if (argc != 2) {
        std::cerr << "usage: report_export_quit <folder>\n";
        return 2;
    }
    QApplication app(argc, argv);
    Log::setEnabled(true);
    const std::filesystem::path folder = argv[1];
    DiskShim disk(60s);
    LogStore store(folder / "log.sqlite");
    store.record({1'770'112'800, false, std::nullopt, {}, true, std::nullopt, {}}, CycleState::ok);
    LogWriter writer(store);
    LogReader reader(store);
    SettingsStore settingsStore((folder / "Skelvane").string(), nullptr);
    AppSettings settings(settingsStore, [] { return std::optional<std::string>("GB"); });
    settings.registerDefaults();
    test::FakeSaveChooser chooser;
    PDFPrinting printing;
    printing.printer = "/bin/false"; // never handed its page here
    ReportExportController exporter(
        reader, settings, chooser,
        {[] { return 1'773'154'800.0; }, [] { return std::string("Europe/London"); }, printing});

    disk.stall(DiskShim::Stalling::everything);
    exporter.exportForDebug(folder / "r.pdf");
    if (!disk.waitForAHeldSync(10s)) {
        return 3; // the export did not read the log
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        writer.quit({{[&reader](std::chrono::milliseconds left) { return reader.finish(left); },
                      "log reader: a read not answered at quit"}});
    });
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    std::cout << "quitting" << std::endl;
    return QApplication::exec();
}

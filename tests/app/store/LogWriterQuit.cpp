// Quits as the tray program does (the log writer's quit on aboutToQuit) while a write of the log
// hangs on the disk, with a unit queued behind it. The log's folder is the one argument.
// Status 1 and a debug line when it gave the rows up; 0 when everything was written.
#include "DiskShim.h"
#include "SampleUnits.h"
#include "debug/Log.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    using namespace skelvane;
    using namespace std::chrono_literals;
    if (argc != 2) {
        std::cerr << "usage: log_writer_quit <folder>\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    Log::setEnabled(true);
    DiskShim disk(60s);
    LogStore store(std::filesystem::path(argv[1]) / "log.sqlite");
    LogWriter writer(store);
    writer.post(sampleAt(1));
    if (!writer.finish(5s)) {
        return 3;
    }
    disk.stall();
    writer.post(sampleAt(2));
    if (!disk.waitForAHeldSync(10s)) {
        return 4;
    }
    writer.post(sampleAt(3));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&writer] { writer.quit(); });
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    std::cout << "quitting" << std::endl;
    return QCoreApplication::exec();
}

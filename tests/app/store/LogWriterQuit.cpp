// Quits as the tray program does (the log writer's quit on aboutToQuit) while a write of the log
// hangs on the disk, with a unit queued behind it; or, given "held" after the log's folder,
// while another connection holds the log's write lock, so that the last two units wait in
// memory. Status 1 and a debug line when it gave the rows up; 0 when everything was written.
#include "DiskShim.h"
#include "SampleUnits.h"
#include "debug/Log.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "store/SqliteDatabase.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    using namespace skelvane;
    using namespace std::chrono_literals;
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: log_writer_quit <folder> [held]\n";
        return 2;
    }
    const bool held = argc == 3 && std::string(argv[2]) == "held";
    QCoreApplication app(argc, argv);
    Log::setEnabled(true);
    DiskShim disk(60s);
    const std::filesystem::path log = std::filesystem::path(argv[1]) / "log.sqlite";
    LogStore store(log);
    LogWriter writer(store);
    writer.post(sampleAt(1));
    if (!writer.finish(5s)) {
        return 3;
    }
    std::optional<SqliteDatabase> holder;
    if (held) {
        holder = SqliteDatabase::openFile(log.string());
        holder->execute("BEGIN IMMEDIATE");
        writer.post(sampleAt(2));
    } else {
        disk.stall();
        writer.post(sampleAt(2));
        if (!disk.waitForAHeldSync(10s)) {
            return 4;
        }
    }
    writer.post(sampleAt(3));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&writer] { writer.quit(); });
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    std::cout << "quitting" << std::endl;
    return QCoreApplication::exec();
}

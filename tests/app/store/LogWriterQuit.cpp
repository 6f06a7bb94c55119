// Quits as the tray program does (the log writer's quit on aboutToQuit, waiting for the other
// parts too), with the parts named after the log's folder held up:
// - "stalled": a write of the log hangs on the disk, with a unit queued behind it;
// - "held": another connection holds the log's write lock, so that the last two units wait in
//   memory;
// - "reads": a read of the log never ends;
// - "settings": a change of the settings is never written.
// Says "quitting" as it quits. Status 1 and a debug line for each part given up; 0 when
// everything was written.
#include "DiskShim.h"
#include "SampleUnits.h"
#include "debug/Log.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "store/SqliteDatabase.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace skelvane;
    using namespace std::chrono_literals;
    const std::set<std::string> known{"stalled", "held", "reads", "settings"};
    std::set<std::string> parts;
    for (int i = 2; i < argc; ++i) {
        parts.insert(argv[i]);
    }
    if (argc < 2 || !std::includes(known.begin(), known.end(), parts.begin(), parts.end()) ||
        (parts.contains("stalled") && parts.contains("held"))) {
        std::cerr << "usage: log_writer_quit <folder> [stalled|held] [reads] [settings]\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    Log::setEnabled(true);
    DiskShim disk(60s);
    const std::filesystem::path log = std::filesystem::path(argv[1]) / "log.sqlite";
    LogStore store(log);
    LogWriter writer(store);
    LogReader reader(store);
    writer.post(sampleAt(1));
    if (!writer.finish(5s)) {
        return 3;
    }
    std::optional<SqliteDatabase> holder;
    if (parts.contains("held")) {
        holder = SqliteDatabase::openFile(log.string());
        holder->execute("BEGIN IMMEDIATE");
        writer.post(sampleAt(2));
    } else if (parts.contains("stalled")) {
        disk.stall();
        writer.post(sampleAt(2));
        if (!disk.waitForAHeldSync(10s)) {
            return 4;
        }
    } else {
        writer.post(sampleAt(2));
    }
    writer.post(sampleAt(3));

    // Never set: what waits for it is held until the process ends.
    std::promise<void> never;
    const std::shared_future<void> held = never.get_future().share();
    if (parts.contains("reads")) {
        reader.ask(
            [held](const LogStore&) {
                held.wait();
                return 0;
            },
            [](int) {});
    }
    const bool settingsHeld = parts.contains("settings");
    const std::vector<LogWriter::QuitPart> others{
        {[&reader](std::chrono::milliseconds left) { return reader.finish(left); },
         "log reader: a read not answered at quit"},
        {[held, settingsHeld](std::chrono::milliseconds left) {
             return !settingsHeld || held.wait_for(left) == std::future_status::ready;
         },
         "settings: a change not written at quit"}};
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] { writer.quit(others); });
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    std::cout << "quitting" << std::endl;
    return QCoreApplication::exec();
}

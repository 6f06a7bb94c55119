// Speed figures of the log store on a realistic log: 30 days of samples at the 10-second
// interval plus 60 older days already rolled up, with incidents, spans, blips, events, speed tests
// and contexts; and the panel model's refreshes over that log. Usage: store_bench [folder]
// (default: a new folder under the temporary folder, removed at the end).

#include "BenchSupport.h"
#include "EngineRig.h"
#include "panel/PanelModel.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace skelvane;
using namespace skelvane::bench;

namespace {

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(p / 100 * static_cast<double>(values.size()));
    return values[std::min(rank, values.size() - 1)];
}

// Bytes of the samples table and its index.
double samplesBytes(const std::filesystem::path& path) {
    SqliteDatabase db = SqliteDatabase::openFile(path.string());
    return std::stod(db.queryText("SELECT SUM(pgsize) FROM dbstat "
                                  "WHERE name IN ('samples', 'samples_on_time')"));
}

CycleSample cycleSample(Instant t) {
    return CycleSample{t,
                       true,
                       PingStats{3, 3, {2.1, 2.4, 2.2}},
                       {{"1.1.1.1", {3, 3, {18, 19, 18.5}}},
                        {"8.8.8.8", {3, 3, {21, 20, 22}}},
                        {"9.9.9.9", {3, 3, {25, 24, 26}}}},
                       std::nullopt,
                       DNSProbe{true, true, 4.0},
                       std::nullopt};
}

void cycleWrites(LogStore& store) {
    const auto span = store.beginSpan(now);
    Incident open{IncidentKind::outage, now,          now,
                  std::nullopt,         std::nullopt, {{CycleState::ispDown, 1}}};
    const auto id = store.insert(open);
    std::vector<double> times;
    for (int i = 1; i <= 2000; ++i) {
        const Instant t = now + i * 2;
        const auto start = Clock::now();
        store.record(cycleSample(t), CycleState::ispDown);
        store.extendSpan(span, t);
        open.lastFailing = t;
        open.stateCounts[CycleState::ispDown] = i + 1;
        store.update(id, open);
        times.push_back(msSince(start));
    }
    std::printf("one cycle's writes (sample, span, incident), 2000 cycles:\n"
                "  median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                percentile(times, 50), percentile(times, 99), percentile(times, 100));
}

// Bytes this process has caused to be written to disk so far.
long writeBytes() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value) {
        if (key == "write_bytes:") {
            return value;
        }
    }
    return 0;
}

// Disk bytes per cycle of the engine on a new log beside the bench log, online (every answer at
// the 10-second interval) and during an outage (2-second cycles with the incident open). Each
// figure covers enough cycles to include the write-ahead log's checkpoints.
void diskBytesPerCycle(const std::filesystem::path& folder) {
    const auto path = folder / "cycles.sqlite";
    LogStore store(path);
    EngineRig rig;
    rig.now = now;
    rig.prober->make = [&rig](Instant t) { return rig.failing ? providerDown(t) : cycleSample(t); };
    const auto engine = rig.makeEngine(store);
    engine->start();
    const auto perCycle = [&rig](int cycles) {
        const long before = writeBytes();
        for (int i = 0; i < cycles; ++i) {
            rig.turn();
        }
        return static_cast<double>(writeBytes() - before) / cycles / 1024;
    };
    perCycle(50); // the first rows of each table
    const double online = perCycle(3000);
    rig.failing = true;
    perCycle(10); // the outage opens
    const double outage = perCycle(3000);
    engine->stop();
    std::printf("disk writes per cycle (write_bytes): online %.1f KiB, outage %.1f KiB\n", online,
                outage);
}

void panelReads(LogStore& store) {
    const TimeSpan today(now, now + day);
    const TimeSpan history(now - 29 * day, now + day);
    std::vector<double> refresh, todayOnly;
    std::size_t incidents = 0;
    for (int i = 0; i < 200; ++i) {
        auto start = Clock::now();
        store.spans(today);
        store.incidents(today);
        todayOnly.push_back(msSince(start));
        start = Clock::now();
        const auto all = store.incidents(history);
        store.spans(history);
        store.latestContext(now + day / 2 + 1);
        refresh.push_back(msSince(start));
        incidents = all.size();
    }
    std::printf("panel refresh (30-day incidents [%zu, last 50 shown], spans, latest context):\n"
                "  median %.3f ms, p99 %.3f ms; today's spans and incidents alone: median "
                "%.3f ms\n",
                incidents, percentile(refresh, 50), percentile(refresh, 99),
                percentile(todayOnly, 50));
}

// The panel's full refresh (three reads over 30 days, timeline, history, list) while it is shown,
// and the live status alone that each cycle costs while it is hidden.
void panelModel(LogStore& store) {
    const Instant noon = now + day / 2;
    EngineRig rig;
    rig.now = noon;
    rig.prober->make = [](Instant t) { return cycleSample(t); };
    const auto engine = rig.makeEngine(store);
    engine->start();
    // One cycle, so that the live status has figures; it schedules the next one in its place.
    rig.turn(-*rig.scheduler->delay); // at noon itself
    LogReader reader(store);
    PanelModel model(
        rig.writerFor(store), reader, engine.get(), ZonedCalendar("UTC"), [noon] { return noon; },
        [] { return std::vector<AppCopy>{}; });

    std::vector<double> full, live;
    for (int i = 0; i < 100; ++i) {
        const auto start = Clock::now();
        model.refresh();
        model.waitUntilCurrent(std::chrono::seconds(30));
        full.push_back(msSince(start));
    }
    for (int i = 0; i < 10'000; ++i) {
        const auto start = Clock::now();
        model.refreshLive();
        live.push_back(msSince(start));
    }
    std::printf(
        "panel model: refresh() (%zu incidents listed, %zu slots, %zu days) median %.2f ms, "
        "p99 %.2f ms;\n  refreshLive() (\"%s\") median %.4f ms, p99 %.4f ms\n",
        model.incidents().size(), model.timeline().size(), model.heatmap().size(),
        percentile(full, 50), percentile(full, 99), model.status().headline.c_str(),
        percentile(live, 50), percentile(live, 99));
}

void reportRead(LogStore& store) {
    const TimeSpan period(now - 90 * day, now);
    std::vector<double> times;
    std::size_t rows = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        rows = store.samples(period).size() + store.incidents(period).size() +
               store.spans(period).size() + store.blips(period).size() +
               store.speedTests(period).size() + store.contexts(period).size() +
               store.events(period).size();
        times.push_back(msSince(start));
    }
    std::printf("90-day report period, every kind of row (%zu rows): median %.1f ms\n", rows,
                percentile(times, 50));
}

// A one-row read while the store writes the whole log anew at its path (its file was deleted):
// the panel's reads meanwhile.
void readsDuringMend(const std::filesystem::path& path) {
    LogStore store(path);
    std::filesystem::remove(path);
    std::atomic<bool> done = false;
    double mend = 0;
    std::thread writer([&] {
        const auto start = Clock::now();
        LogWrites unit;
        unit.events.push_back(MonitorEvent{now + 2 * day, MonitorEvent::Kind::launch, {}});
        store.submit(std::move(unit));
        mend = msSince(start);
        done = true;
    });
    std::vector<double> times;
    do {
        const auto start = Clock::now();
        store.events(TimeSpan(now, now + 1));
        times.push_back(msSince(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (!done);
    writer.join();
    std::printf("mend of the deleted log: %.0f ms; one-row events() read meanwhile (%zu reads): "
                "median %.2f ms, max %.1f ms\n",
                mend, times.size(), percentile(times, 50), percentile(times, 100));
}

void rollUpPass(LogStore& store) {
    // Start the peak afresh, so it measures the pass alone.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rssBefore = statusKB("VmRSS");
    std::atomic<bool> done = false;
    double longestWait = 0;
    // A cycle's write meanwhile waits at most for one chunk: the longest wait is the longest
    // time the pass held the store.
    std::thread cycles([&] {
        for (Instant t = now + day; !done; t += 10) {
            const auto start = Clock::now();
            store.record(cycleSample(t), CycleState::ok);
            longestWait = std::max(longestWait, msSince(start));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto start = Clock::now();
    const std::int64_t removed = store.rollUp(now);
    const double total = msSince(start);
    done = true;
    cycles.join();
    std::printf("roll-up of the %d oldest full days: %lld rows removed in %.0f ms "
                "(%.1f ms a day)\n  longest wait of a concurrent cycle write: %.1f ms; "
                "peak memory above the start: %ld KiB\n",
                fullDays, static_cast<long long>(removed), total, total / fullDays, longestWait,
                statusKB("VmHWM") - rssBefore);
}

} // namespace

int main(int argc, char** argv) {
    const bool own = argc < 2;
    std::filesystem::path folder;
    if (own) {
        folder = makeBenchFolder();
        if (folder.empty()) {
            std::perror("mkdtemp");
            return 1;
        }
    } else {
        folder = argv[1];
    }
    const auto path = folder / "bench.sqlite";
    std::filesystem::remove(path);
    int status = 0;
    try {
        { LogStore create(path); }
        auto start = Clock::now();
        fillBenchLog(path);
        std::printf("filled %s in %.1f s\n", path.c_str(), msSince(start) / 1000);
        const double before = samplesBytes(path);
        readsDuringMend(path);
        diskBytesPerCycle(folder);
        LogStore store(path);
        cycleWrites(store);
        panelReads(store);
        panelModel(store);
        reportRead(store);
        rollUpPass(store);
        const double rolledPerDay = samplesBytes(path) / (fullDays + rolledDays);
        const double fullPerDay = (before - rolledDays * rolledPerDay) / fullDays;
        std::printf("samples table and index per day: full %.0f KiB, rolled up %.0f KiB\n",
                    fullPerDay / 1024, rolledPerDay / 1024);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "store_bench: %s\n", error.what());
        status = 1;
    }
    if (own) {
        std::filesystem::remove_all(folder);
    }
    return status;
}

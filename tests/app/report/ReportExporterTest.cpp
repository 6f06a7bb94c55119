#include "report/ReportExporter.h"

#include "report/CSVWriter.h"
#include "report/ReportFiles.h"
#include "report/ReportLeftovers.h"

#include "RenameShim.h"
#include "ScopedEnvironment.h"
#include "TinyDisk.h"
#include "settings/AppSettings.h"
#include "store/LogStore.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

constexpr Instant start = 1'767'225'600; // 1 January 2026 00:00 UTC
const TimeSpan period(start, start + 86400);

class ReportExporterSettingsTest : public ::testing::Test {
protected:
    ReportExporterSettingsTest() { settings.registerDefaults(); }

    QTemporaryDir dir;
    SettingsStore store{dir.path().toStdString() + "/Skelvane", nullptr};
    AppSettings settings{store, [] { return std::optional<std::string>("GB"); }};
};

TEST_F(ReportExporterSettingsTest, TrimsThePlanNameOfHorizontalSpaceOnly) {
    struct Case {
        const char* name;
        const char* stored;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"unset", "", std::nullopt},
        {"only spaces and tabs", " \t \u00A0", std::nullopt},
        {"spaces around", "  Fibre 150  ", "Fibre 150"},
        {"line break kept", "Fibre 150\n", "Fibre 150\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.set("planName", c.stored);
        EXPECT_EQ(ReportExporter::currentSettings(settings, "UTC").planName, c.expected);
    }
}

TEST_F(ReportExporterSettingsTest, KeepsOnlyAMinimumAboveZero) {
    const std::pair<double, std::optional<double>> cases[] = {
        {0, std::nullopt}, {-5, std::nullopt}, {75.5, 75.5}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        store.set("minimumDownloadMbps", stored);
        EXPECT_EQ(ReportExporter::currentSettings(settings, "UTC").minimumDownloadMbps, expected);
    }
}

TEST_F(ReportExporterSettingsTest, TakesTheTypedSettingsAndTheGivenZone) {
    store.set("monitorInterval", 30);
    store.set("latencyThresholdMs", 200);
    store.set("internetTargets", "192.0.2.1, 198.51.100.2");
    store.set("ukNation", "scotland");
    const ReportSettings snapshot = ReportExporter::currentSettings(settings, "Europe/Paris");
    EXPECT_EQ(snapshot.ukNation, UKNation::scotland);
    EXPECT_EQ(snapshot.thresholds, settings.thresholds());
    EXPECT_EQ(snapshot.thresholds.latencyMs, 200);
    EXPECT_EQ(snapshot.rules, IncidentRules::standard());
    EXPECT_EQ(snapshot.cycleInterval, 30);
    EXPECT_EQ(snapshot.incidentInterval, 2);
    EXPECT_EQ(snapshot.settleAfterWake, 60);
    EXPECT_EQ(snapshot.settleAfterNetworkChange, 15);
    EXPECT_EQ(snapshot.internetTargets, (std::vector<std::string>{"192.0.2.1", "198.51.100.2"}));
    EXPECT_EQ(snapshot.timeZone, "Europe/Paris");
    store.set("ukNation", "none");
    EXPECT_EQ(ReportExporter::currentSettings(settings, "UTC").ukNation, std::nullopt);
}

NetworkContext context(Instant time, const char* ssid) {
    return NetworkContext{time, "wifi", "wlan0", std::string(ssid), "192.0.2.1", {}, {}, false};
}

TEST(ReportExporterTest, ReadsThePeriodWithTheContextAndEventsBeforeIt) {
    auto store = LogStore::inMemory();
    store->insert(context(start - 7200, "Old"));
    store->insert(context(start - 3600, "Home"));
    store->insert(context(start + 600, "Cafe"));
    store->insert(MonitorEvent{start - 90, MonitorEvent::Kind::sleep, {}});
    store->insert(MonitorEvent{start - 30, MonitorEvent::Kind::wake, {}});
    store->insert(MonitorEvent{period.end, MonitorEvent::Kind::quit, {}});
    store->insert(Blip{start + 60, start + 80, 2, CycleCategory::down});
    store->insert(StoredSpeedTest{start + 120, SpeedTestResult{9e7, 2e7, {}, {}, {}}});
    Incident outage{IncidentKind::outage, start + 3600,           start + 3700,
                    start + 3720,         IncidentEnd::recovered, {{CycleState::ispDown, 10}}};
    store->insert(outage);
    const std::int64_t span = store->beginSpan(start + 300);
    store->extendSpan(span, start + 4000);

    const ReportInput in = ReportExporter::input(*store, period, start + 90000);
    EXPECT_EQ(in.period, period);
    EXPECT_EQ(in.generatedAt, start + 90000);
    ASSERT_EQ(in.contexts.size(), 2u);
    EXPECT_EQ(in.contexts[0].ssid, "Home");
    EXPECT_EQ(in.contexts[1].ssid, "Cafe");
    ASSERT_EQ(in.events.size(), 1u);
    EXPECT_EQ(in.events[0].kind, MonitorEvent::Kind::wake);
    EXPECT_EQ(in.blips.size(), 1u);
    EXPECT_EQ(in.speedTests.size(), 1u);
    EXPECT_EQ(in.incidents.size(), 1u);
    EXPECT_EQ(in.spans, (std::vector<TimeSpan>{{start + 300, start + 4000}}));

    // The gap at the period's very start takes its reason from the wake read before it.
    const ReportSettings settings(std::nullopt, std::nullopt, std::nullopt, Thresholds::standard(),
                                  IncidentRules::standard(), 30, 2, 60, 15, {}, "UTC");
    const ReportModel model = ReportExporter::model(*store, period, settings, start + 90000);
    ASSERT_FALSE(model.coverage.listedGaps.empty());
    EXPECT_EQ(model.coverage.listedGaps[0].span, TimeSpan(start, start + 300));
    EXPECT_EQ(model.coverage.listedGaps[0].reason, ReportModel::GapReason::asleep);
    EXPECT_EQ(model.incidents.size(), 1u);
    EXPECT_EQ(model.networks.size(), 2u);
}

// A report is read at one moment: while the engine writes cycles (each a sample with the
// incident it opens, in one unit), every read finds each incident with its sample.
TEST(ReportExporterTest, ReadsTheLogAtOneMoment) {
    auto store = LogStore::inMemory();
    constexpr int cycles = 400;
    std::atomic<bool> written = false;
    std::thread engine([&] {
        for (int i = 0; i < cycles; ++i) {
            const Instant time = start + i * 10;
            LogWrites unit;
            unit.sample = LogWrites::Sample{
                CycleSample{time, false, std::nullopt, {}, true, std::nullopt, {}},
                CycleState::ispDown};
            unit.incidents.push_back({store->newKey(), Incident{IncidentKind::outage,
                                                                time,
                                                                time,
                                                                std::nullopt,
                                                                std::nullopt,
                                                                {{CycleState::ispDown, 1}}}});
            store->submit(std::move(unit));
        }
        written = true;
    });
    int mixed = 0, reads = 0;
    while (!written) {
        const ReportInput in = ReportExporter::input(*store, period, start + 90000);
        mixed += in.incidents.size() != in.samples.size();
        ++reads;
    }
    engine.join();
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    EXPECT_EQ(ReportExporter::input(*store, period, start + 90000).samples.size(),
              std::size_t(cycles));
}

TEST(ReportExporterTest, AddsNoContextWhenNoneWasRecordedBefore) {
    auto store = LogStore::inMemory();
    store->insert(context(start, "Home"));
    const ReportInput in = ReportExporter::input(*store, period, start);
    ASSERT_EQ(in.contexts.size(), 1u);
    EXPECT_EQ(in.contexts[0].time, start);
}

TEST(ReportExporterTest, TitlesThePeriodByTheDaysOfItsZone) {
    constexpr Instant jan8 = start + 7 * 86400;
    const struct {
        const char* name;
        TimeSpan period;
        const char* zone;
        const char* title;
    } cases[] = {
        {"a week to midnight", {start, jan8}, "UTC", "Skelvane report 1 Jan 2026 to 7 Jan 2026"},
        {"one second past midnight",
         {start, jan8 + 1},
         "UTC",
         "Skelvane report 1 Jan 2026 to 8 Jan 2026"},
        {"the zone's days, not UTC's",
         {start, jan8},
         "America/New_York",
         "Skelvane report 31 Dec 2025 to 7 Jan 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportExporter::title(c.period, c.zone), c.title);
    }
}

TEST(ReportExporterTest, NamesTheCSVFilesAfterThePDF) {
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"/r/Router log.pdf", {"/r/Router log incidents.csv", "/r/Router log hourly.csv"}},
        {"/r/a.b.pdf", {"/r/a.b incidents.csv", "/r/a.b hourly.csv"}},
    };
    for (const auto& [pdf, names] : cases) {
        SCOPED_TRACE(pdf);
        const auto [incidents, hourly] = ReportExporter::csvURLs(pdf);
        EXPECT_EQ(incidents, names.first);
        EXPECT_EQ(hourly, names.second);
    }
}

// The model of 30 days with a sample an hour and no incident, for the tests of the files written
// from it: its hourly file is some kilobytes, its incidents file a line.
ReportModel monthModel() {
    const auto store = LogStore::inMemory();
    for (int hour = 0; hour < 30 * 24; ++hour) {
        store->record(
            CycleSample{start + hour * 3600.0, false, std::nullopt, {}, true, std::nullopt, {}},
            CycleState::ok);
    }
    const ReportSettings settings(std::nullopt, std::nullopt, std::nullopt, Thresholds::standard(),
                                  IncidentRules::standard(), 30, 2, 60, 15, {}, "UTC");
    return ReportExporter::model(*store, TimeSpan(start, start + 30 * 86400), settings,
                                 start + 90000);
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> names(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Written files take their places only when committed, all together; the hourly file is not
// tried once the incidents file failed, and nothing of a failed attempt is left.
TEST(ReportExporterTest, TheCSVFilesTakeTheirPlacesTogetherOnCommit) {
    const ReportModel model = monthModel();
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    std::ofstream(folder / "i.csv") << "the earlier incidents";
    {
        ReportFiles files;
        ReportExporter::writeCSVs(model, folder / "i.csv", folder / "h.csv", files);
        EXPECT_EQ(contents(folder / "i.csv"), "the earlier incidents");
        EXPECT_FALSE(std::filesystem::exists(folder / "h.csv"));
        files.commit();
    }
    EXPECT_EQ(contents(folder / "i.csv"), CSVWriter::incidents(model));
    EXPECT_EQ(contents(folder / "h.csv"), CSVWriter::hourly(model));

    // Not committed: the earlier files stay, and the written ones go.
    std::ofstream(folder / "i.csv") << "the earlier incidents";
    {
        ReportFiles files;
        ReportExporter::writeCSVs(model, folder / "i.csv", folder / "h.csv", files);
    }
    EXPECT_EQ(contents(folder / "i.csv"), "the earlier incidents");
    EXPECT_EQ(names(folder), (std::vector<std::string>{"h.csv", "i.csv"}));

    ReportFiles files;
    try {
        ReportExporter::writeCSVs(model, folder / "missing" / "i.csv", folder / "h2.csv", files);
        ADD_FAILURE() << "no failure";
    } catch (const ReportFailure& failure) {
        EXPECT_EQ(failure.error(), std::nullopt);
        EXPECT_EQ(std::string(failure.what()), "could not write " +
                                                   (folder / "missing" / "i.csv").string() +
                                                   ": No such file or directory");
    }
    files.commit();
    EXPECT_EQ(names(folder), (std::vector<std::string>{"h.csv", "i.csv"}));
}

// A folder where a file should go cannot take it; seen before any file is renamed.
TEST(ReportExporterTest, AFolderInTheWayFailsTheCommitBeforeAnyRename) {
    const ReportModel model = monthModel();
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    std::ofstream(folder / "i.csv") << "the earlier incidents";
    std::filesystem::create_directory(folder / "h.csv");
    {
        ReportFiles files;
        ReportExporter::writeCSVs(model, folder / "i.csv", folder / "h.csv", files);
        try {
            files.commit();
            ADD_FAILURE() << "no failure";
        } catch (const ReportFailure& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "could not write " + (folder / "h.csv").string() + ": Is a directory");
        }
    }
    EXPECT_EQ(contents(folder / "i.csv"), "the earlier incidents");
    EXPECT_EQ(names(folder), (std::vector<std::string>{"h.csv", "i.csv"}));
}

// Commits the CSV pair over the earlier one, as `user`, and expects the refusal of the hourly
// file, the second renamed: the incidents file, renamed first, is put back, and nothing of the
// attempt is left beside the earlier files.
void expectTheEarlierPairKept(const ReportModel& model, const std::filesystem::path& incidents,
                              const std::filesystem::path& hourly, const std::string& cause,
                              uid_t user = ::geteuid()) {
    const std::filesystem::path folder = incidents.parent_path();
    const std::vector<std::string> before = names(folder);
    {
        // This thread's file system identity: files are made, renamed and removed as that user.
        ::setfsuid(user);
        const auto asBefore = qScopeGuard([] { ::setfsuid(::geteuid()); });
        ReportFiles files;
        try {
            ReportExporter::writeCSVs(model, incidents, hourly, files);
            files.commit();
            ADD_FAILURE() << "no failure";
        } catch (const ReportFailure& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "could not write " + hourly.string() + ": " + cause);
        }
    }
    EXPECT_EQ(contents(incidents), "the earlier incidents");
    std::error_code tooLong;
    if (std::filesystem::exists(hourly, tooLong)) {
        EXPECT_EQ(contents(hourly), "the earlier hours");
    }
    EXPECT_EQ(names(folder), before);
}

// A name over the file system's limit (255 bytes here) is refused before any file is touched.
TEST(ReportExporterTest, ANameTooLongIsRefusedBeforeAnyFileIsReplaced) {
    const ReportModel model = monthModel();
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::string stem(249, 'r');
    std::ofstream(folder / (stem + ".csv")) << "the earlier incidents";
    expectTheEarlierPairKept(model, folder / (stem + ".csv"), folder / (stem + " hourly.csv"),
                             "File name too long");
}

// Cancelled, from another thread or this one, the commit touches nothing.
TEST(ReportExporterTest, ACancelledCommitPutsNothingInPlace) {
    const ReportModel model = monthModel();
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    std::ofstream(folder / "i.csv") << "the earlier incidents";
    {
        ReportFiles files;
        ReportExporter::writeCSVs(model, folder / "i.csv", folder / "h.csv", files);
        std::thread([&files] { files.cancel(); }).join();
        try {
            files.commit();
            ADD_FAILURE() << "no failure";
        } catch (const ReportFailure& failure) {
            EXPECT_EQ(std::string(failure.what()), "the export was cancelled");
        }
    }
    EXPECT_EQ(contents(folder / "i.csv"), "the earlier incidents");
    EXPECT_EQ(names(folder), (std::vector<std::string>{"i.csv"}));
}

// The file system's immutable flag on a file for as long as this lives; `why` says when it
// cannot be set (not root, or a file system without it).
class Immutable {
public:
    explicit Immutable(const std::filesystem::path& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        int flags = 0;
        if (::geteuid() != 0) {
            why = "needs root to make a file immutable";
        } else if (m_fd < 0 || ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) != 0 ||
                   (flags |= FS_IMMUTABLE_FL, ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags)) != 0) {
            why = "this file system cannot make " + path.string() + " immutable";
        }
    }
    ~Immutable() {
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    std::string why;

private:
    int m_fd;
};

// An earlier file that no one may replace, not even root: the one renamed before it goes back.
TEST(ReportFilesLabTest, AnImmutableEarlierFileKeepsEveryEarlierFile) {
    const ReportModel model = monthModel();
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    std::ofstream(folder / "i.csv") << "the earlier incidents";
    std::ofstream(folder / "h.csv") << "the earlier hours";
    const Immutable immutable(folder / "h.csv");
    if (!immutable.why.empty()) {
        GTEST_SKIP() << immutable.why;
    }
    expectTheEarlierPairKept(model, folder / "i.csv", folder / "h.csv", "Operation not permitted");
}

// In a shared folder with the sticky bit (as /tmp), another user's earlier file cannot be
// replaced by this one. Root owns the files as it likes and runs the commit as a plain user
// (this thread's file system identity, without root's power over others' files).
TEST(ReportFilesLabTest, AnotherUsersEarlierFileInAStickyFolderKeepsEveryEarlierFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    constexpr uid_t user = 54321;
    constexpr uid_t other = 54322;
    const ReportModel model = monthModel();
    QTemporaryDir dir;
    const std::filesystem::path shared = dir.path().toStdString() + "/shared";
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::ofstream(shared / "i.csv") << "the earlier incidents";
    std::ofstream(shared / "h.csv") << "the earlier hours";
    ASSERT_EQ(::chown((shared / "i.csv").c_str(), user, user), 0);
    ASSERT_EQ(::chown((shared / "h.csv").c_str(), other, other), 0);
    ::setfsuid(user);
    const bool reachable = ::faccessat(AT_FDCWD, shared.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    ::setfsuid(0);
    if (!reachable) {
        GTEST_SKIP() << "the temporary folder is closed to other users: " << shared;
    }
    expectTheEarlierPairKept(model, shared / "i.csv", shared / "h.csv", "Operation not permitted",
                             user);
}

// Where two names cannot be swapped (FAT and some network shares answer EINVAL, a filter of
// system calls ENOSYS or EPERM), each earlier file moves aside before its new one takes its place:
// either every file is replaced, or every earlier file is back at its name, and one that cannot
// be put back is kept, named in the failure, and out of a clean-up's reach.
TEST(ReportFilesTest, WhereNamesCannotBeSwappedEveryEarlierFileIsReplacedOrKept) {
    namespace fs = std::filesystem;
    using Rule = test::RenameShim::Rule;
    // An earlier file moved aside.
    const auto aside = [](const fs::path& path) {
        return path.filename().string().find(".earlier.") != std::string::npos;
    };
    const struct {
        const char* name;
        // The rule, for the incidents file `i` and the hourly file `h`, committed in that order.
        std::function<Rule(const fs::path& i, const fs::path& h)> rule;
        const char* cause;  // of the refusal at the hourly file; none when all are replaced
        bool incidentsKept; // the earlier incidents file could not be put back
    } cases[] = {
        {"FAT",
         [](auto&, auto&) -> Rule {
             return [](auto&, auto&, bool swap) { return swap ? EINVAL : 0; };
         },
         nullptr, false},
        {"a filter says ENOSYS",
         [](auto&, auto&) -> Rule {
             return [](auto&, auto&, bool swap) { return swap ? ENOSYS : 0; };
         },
         nullptr, false},
        {"a filter says EPERM",
         [](auto&, auto&) -> Rule {
             return [](auto&, auto&, bool swap) { return swap ? EPERM : 0; };
         },
         nullptr, false},
        {"the later earlier file may not move",
         [](auto&, const fs::path& h) -> Rule {
             return [h](const fs::path& from, auto&, bool swap) {
                 return swap ? EINVAL : from == h ? EPERM : 0;
             };
         },
         "Operation not permitted", false},
        {"the later new file may not take its place",
         [aside](auto&, const fs::path& h) -> Rule {
             return [h, aside](const fs::path& from, const fs::path& to, bool swap) {
                 return swap ? EINVAL : to == h && !aside(from) ? EACCES : 0;
             };
         },
         "Permission denied", false},
        {"an earlier file moved aside cannot be put back",
         [aside](const fs::path& i, const fs::path& h) -> Rule {
             return [i, h, aside](const fs::path& from, const fs::path& to, bool swap) {
                 return swap ? EINVAL : from == h ? EPERM : to == i && aside(from) ? EIO : 0;
             };
         },
         "Operation not permitted", true},
        {"a swapped earlier file cannot be swapped back",
         [](const fs::path& i, const fs::path& h) -> Rule {
             // The first rename to the incidents file places it; every later one is refused.
             return [i, h, placed = std::make_shared<bool>(false)](const fs::path& from,
                                                                   const fs::path& to, bool) {
                 if (to == i) {
                     return std::exchange(*placed, true) ? EIO : 0;
                 }
                 return to == h || from == h ? EPERM : 0;
             };
         },
         "Operation not permitted", true},
    };
    const ReportModel model = monthModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, temporary;
        test::ScopedEnvironment environment;
        environment.set("TMPDIR", temporary.path().toStdString());
        const fs::path folder = dir.path().toStdString();
        const fs::path i = folder / "i.csv", h = folder / "h.csv";
        std::ofstream(i) << "the earlier incidents";
        std::ofstream(h) << "the earlier hours";
        std::string failure;
        {
            const test::RenameShim shim(c.rule(i, h));
            ReportFiles files;
            ReportExporter::writeCSVs(model, i, h, files);
            try {
                files.commit();
            } catch (const ReportFailure& refused) {
                failure = refused.what();
            }
        }
        // Which of the two a file holds.
        const auto holds = [&](const fs::path& file) {
            const std::string text = contents(file);
            return text == "the earlier incidents" || text == "the earlier hours" ? "earlier"
                   : text == CSVWriter::incidents(model) || text == CSVWriter::hourly(model)
                       ? "new"
                       : "neither";
        };
        if (!c.cause) {
            EXPECT_EQ(failure, "");
            EXPECT_STREQ(holds(i), "new");
            EXPECT_STREQ(holds(h), "new");
            EXPECT_EQ(names(folder), (std::vector<std::string>{"h.csv", "i.csv"}));
            continue;
        }
        const std::string refused = "could not write " + h.string() + ": " + c.cause;
        EXPECT_STREQ(holds(h), "earlier");
        if (!c.incidentsKept) {
            EXPECT_EQ(failure, refused);
            EXPECT_STREQ(holds(i), "earlier");
            EXPECT_EQ(names(folder), (std::vector<std::string>{"h.csv", "i.csv"}));
            continue;
        }
        // The new incidents file stayed in place; the earlier one is where the failure says,
        // also after a clean-up of leftovers.
        EXPECT_STREQ(holds(i), "new");
        ReportLeftovers::remove(folder);
        const std::vector<std::string> found = names(folder);
        if (found.size() != 3) {
            ADD_FAILURE() << "the earlier incidents file is gone: " << failure;
            continue;
        }
        const fs::path kept = folder / found.front();
        EXPECT_TRUE(aside(kept)) << kept;
        EXPECT_EQ(failure,
                  refused + "; the earlier file " + i.string() + " is kept as " + kept.string());
        EXPECT_EQ(contents(kept), "the earlier incidents");
    }
}

// The files are as open to others as files written in place: the user's umask decides.
TEST(ReportExporterTest, TheFilesFollowTheUmask) {
    const ReportModel model = monthModel();
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        SCOPED_TRACE(mask);
        const mode_t earlier = ::umask(mask);
        ReportFiles files;
        ReportExporter::writeCSVs(model, folder / "i.csv", folder / "h.csv", files);
        ::umask(earlier);
        files.commit();
        for (const char* name : {"i.csv", "h.csv"}) {
            struct stat status {};
            ASSERT_EQ(::stat((folder / name).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask) << name;
        }
    }
}

// No room at all, or room for the incidents file but not the hourly one: either way both
// earlier files stay as they were, and nothing of the attempt is left beside them.
TEST(ReportExporterTest, AFullDiskKeepsTheEarlierFilesWhole) {
    TinyDisk disk;
    if (const std::string why = disk.mount(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const ReportModel model = monthModel();
    ASSERT_GT(CSVWriter::hourly(model).size(), 4 * 4096u);
    const std::filesystem::path incidents = disk.folder() / "i.csv";
    const std::filesystem::path hourly = disk.folder() / "h.csv";
    std::ofstream(incidents) << "the earlier incidents";
    std::ofstream(hourly) << "the earlier hours";

    for (const std::size_t free : {std::size_t{0}, std::size_t{2 * 4096}}) {
        SCOPED_TRACE(free);
        disk.fill(free);
        try {
            ReportFiles files;
            ReportExporter::writeCSVs(model, incidents, hourly, files);
            files.commit();
            ADD_FAILURE() << "no failure";
        } catch (const ReportFailure& failure) {
            EXPECT_EQ(std::string(failure.what()), "could not write " +
                                                       (free == 0 ? incidents : hourly).string() +
                                                       ": No space left on device");
        }
        EXPECT_EQ(contents(incidents), "the earlier incidents");
        EXPECT_EQ(contents(hourly), "the earlier hours");
        disk.empty();
        EXPECT_EQ(names(disk.folder()), (std::vector<std::string>{"h.csv", "i.csv"}));
    }
}

} // namespace
} // namespace skelvane

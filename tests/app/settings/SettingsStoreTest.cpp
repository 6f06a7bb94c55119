#include "settings/SettingsStore.h"

#include "FrozenDisk.h"
#include "RenameShim.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/capability.h>
#include <regex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace skelvane {
namespace {

using nlohmann::json;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc) << text;
}

// Runs `work` on a thread of its own that file modes bind even when the test runs as root: the
// thread drops root's override of them, and capabilities belong to a thread, not the process.
void withFileModesBinding(const std::function<void()>& work) {
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            data[capability / 32].effective &= ~(1u << (capability % 32));
        }
        ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
        work();
    }).join();
}

std::vector<std::string> damagedCopiesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("settings.json.damaged-")) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Holds the settings folder's lock as another process's write does; released when it goes.
struct HeldLock {
    explicit HeldLock(const std::string& folder)
        : fd(::open((folder + "/.settings.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    }
    ~HeldLock() { ::close(fd); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    int fd;
};

// Someone waits for a lock of the file (/proc/locks shows a request blocked on its inode).
bool someoneWaitsForTheLock(const std::string& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return false;
    }
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString() + "/Skelvane";
    std::vector<std::string> warnings;
    SettingsStore store{folder, [this](const std::string& w) { warnings.push_back(w); }};
};

TEST_F(SettingsStoreTest, DefaultsAreReadButNeverWritten) {
    store.registerDefaults({{"monitorInterval", 10}, {"planName", ""}});
    EXPECT_EQ(store.integerValue("monitorInterval"), 10);
    store.set("planName", "Fibre");
    EXPECT_EQ(json::parse(readFile(store.filePath())), json({{"planName", "Fibre"}}));
    EXPECT_EQ(store.value("monitorInterval"), json(10));
    EXPECT_EQ(store.value("unknown"), std::nullopt);
}

TEST_F(SettingsStoreTest, ValuesKeepTheirTypesInThePrettyFile) {
    store.set("monitorInterval", 30);
    store.set("minimumDownloadMbps", 30.0);
    store.set("hasSeenWelcome", true);
    EXPECT_EQ(readFile(store.filePath()), "{\n"
                                          "  \"hasSeenWelcome\": true,\n"
                                          "  \"minimumDownloadMbps\": 30.0,\n"
                                          "  \"monitorInterval\": 30\n"
                                          "}\n");
    // Nothing of the atomic write is left behind but the lock.
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{".settings.lock", "settings.json"}));
}

TEST_F(SettingsStoreTest, WrongTypeReadsAsZeroValue) {
    std::filesystem::create_directories(folder);
    writeFile(store.filePath(), R"({"flag": "yes", "int": 2.5, "big": 18446744073709551615,
                                    "float": 7, "text": 3, "ok": true})");
    EXPECT_FALSE(store.boolValue("flag"));
    EXPECT_EQ(store.integerValue("int"), 0);
    EXPECT_EQ(store.integerValue("big"), 0);
    EXPECT_EQ(store.doubleValue("float"), 7.0);
    EXPECT_EQ(store.textValue("text"), "");
    EXPECT_TRUE(store.boolValue("ok"));
    EXPECT_EQ(store.integerValue("missing"), 0);
}

TEST_F(SettingsStoreTest, AnotherProcessChangeIsSeenAndAnnounced) {
    store.set("monitorInterval", 10);
    store.watchForChanges();
    QSignalSpy changed(&store, &SettingsStore::changed);
    // Another writer replaces the file as an atomic write does.
    SettingsStore other{folder, nullptr};
    other.set("monitorInterval", 60);
    EXPECT_EQ(store.integerValue("monitorInterval"), 60);
    EXPECT_TRUE(changed.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
}

// Another program (skelvane --set from a terminal) changes the file while a value posted here
// waits to be written: its change is in use and announced at once, the posted value stays in use
// over it, and both are in the file once the write is done.
TEST_F(SettingsStoreTest, AnotherProgramsChangeWhileAWriteWaitsIsAnnounced) {
    store.set("monitorInterval", 10);
    store.set("planName", "Fibre");
    QSignalSpy changed(&store, &SettingsStore::changed);
    {
        const HeldLock otherWrite(folder);
        store.post("planName", "Copper");
        EXPECT_EQ(changed.count(), 1);
        const std::string theirs = folder + "/their-new-file";
        writeFile(theirs, R"({"monitorInterval": 60, "planName": "Fibre"})");
        ASSERT_EQ(::rename(theirs.c_str(), store.filePath().c_str()), 0);

        EXPECT_EQ(store.integerValue("monitorInterval"), 60);
        EXPECT_EQ(store.textValue("planName"), "Copper");
        ASSERT_TRUE(changed.wait(5000)) << "another program's change was not announced";
        QCoreApplication::processEvents();
        EXPECT_EQ(store.integerValue("monitorInterval"), 60);
        EXPECT_EQ(changed.count(), 2) << "announced once";
    }
    ASSERT_TRUE(store.finish(std::chrono::seconds(10)));
    EXPECT_EQ(json::parse(readFile(store.filePath())),
              json({{"monitorInterval", 60}, {"planName", "Copper"}}));
    EXPECT_EQ(store.integerValue("monitorInterval"), 60);
    EXPECT_EQ(store.textValue("planName"), "Copper");
}

TEST_F(SettingsStoreTest, OwnWriteIsAnnounced) {
    QSignalSpy changed(&store, &SettingsStore::changed);
    store.set("planName", "x");
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SettingsStoreTest, DamagedFileGivesDefaultsAndIsKeptBesideTheNewOne) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"monitorInterval\": 3"},
        {"not an object", "[1, 2]"},
        // Deep enough to exhaust the stack if such a value were copied or written.
        {"nested too deep",
         "{\"planName\": " + std::string(60'000, '[') + std::string(60'000, ']') + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        warnings.clear();
        writeFile(store.filePath(), c.text);
        store.registerDefaults({{"monitorInterval", 10}});
        EXPECT_EQ(store.integerValue("monitorInterval"), 10);
        EXPECT_EQ(store.integerValue("monitorInterval"), 10);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(store.filePath()), std::string::npos);
        EXPECT_EQ(warnings[0].find('\n'), std::string::npos);

        store.set("planName", "x");
        EXPECT_EQ(json::parse(readFile(store.filePath())), json({{"planName", "x"}}));
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("settings.json.damaged-")) {
                kept.push_back(readFile(entry.path().string()));
            }
        }
        EXPECT_EQ(kept, std::vector<std::string>{c.text});
    }
}

TEST_F(SettingsStoreTest, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
    const auto padded = [](std::size_t size) {
        std::string text = R"({"monitorInterval": 30})";
        return text + std::string(size - text.size(), ' ');
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string problem; // empty: read as a good file
    } cases[] = {
        {"a pipe that no one writes to",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "is not a regular file"},
        {"a link to an endless device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "is not a regular file"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "is not a regular file"},
        {"one byte too large",
         [&](const std::string& path) { writeFile(path, padded(SettingsStore::maxFileSize + 1)); },
         "is larger than 1 MiB"},
        {"exactly the largest size",
         [&](const std::string& path) { writeFile(path, padded(SettingsStore::maxFileSize)); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        warnings.clear();
        c.make(store.filePath());
        store.registerDefaults({{"monitorInterval", 10}});
        if (c.problem.empty()) {
            EXPECT_EQ(store.integerValue("monitorInterval"), 30);
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        EXPECT_EQ(store.integerValue("monitorInterval"), 10);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.problem), std::string::npos) << warnings[0];

        // The write keeps the odd file (or the link itself) aside and leaves its target alone.
        store.set("planName", "x");
        EXPECT_EQ(json::parse(readFile(store.filePath())), json({{"planName", "x"}}));
        EXPECT_TRUE(std::filesystem::is_regular_file(store.filePath()));
        std::size_t kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            kept += entry.path().filename().string().starts_with("settings.json.damaged-");
        }
        EXPECT_EQ(kept, 1u);
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/zero"));
    }
}

TEST_F(SettingsStoreTest, SymbolicLinksAreWrittenThrough) {
    // settings.json -> (absolute) links/current.json -> (relative) ../dotfiles/settings.json
    const std::string root = dir.path().toStdString();
    const std::string target = root + "/dotfiles/settings.json";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(root + "/dotfiles");
    std::filesystem::create_directories(root + "/links");
    std::filesystem::create_symlink("../dotfiles/settings.json", root + "/links/current.json");
    std::filesystem::create_symlink(root + "/links/current.json", store.filePath());
    const auto namesIn = [](const std::string& path) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };

    // Nothing at the end of the links yet: the first write makes the file there.
    store.set("planName", "a");
    writeFile(target, "{damaged");
    store.set("monitorInterval", 30);

    EXPECT_TRUE(std::filesystem::is_symlink(store.filePath()));
    EXPECT_TRUE(std::filesystem::is_symlink(root + "/links/current.json"));
    EXPECT_EQ(json::parse(readFile(target)), json({{"monitorInterval", 30}}));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{".settings.lock", "settings.json"}));
    EXPECT_EQ(namesIn(root + "/links"), std::vector<std::string>{"current.json"});
    const auto kept = namesIn(root + "/dotfiles");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[1].starts_with("settings.json.damaged-")) << kept[1];
    EXPECT_EQ(readFile(root + "/dotfiles/" + kept[1]), "{damaged");
}

TEST_F(SettingsStoreTest, LinksThatGoRoundAreNotReplaced) {
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink("settings.json", store.filePath());
    EXPECT_THROW(store.set("planName", "x"), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_symlink(store.filePath()));
}

TEST_F(SettingsStoreTest, DamagedCopiesNeverOverwriteEachOther) {
    std::filesystem::create_directories(folder);
    // Copies already kept under the names of this second and the next ones.
    const auto now = std::time(nullptr);
    std::vector<std::string> expected;
    for (int second = 0; second < 3; ++second) {
        writeFile(store.filePath() + ".damaged-" + std::to_string(now + second), "earlier");
        expected.push_back("earlier");
    }
    for (const std::string damaged : {"first", "second"}) {
        writeFile(store.filePath(), damaged);
        store.set("planName", damaged);
        expected.push_back(damaged);
    }
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("settings.json.damaged-")) {
            kept.push_back(readFile(entry.path().string()));
        }
    }
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

// A file that cannot be read for a while (here: no read permission) is no damaged file: the
// values read before stay in use, it is said once, every read tries again, and no write replaces
// it meanwhile.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadForAWhileLosesNothing) {
    std::filesystem::create_directories(folder);
    writeFile(store.filePath(), R"({"monitorInterval": 30, "planName": "Fibre"})");
    store.registerDefaults({{"monitorInterval", 10}, {"planName", ""}});
    QSignalSpy changed(&store, &SettingsStore::changed);
    const std::string denied = "cannot read " + store.filePath() + ": Permission denied";
    const auto refusedWrite = [&] {
        const std::string before = readFile(store.filePath());
        try {
            store.set("planName", "Copper");
            ADD_FAILURE() << "the write went ahead";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), denied);
        }
        EXPECT_EQ(readFile(store.filePath()), before);
        EXPECT_EQ(damagedCopiesIn(folder), std::vector<std::string>{});
    };
    withFileModesBinding([&] {
        // Out of reach from the first read: the defaults for now.
        ASSERT_EQ(::chmod(store.filePath().c_str(), 0), 0);
        EXPECT_EQ(store.integerValue("monitorInterval"), 10);
        EXPECT_EQ(store.integerValue("monitorInterval"), 10);
        refusedWrite();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], denied + "; using the defaults until it can be read")
            << "nothing was read before";

        // Readable again, though the file itself did not change: the next read has its values.
        ASSERT_EQ(::chmod(store.filePath().c_str(), 0644), 0);
        EXPECT_EQ(store.integerValue("monitorInterval"), 30);
        store.set("monitorInterval", 60);
        EXPECT_EQ(json::parse(readFile(store.filePath())),
                  json({{"monitorInterval", 60}, {"planName", "Fibre"}}));

        // Another writer puts an unreadable file in its place: the values read last stay.
        const std::string next = store.filePath() + ".next";
        writeFile(next, R"({"monitorInterval": 90, "planName": "Fibre"})");
        ASSERT_EQ(::chmod(next.c_str(), 0), 0);
        ASSERT_EQ(::rename(next.c_str(), store.filePath().c_str()), 0);
        EXPECT_EQ(store.integerValue("monitorInterval"), 60);
        EXPECT_EQ(store.textValue("planName"), "Fibre");
        refusedWrite();
        ASSERT_EQ(::chmod(store.filePath().c_str(), 0644), 0);
        EXPECT_EQ(store.integerValue("monitorInterval"), 90);
    });
    EXPECT_EQ(warnings.size(), 2u);
    // The values read once the file could be read again are announced.
    QCoreApplication::processEvents();
    EXPECT_GE(changed.count(), 3);
}

// A file whose mode alone changed looks unchanged to a read (same time, same size), but a write
// reads it anew and is refused: it never writes over a file it could not read, nor resets its mode.
TEST_F(SettingsStoreTest, AWriteIsRefusedOnceTheFileCannotBeReadAlthoughItLooksUnchanged) {
    std::filesystem::create_directories(folder);
    writeFile(store.filePath(), R"({"monitorInterval": 30})");
    EXPECT_EQ(store.integerValue("monitorInterval"), 30);
    withFileModesBinding([&] {
        ASSERT_EQ(::chmod(store.filePath().c_str(), 0), 0);
        EXPECT_THROW(store.set("planName", "Copper"), std::runtime_error);
        struct stat info {};
        ASSERT_EQ(::stat(store.filePath().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0u);
        EXPECT_EQ(store.integerValue("monitorInterval"), 30);
        ASSERT_EQ(::chmod(store.filePath().c_str(), 0644), 0);
    });
    EXPECT_EQ(json::parse(readFile(store.filePath())), json({{"monitorInterval", 30}}));
}

// A settings folder that cannot be entered hides the file as an unreadable file does: the values
// read before stay in use, and nothing is written until it can be entered again.
TEST_F(SettingsStoreTest, AFolderThatCannotBeEnteredLosesNothing) {
    std::filesystem::create_directories(folder);
    writeFile(store.filePath(), R"({"monitorInterval": 30})");
    store.registerDefaults({{"monitorInterval", 10}});
    EXPECT_EQ(store.integerValue("monitorInterval"), 30);
    withFileModesBinding([&] {
        ASSERT_EQ(::chmod(folder.c_str(), 0), 0);
        EXPECT_EQ(store.integerValue("monitorInterval"), 30);
        EXPECT_THROW(store.set("monitorInterval", 60), std::runtime_error);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        EXPECT_EQ(store.integerValue("monitorInterval"), 30);
    });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "cannot read " + store.filePath() +
                               ": Permission denied; keeping the settings read before until it "
                               "can be read");
    EXPECT_EQ(json::parse(readFile(store.filePath())), json({{"monitorInterval", 30}}));
}

// A posted value is in use at once; when the file cannot be written, the value stored before is
// in use again, the change is announced, and the one who posted it is told why.
TEST_F(SettingsStoreTest, APostedValueThatIsRefusedIsToldAndTheStoredOneIsBack) {
    store.registerDefaults({{"planName", "Fibre"}});
    std::filesystem::create_directories(dir.path().toStdString());
    writeFile(folder, "a file where the folder should be");
    QSignalSpy changed(&store, &SettingsStore::changed);
    QObject poster;
    std::vector<std::string> refusals;
    store.post("planName", "Copper", &poster,
               [&](const std::string& why) { refusals.push_back(why); });
    EXPECT_EQ(store.textValue("planName"), "Copper");
    EXPECT_EQ(changed.count(), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !refusals.empty(); }, 10000));
    EXPECT_TRUE(refusals[0].starts_with("cannot create " + folder)) << refusals[0];
    EXPECT_EQ(store.textValue("planName"), "Fibre");
    EXPECT_EQ(changed.count(), 2);
}

// The settings' folder is on a frozen file system: a posted value is in use at once and holds up
// no caller, and the values posted meanwhile are written in their order once it thaws, so that
// the latest value of a key wins; whoever waits for them is let go then.
TEST_F(SettingsStoreTest, PostedValuesOnAFrozenFolderHoldUpNoCallerAndKeepTheirOrder) {
    FrozenDisk disk;
    if (const std::string why = disk.mount(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    SettingsStore frozen{(disk.folder() / "Skelvane").string(), nullptr};
    frozen.set("planName", "Fibre");
    ASSERT_EQ(disk.freeze(), "");
    QSignalSpy changed(&frozen, &SettingsStore::changed);
    frozen.post("monitorInterval", 30);
    frozen.post("planName", "Copper");
    frozen.post("monitorInterval", 60);
    EXPECT_EQ(frozen.integerValue("monitorInterval"), 60);
    EXPECT_EQ(frozen.textValue("planName"), "Copper");
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(json::parse(readFile(frozen.filePath())), json({{"planName", "Fibre"}}));
    EXPECT_FALSE(disk.thawedByItself()) << "a caller waited on the frozen disk";

    disk.thaw();
    ASSERT_TRUE(frozen.finish(std::chrono::seconds(10)));
    EXPECT_EQ(json::parse(readFile(frozen.filePath())),
              json({{"monitorInterval", 60}, {"planName", "Copper"}}));
    EXPECT_EQ(frozen.integerValue("monitorInterval"), 60);
    EXPECT_FALSE(disk.thawedByItself());
}

// A write makes its new file under a hidden name of the program's own, which no user file has; a
// refused rename names the settings file and leaves nothing behind.
TEST_F(SettingsStoreTest, AWritesTemporaryFileIsHiddenAndARefusalNamesTheSettingsFile) {
    std::vector<std::string> temporaries;
    int refusal = 0;
    const test::RenameShim shim(
        [&](const std::filesystem::path& from, const std::filesystem::path& to, bool) {
            if (to == store.filePath()) {
                temporaries.push_back(from.string());
            }
            return refusal;
        });
    store.set("planName", "Fibre");
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        temporaries[0], std::regex(std::regex_replace(folder, std::regex(R"(\W)"), R"(\$&)") +
                                   R"(/\.settings\.json\.skelvane-[A-Za-z0-9]{6})")))
        << temporaries[0];

    refusal = EPERM; // an immutable settings file
    try {
        store.set("planName", "Copper");
        ADD_FAILURE() << "a refused write was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot replace " + store.filePath() + ": Operation not permitted");
    }
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{".settings.lock", "settings.json"}));
    EXPECT_EQ(store.textValue("planName"), "Fibre");
}

// What writes cut off in an earlier run left goes at the next launch; whatever else looks like it
// (other names, a link, a folder, a FIFO, another user's file) stays, and so does the file that
// a link leads to.
TEST_F(SettingsStoreTest, TheLeftoversOfCutWritesGoAtTheNextLaunchAndNothingElse) {
    const std::string dotfiles = dir.path().toStdString() + "/dotfiles";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(dotfiles);
    writeFile(dotfiles + "/mine.json", R"({"planName": "Fibre"})");
    std::filesystem::create_symlink("../dotfiles/mine.json", store.filePath());
    store.set("monitorInterval", 30);

    // Cut off before a byte was written, and after the last.
    const std::vector<std::string> leftovers = {
        folder + "/.settings.json.skelvane-Ab3dE9",
        folder + "/.settings.json.skelvane-000000",
        dotfiles + "/.mine.json.skelvane-zZ9yY8",
    };
    writeFile(leftovers[0], "");
    writeFile(leftovers[1], readFile(store.filePath()));
    writeFile(leftovers[2], readFile(store.filePath()));
    const std::vector<std::string> userFiles = {
        "settings.json.Ab3dE9",
        ".settings.json.skelvane-Ab3dE",
        ".settings.json.skelvane-Ab3dE9x",
        ".settings.json.skelvane-Ab3d-9",
        ".other.json.skelvane-Ab3dE9",
        ".settings.json.Skelvane-Ab3dE9",
    };
    for (const std::string& name : userFiles) {
        writeFile(folder + "/" + name, "{}");
    }
    writeFile(dotfiles + "/.settings.json.skelvane-Ab3dE9", "{}"); // no write of this store's
    writeFile(dotfiles + "/notes", "mine");
    std::filesystem::create_symlink("../dotfiles/notes",
                                    folder + "/.settings.json.skelvane-link01");
    std::filesystem::create_directory(folder + "/.settings.json.skelvane-dir001");
    ASSERT_EQ(::mkfifo((folder + "/.settings.json.skelvane-fifo01").c_str(), 0600), 0);
    const std::string othersFile = folder + "/.settings.json.skelvane-nobody";
    writeFile(othersFile, "{}");
    ASSERT_EQ(::chown(othersFile.c_str(), 65534, 65534), 0);

    SettingsStore launched{folder, nullptr};
    launched.removeLeftovers();
    // Written after the clean-up, on the same thread.
    launched.post("planName", "Copper");
    ASSERT_TRUE(launched.finish(std::chrono::seconds(10)));

    std::vector<std::string> kept = userFiles;
    for (const char* name : {".settings.lock", "settings.json", ".settings.json.skelvane-link01",
                             ".settings.json.skelvane-dir001", ".settings.json.skelvane-fifo01",
                             ".settings.json.skelvane-nobody"}) {
        kept.push_back(name);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(namesIn(folder), kept);
    EXPECT_EQ(namesIn(dotfiles),
              (std::vector<std::string>{".settings.json.skelvane-Ab3dE9", "mine.json", "notes"}));
    EXPECT_EQ(readFile(dotfiles + "/notes"), "mine");
    EXPECT_EQ(json::parse(readFile(dotfiles + "/mine.json")),
              json({{"monitorInterval", 30}, {"planName", "Copper"}}));
}

// Another process's write under way (it holds the folder's lock) keeps its new file: the clean-up
// leaves the folder alone then.
TEST_F(SettingsStoreTest, TheCleanUpLeavesAnotherProcesssWriteAlone) {
    store.set("planName", "Fibre");
    const std::string theirs = folder + "/.settings.json.skelvane-Th31r5";
    {
        const HeldLock otherWrite(folder);
        writeFile(theirs, R"({"planName": "Copper"})");
        store.removeLeftovers();
        // Queued behind the clean-up: once it waits for the lock, the clean-up is done.
        store.post("monitorInterval", 30);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return someoneWaitsForTheLock(folder + "/.settings.lock"); }, 10000));
        EXPECT_TRUE(std::filesystem::exists(theirs)) << "a write under way lost its file";
        ASSERT_EQ(::rename(theirs.c_str(), store.filePath().c_str()), 0);
    }
    ASSERT_TRUE(store.finish(std::chrono::seconds(10)));
    EXPECT_EQ(json::parse(readFile(store.filePath())),
              json({{"monitorInterval", 30}, {"planName", "Copper"}}));
}

TEST_F(SettingsStoreTest, WriteFailureThrows) {
    std::filesystem::create_directories(dir.path().toStdString());
    writeFile(folder, "a file where the folder should be");
    EXPECT_THROW(store.set("planName", "x"), std::runtime_error);
}

} // namespace
} // namespace skelvane

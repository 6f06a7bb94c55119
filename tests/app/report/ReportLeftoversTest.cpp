#include "report/ReportLeftovers.h"

#include "ScopedEnvironment.h"
#include "report/ReportFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// What killed exports leave goes; what only looks like it, is in use, or may be in the making
// (empty, not locked yet), stays.
TEST(ReportLeftoversTest, RemovesOnlyTheProgramsOwnUnusedLeftovers) {
    QTemporaryDir reports, temporary;
    test::ScopedEnvironment environment;
    environment.set("TMPDIR", temporary.path().toStdString());
    const fs::path folder = reports.path().toStdString();
    const fs::path tmp = temporary.path().toStdString();
    const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string other = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

    // Ours: a stamped PDF, a CSV, and a page folder or two.
    write(folder / ("." + uuid + ".pdf"), "%PDF-1.7\n...");
    write(folder / ("." + other + ".csv"), "start,end,duration_seconds\r\n");
    write(tmp / "Skelvane-abc123" / "report.html", "<html>");
    write(tmp / "Skelvane-Q1w2E3" / "report.html", "<html>");
    write(tmp / "Skelvane-Q1w2E3" / "printed.pdf", "%PDF-1.4");

    // The user's, or in use.
    const std::vector<std::string> userFiles = {
        ".notes.pdf",        "." + uuid + ".pdf.bak",  ".0F8FAD5B-D9CB-469F-A165-70867728950E.pdf",
        "." + uuid + ".txt", "." + other + ".csv.old", "report.pdf",
    };
    const std::string making = "." + other + ".PDF";
    write(folder / making, "");
    fs::create_directories(tmp / "Skelvane-new123");
    for (const std::string& name : userFiles) {
        write(folder / name, "%PDF-1.4");
    }
    const std::string notOurs = ".11111111-2222-4333-8444-555555555555.pdf";
    write(folder / notOurs, "my own notes");
    const std::string inUse = ".22222222-2222-4333-8444-555555555555.pdf";
    write(folder / inUse, "%PDF-1.4");
    write(tmp / "Skelvane-abc1234" / "report.html", "<html>");
    write(tmp / "Skelvane-holid1" / "beach.jpg", "jpeg");
    write(tmp / "Skelvane-lock01" / "report.html", "<html>");
    write(tmp / "skelvane-abc123" / "report.html", "<html>");
    const int file = ::open((folder / inUse).c_str(), O_RDONLY | O_CLOEXEC);
    const int page = ::open((tmp / "Skelvane-lock01").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(ReportLeftovers::hold(file), 0);
    ASSERT_EQ(ReportLeftovers::hold(page), 0);

    ReportLeftovers::remove(folder);
    ::close(file);
    ::close(page);

    std::vector<std::string> kept = userFiles;
    kept.push_back(notOurs);
    kept.push_back(inUse);
    kept.push_back(making);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names(folder), kept);
    EXPECT_EQ(names(tmp),
              (std::vector<std::string>{"Skelvane-abc1234", "Skelvane-holid1", "Skelvane-lock01",
                                        "Skelvane-new123", "skelvane-abc123"}));
}

// FIFOs named like leftovers (planted by anyone in a shared folder) are never opened: a clean-up
// would wait on one for good, and with it the export or the program's end.
TEST(ReportLeftoversTest, AFIFONamedLikeALeftoverIsLeftAloneAtOnce) {
    QTemporaryDir reports, temporary;
    test::ScopedEnvironment environment;
    environment.set("TMPDIR", temporary.path().toStdString());
    const fs::path folder = reports.path().toStdString();
    const fs::path tmp = temporary.path().toStdString();
    const std::vector<fs::path> fifos = {
        folder / ".0f8fad5b-d9cb-469f-a165-70867728950e.pdf",
        folder / ".7c9e6679-7425-40de-944b-e07fc1f90ae7.csv",
        tmp / "Skelvane-abc123",
    };
    for (const fs::path& fifo : fifos) {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
    }
    write(folder / ".22222222-2222-4333-8444-555555555555.pdf", "%PDF-1.4");

    auto cleanUp = std::async(std::launch::async, [&folder] { ReportLeftovers::remove(folder); });
    if (cleanUp.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the clean-up waits on a FIFO";
        // A writer lets an open of each FIFO for reading go on, so that the clean-up ends.
        while (cleanUp.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            for (const fs::path& fifo : fifos) {
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        }
    }
    EXPECT_EQ(names(folder),
              (std::vector<std::string>{".0f8fad5b-d9cb-469f-a165-70867728950e.pdf",
                                        ".7c9e6679-7425-40de-944b-e07fc1f90ae7.csv"}));
    EXPECT_EQ(names(tmp), std::vector<std::string>{"Skelvane-abc123"});
}

// A report's file written and not yet in place is locked, so never taken for a leftover.
TEST(ReportLeftoversTest, AFileBeingWrittenIsNeverTakenForALeftover) {
    QTemporaryDir reports, temporary;
    test::ScopedEnvironment environment;
    environment.set("TMPDIR", temporary.path().toStdString());
    const fs::path folder = reports.path().toStdString();
    {
        ReportFiles files;
        files.add(folder / "r.csv", "start,end,duration_seconds\r\n",
                  [&](const fs::path&) { ReportLeftovers::remove(folder); });
        ASSERT_EQ(names(folder).size(), 1u);
        ReportLeftovers::remove(folder);
        ASSERT_EQ(names(folder).size(), 1u);
        files.commit();
    }
    EXPECT_EQ(names(folder), std::vector<std::string>{"r.csv"});
}

// An export cut off with its files written (killed, or ended by quit's limit while its disk did not
// answer) leaves them hidden in the folder: the next export into it removes them.
TEST(ReportLeftoversTest, TheFilesOfAnExportCutOffGoAtTheNextExport) {
    QTemporaryDir reports, temporary;
    test::ScopedEnvironment environment;
    environment.set("TMPDIR", temporary.path().toStdString());
    const fs::path folder = reports.path().toStdString();
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t exporter = ::fork();
    ASSERT_GE(exporter, 0);
    if (exporter == 0) {
        ReportFiles files;
        files.add(folder / "r incidents.csv",
                  "start,end,duration_seconds\r\n" + std::string(1 << 20, '1'));
        files.add(folder / "r hourly.csv", "hour_start,cycles\r\n");
        (void)!::write(ready[1], "w", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char written = 0;
    (void)!::read(ready[0], &written, 1);
    ::close(ready[0]);
    ::kill(exporter, SIGKILL);
    ::waitpid(exporter, nullptr, 0);
    ASSERT_EQ(written, 'w');
    ASSERT_EQ(names(folder).size(), 2u) << "the cut export's hidden files";

    ReportLeftovers::remove(folder);
    EXPECT_EQ(names(folder), std::vector<std::string>{});
}

} // namespace
} // namespace skelvane

#include "PDFCheck.h"

#include "TinyDisk.h"
#include "report/CSVWriter.h"
#include "report/PDFFooter.h"
#include "report/ReportExporter.h"
#include "report/ReportFiles.h"
#include "report/ReportHTML.h"
#include "store/DemoData.h"
#include "store/LogStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <signal.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

constexpr Instant now = 1'795'694'400; // Thu 26 Nov 2026 12:00 in London
const TimeSpan demoPeriod(now - 30 * 86400, now);
const std::string demoTitle = "Skelvane report 27 Oct 2026 to 26 Nov 2026";

ReportModel demoModel() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("Europe/London"), icu::Locale("en_GB"), status));
    const auto store = LogStore::inMemory();
    DemoData::write(*store, now, *calendar);
    const ReportSettings settings(50, "Fibre 150", UKNation::englandAndWales,
                                  Thresholds::standard(), IncidentRules::standard(), 10, 2, 60, 15,
                                  {}, "Europe/London");
    return ReportExporter::model(*store, demoPeriod, settings, now);
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Prints and waits for the outcome (60 s at most).
std::optional<ReportFailure> print(const ReportModel& model, const fs::path& pdf,
                                   const PDFPrinting& printing,
                                   std::shared_ptr<ReportFiles> companions = nullptr) {
    bool done = false;
    int calls = 0;
    std::optional<ReportFailure> outcome;
    ReportPDFRenderer* renderer =
        ReportExporter::preparePDF(pdf, printing, [&](std::optional<ReportFailure> failure) {
            done = true;
            ++calls;
            outcome = std::move(failure);
        });
    ReportExporter::printPDF(*renderer, ReportExporter::printDocument(model),
                             std::move(companions));
    EXPECT_FALSE(done) << "the outcome comes from the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 60'000));
    QTest::qWait(50); // a second call would come now
    EXPECT_EQ(calls, 1);
    return outcome;
}

PDFPrinting realPrinter(PaperSize paper) {
    PDFPrinting printing;
    printing.printer = SKELVANE_PDF_PRINTER;
    printing.paper = paper;
    // The print's end is waited for, however long a busy machine takes: a printer that stops
    // saying it is at work still ends at the idle limit. The whole print's limit is checked
    // with a stand-in printer.
    printing.timeout = std::chrono::hours(1);
    return printing;
}

TEST(ReportPDFTest, PrintsEveryPageWithTheFooterAndTheDocumentInformation) {
    QTemporaryDir dir;
    const fs::path pdf = dir.filePath("Router log.pdf").toStdString();
    std::ofstream(pdf) << "an older report";
    const auto failure = print(demoModel(), pdf, realPrinter(ReportPaper::a4));
    ASSERT_FALSE(failure) << failure->what();

    const QString file = QString::fromStdString(pdf.string());
    const std::string info = PDFCheck::tool("pdfinfo", {file});
    EXPECT_NE(info.find("Title:           Internet connection report\n"), std::string::npos);
    EXPECT_NE(info.find("Creator:         Skelvane\n"), std::string::npos);
    const std::string sizes = PDFCheck::tool("pdfinfo", {"-f", "1", "-l", "99", file});
    const auto pagesAt = info.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos);
    const int pages = std::stoi(info.substr(pagesAt + 6));
    EXPECT_GE(pages, 3);
    int a4Pages = 0;
    for (auto at = sizes.find(" size:  595.28 x 841.89 pts"); at != std::string::npos;
         at = sizes.find(" size:  595.28 x 841.89 pts", at + 1)) {
        ++a4Pages;
    }
    EXPECT_EQ(a4Pages, pages) << sizes;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const auto words = PDFCheck::words(file, page);
        ASSERT_GE(words.size(), 4u);
        // The footer: the last words on the page, title at the left, "Page i of n" at the right.
        const std::string label = "Page " + std::to_string(page) + " of " + std::to_string(pages);
        std::string right;
        for (auto it = words.end() - 4; it != words.end(); ++it) {
            right += (right.empty() ? "" : " ") + it->text;
        }
        EXPECT_EQ(right, label);
        const PDFCheck::Word& last = words.back();
        EXPECT_NEAR(last.xMax, 595.28 - 56, 0.5);
        // The baseline 34 points above the bottom: the text's box stands on and around it.
        EXPECT_LT(last.yMin, 841.89 - 34);
        EXPECT_NEAR(last.yMax, 841.89 - 34, 3);
        // The title: the first word on the footer's line.
        const auto title = std::find_if(words.begin(), words.end(), [&](const auto& w) {
            return std::abs(w.yMax - last.yMax) < 0.01;
        });
        ASSERT_NE(title, words.end());
        EXPECT_EQ(title->text, "Skelvane");
        EXPECT_NEAR(title->xMin, 56, 0.5);
    }
    const std::string text = PDFCheck::tool("pdftotext", {"-f", "1", "-l", "1", file, "-"});
    EXPECT_NE(text.find(demoTitle), std::string::npos);
    // The text is set in the sans-serif whose widths the tables are laid out for, so that no
    // word of a narrow column breaks inside ("Slowdow" and "n").
    EXPECT_NE(PDFCheck::tool("pdffonts", {file}).find("LiberationSans"), std::string::npos);
    const std::string all = PDFCheck::tool("pdftotext", {file, "-"});
    for (const char* word : {"Slowdown", "Outage", "Recovered"}) {
        SCOPED_TRACE(word);
        EXPECT_NE(all.find(word), std::string::npos);
        const std::string broken = std::string(word).substr(0, std::strlen(word) - 1) + "\n";
        EXPECT_EQ(all.find(broken), std::string::npos);
    }
    // Nothing of the print is left beside the report.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), {}), 1);
}

TEST(ReportPDFTest, PrintsOnLetterPaperWhenAskedTo) {
    QTemporaryDir dir;
    const fs::path pdf = dir.filePath("r.pdf").toStdString();
    ASSERT_FALSE(print(demoModel(), pdf, realPrinter(ReportPaper::letter)));
    const std::string info = PDFCheck::tool("pdfinfo", {QString::fromStdString(pdf.string())});
    EXPECT_NE(info.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info;
}

// The printer runs a script of its own; the page's scripts must stay off all the same.
TEST(ReportPDFTest, ThePagesOwnScriptsDoNotRun) {
    QTemporaryDir dir;
    const fs::path pdf = dir.filePath("r.pdf").toStdString();
    bool done = false;
    std::optional<ReportFailure> outcome;
    ReportPDFRenderer::start("<p id=\"line\">As written.</p><script>document.getElementById("
                             "'line').textContent = 'Changed by the page.';</script>",
                             "Footer", pdf, realPrinter(ReportPaper::a4),
                             [&](std::optional<ReportFailure> failure) {
                                 outcome = std::move(failure);
                                 done = true;
                             });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60'000));
    ASSERT_FALSE(outcome) << outcome->what();
    const std::string text =
        PDFCheck::tool("pdftotext", {QString::fromStdString(pdf.string()), "-"});
    EXPECT_NE(text.find("As written."), std::string::npos) << text;
    EXPECT_EQ(text.find("Changed"), std::string::npos) << text;
}

// A chart alone on its page: its labels are set in the page's sans-serif, not in the desktop's
// default one. The footer's Helvetica is the only other font.
TEST(ReportPDFTest, ChartLabelsAreSetInThePagesFont) {
    QTemporaryDir dir;
    const fs::path pdf = dir.filePath("r.pdf").toStdString();
    bool done = false;
    std::optional<ReportFailure> outcome;
    // The chart's drawing alone, without the heading and caption the page sets.
    const std::string chart = ReportHTML::dailyChart(demoModel());
    const std::size_t start = chart.find("<svg");
    const std::size_t end = chart.find("</svg>");
    ASSERT_NE(end, std::string::npos);
    ReportPDFRenderer::start(chart.substr(start, end + 6 - start), "Footer", pdf,
                             realPrinter(ReportPaper::a4),
                             [&](std::optional<ReportFailure> failure) {
                                 outcome = std::move(failure);
                                 done = true;
                             });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60'000));
    ASSERT_FALSE(outcome) << outcome->what();
    const std::string fonts = PDFCheck::tool("pdffonts", {QString::fromStdString(pdf.string())});
    // After the two heading lines, one line per font, its name first.
    std::istringstream lines(fonts);
    std::string line;
    std::vector<std::string> names;
    for (int i = 0; std::getline(lines, line); ++i) {
        if (i >= 2 && !line.empty()) {
            const std::string name = line.substr(0, line.find(' '));
            names.push_back(name.substr(name.find('+') + 1)); // without a subset's tag
        }
    }
    ASSERT_FALSE(names.empty()) << fonts;
    for (const std::string& name : names) {
        EXPECT_TRUE(name.starts_with("LiberationSans") || name == "Helvetica") << fonts;
    }
}

// A stand-in for the printing program: a shell script run with the printer's arguments
// (page, output, width, height).
class FakePrinterTest : public ::testing::Test {
protected:
    PDFPrinting printer(const std::string& script) {
        const QString path = dir.filePath("printer.sh");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + script + "\n").c_str());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        PDFPrinting printing;
        printing.printer = path.toStdString();
        printing.idleLimit = std::chrono::milliseconds(1500);
        printing.timeout = std::chrono::milliseconds(3000);
        printing.perMegabyte = {};
        return printing;
    }

    // A one-page PDF, written by hand (qpdf rebuilds its cross-reference table).
    static constexpr const char* onePage =
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 500 700] >> endobj\n"
        "trailer << /Root 1 0 R >>\n%%EOF\n";

    // The report's CSV files, written and waiting to take their places with the PDF.
    std::shared_ptr<ReportFiles> csvFiles(const fs::path& pdf) const {
        auto files = std::make_shared<ReportFiles>();
        const auto [incidents, hourly] = ReportExporter::csvURLs(pdf);
        ReportExporter::writeCSVs(model, incidents, hourly, *files);
        return files;
    }

    QTemporaryDir dir;
    QTemporaryDir out;
    const fs::path pdf = out.filePath("report.pdf").toStdString();
    const fs::path incidents = ReportExporter::csvURLs(pdf).first;
    const fs::path hourly = ReportExporter::csvURLs(pdf).second;
    const ReportModel model = demoModel();
};

TEST_F(FakePrinterTest, FailuresKeepTheFileThatWasThereAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::string script;
        ReportError expected;
        std::string message; // the description alone when empty
    };
    const std::string printFailed(description(ReportError::printFailed));
    const Case cases[] = {
        {"the printer fails", "echo 'the page did not load' >&2; exit 3", ReportError::printFailed,
         printFailed + " The printer ended with exit status 3: the page did not load."},
        {"the printer hangs", "sleep 30", ReportError::printFailed,
         printFailed + " The printer showed no progress for 2 s."},
        {"a late print after the time-out", "sleep 3; printf '%s' \"x\" > \"$2\"",
         ReportError::printFailed, printFailed + " The printer showed no progress for 2 s."},
        {"the printer crashes", "kill -SEGV $$", ReportError::printFailed,
         printFailed + " The printer crashed."},
        {"no file printed", "exit 0", ReportError::notWritten, ""},
        {"not a PDF", "echo garbage > \"$2\"", ReportError::notWritten, ""},
        {"too large", "head -c 2000 /dev/zero > \"$2\"", ReportError::tooLarge, ""},
    };
    std::ofstream(incidents) << "the user's incidents";
    std::ofstream(hourly) << "the user's hours";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(pdf) << "the user's file";
        PDFPrinting printing = printer(c.script);
        printing.largestFile = 1999;
        const auto failure = print(model, pdf, printing, csvFiles(pdf));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->error(), c.expected);
        EXPECT_EQ(std::string(failure->what()),
                  c.message.empty() ? std::string(description(c.expected)) : c.message);
    }
    // The late print would have written by now.
    QTest::qWait(2000);
    EXPECT_EQ(contents(pdf), "the user's file");
    EXPECT_EQ(contents(incidents), "the user's incidents");
    EXPECT_EQ(contents(hourly), "the user's hours");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path().toStdString()), {}), 3);
}

TEST_F(FakePrinterTest, APrinterThatCannotStartFailsThePrint) {
    PDFPrinting printing;
    printing.printer = dir.filePath("missing").toStdString();
    const auto failure = print(model, pdf, printing);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error(), ReportError::printFailed);
    EXPECT_NE(std::string(failure->what()).find("The printer could not be started: "),
              std::string::npos)
        << failure->what();
}

// The limits stop a printer that hangs, not one that works: progress keeps a print going past
// the idle limit, and the whole print may take longer for a longer document.
TEST_F(FakePrinterTest, ALongPrintThatShowsProgressIsNotStopped) {
    const fs::path page = dir.filePath("page.pdf").toStdString();
    std::ofstream(page, std::ios::binary) << onePage;
    const std::string talks = "for i in 1 2 3 4 5 6 7 8; do echo working; sleep 0.5; done; ";
    PDFPrinting printing = printer(talks + "cp '" + page.string() + "' \"$2\"");
    printing.idleLimit = std::chrono::milliseconds(1500);
    printing.timeout = std::chrono::milliseconds(1000);
    // The demo document is some hundred kilobytes: a few seconds more.
    const double megabytes = double(ReportHTML::render(model).size()) / 1e6;
    printing.perMegabyte = std::chrono::milliseconds(int(8000 / megabytes));
    EXPECT_FALSE(print(model, pdf, printing));

    // Without the document's share the same print is stopped, and the message says when.
    printing.perMegabyte = {};
    const auto failure = print(model, pdf, printing);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->what(), std::string(description(ReportError::printFailed)) +
                                   " The printer did not finish within 1 s.");
}

TEST_F(FakePrinterTest, StampsAFileOfTheLargestSizeAndRemovesOneByteMore) {
    const fs::path page = dir.filePath("page.pdf").toStdString();
    std::ofstream(page, std::ios::binary) << onePage;
    const auto size = static_cast<std::int64_t>(fs::file_size(page));
    PDFPrinting printing = printer("cp '" + page.string() + "' \"$2\"");

    printing.largestFile = size;
    ASSERT_FALSE(print(model, pdf, printing));
    const std::string info = PDFCheck::tool("pdfinfo", {QString::fromStdString(pdf.string())});
    // The paper's exact size replaces whatever the printer chose.
    EXPECT_NE(info.find("Page size:       595.28 x 841.89 pts (A4)"), std::string::npos) << info;

    printing.largestFile = size - 1;
    const auto failure = print(model, pdf, printing);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error(), ReportError::tooLarge);
}

TEST_F(FakePrinterTest, AFileThatCannotTakeTheTargetsPlaceIsAnErrorOfTheSystem) {
    const fs::path page = dir.filePath("page.pdf").toStdString();
    std::ofstream(page, std::ios::binary) << onePage;
    // A folder at the target: the stamped file cannot replace it.
    fs::create_directory(pdf);
    const auto failure = print(model, pdf, printer("cp '" + page.string() + "' \"$2\""));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error(), std::nullopt);
    EXPECT_NE(std::string(failure->what()).find("could not write " + pdf.string()),
              std::string::npos);
    EXPECT_TRUE(fs::is_directory(pdf));
}

// A one-page PDF whose content hardly compresses, so that its stamped copy is ~100 KB.
std::string bulkyPage() {
    std::mt19937 random(7);
    std::string content(150'000, ' ');
    for (char& c : content) {
        c = char('A' + random() % 26);
    }
    return "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 500 700] /Contents 4 0 R >> "
           "endobj\n4 0 obj << /Length " +
           std::to_string(content.size()) + " >> stream\n" + content +
           "\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
}

TEST_F(FakePrinterTest, AFullDiskKeepsTheEarlierReportAndSaysWhy) {
    TinyDisk disk;
    if (const std::string why = disk.mount(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const fs::path page = dir.filePath("page.pdf").toStdString();
    std::ofstream(page, std::ios::binary) << bulkyPage();
    const PDFPrinting printing = printer("cp '" + page.string() + "' \"$2\"");
    const fs::path target = disk.folder() / "r.pdf";
    const auto [incidents, hourly] = ReportExporter::csvURLs(target);
    std::ofstream(target) << "the earlier report";
    std::ofstream(incidents) << "the earlier incidents";
    std::ofstream(hourly) << "the earlier hours";
    const auto earlier = [&] {
        EXPECT_EQ(contents(target), "the earlier report");
        EXPECT_EQ(contents(incidents), "the earlier incidents");
        EXPECT_EQ(contents(hourly), "the earlier hours");
    };
    // Room for the CSV files but for part of the stamped PDF only: the CSV files wait for it,
    // and go with it.
    const std::size_t csvBytes =
        CSVWriter::incidents(model).size() + CSVWriter::hourly(model).size();
    disk.fill(csvBytes + 2 * 4096 + 40'000);
    const auto failure = print(model, target, printing, csvFiles(target));
    ASSERT_TRUE(failure);
    EXPECT_EQ(std::string(failure->what()),
              "could not write " + target.string() + ": No space left on device");
    earlier();
    disk.empty();
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.folder()), {}), 3);
    // No room for the PDF at all.
    disk.fill();
    ASSERT_TRUE(print(model, target, printing));
    earlier();
    disk.empty();
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.folder()), {}), 3);

    // With room again, the same print takes the earlier files' places.
    const auto printed = print(model, target, printing, csvFiles(target));
    ASSERT_FALSE(printed) << printed->what();
    EXPECT_EQ(PDFFooter::pageCount(target), 1);
    EXPECT_EQ(contents(incidents), CSVWriter::incidents(model));
    EXPECT_EQ(contents(hourly), CSVWriter::hourly(model));
}

// The printer starts ahead of the document and reads the page only once its input ends; its
// limits start with the page, so a long wait for it is no fault. What the printer does before
// then is told only after the page is handed over, and a printer that is cancelled is stopped,
// leaves nothing and tells no outcome.
TEST_F(FakePrinterTest, APreparedPrinterWaitsForItsPageAndACancelledOneLeavesNothing) {
    const fs::path page = dir.filePath("page.pdf").toStdString();
    std::ofstream(page, std::ios::binary) << onePage;
    const fs::path started = dir.filePath("started").toStdString();
    const std::string starts = "touch '" + started.string() + "'; cat > /dev/null; ";
    bool done = false;
    std::optional<ReportFailure> outcome;
    const auto told = [&](std::optional<ReportFailure> failure) {
        done = true;
        outcome = std::move(failure);
    };
    // Each limit short, the other one far away: once the printer waits for its input and the
    // clock has passed twice the short limit since the printer was prepared, a limit that had
    // started with the printer would have ended the print. It starts with the page instead.
    constexpr std::chrono::milliseconds shortLimit(50);
    constexpr std::chrono::milliseconds farLimit(600'000);
    struct Limit {
        const char* name;
        bool idle;
        std::string cause;
    };
    for (const Limit& limit : {Limit{"idle", true, "The printer showed no progress for 1 s."},
                               Limit{"whole", false, "The printer did not finish within 1 s."}}) {
        SCOPED_TRACE(limit.name);
        fs::remove(started);
        done = false;
        PDFPrinting printing = printer(starts + "exec sleep 600");
        printing.idleLimit = limit.idle ? shortLimit : farLimit;
        printing.timeout = limit.idle ? farLimit : shortLimit;
        ReportPDFRenderer* renderer = ReportExporter::preparePDF(pdf, printing, told);
        QElapsedTimer sincePrepared;
        sincePrepared.start();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return fs::exists(started) && sincePrepared.elapsed() > 2 * shortLimit.count(); },
            60'000));
        QCoreApplication::processEvents(); // an overdue limit's timer would fire here
        EXPECT_FALSE(done);
        ReportExporter::printPDF(*renderer, ReportExporter::printDocument(model));
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60'000));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(std::string(outcome->what()),
                  std::string(description(ReportError::printFailed)) + " " + limit.cause);
    }

    // The page is whole when the printer reads it: once its input has ended.
    fs::remove(started);
    done = false;
    PDFPrinting printing =
        printer(starts + "grep -q '</html>' \"$1\" && cp '" + page.string() + "' \"$2\"");
    printing.idleLimit = farLimit; // guards against a hang only: a busy machine prints slowly
    printing.timeout = farLimit;
    ReportPDFRenderer* renderer = ReportExporter::preparePDF(pdf, printing, told);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(started); }, 60'000));
    EXPECT_FALSE(done);
    ReportExporter::printPDF(*renderer, ReportExporter::printDocument(model));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60'000));
    EXPECT_FALSE(outcome) << outcome->what();
    EXPECT_TRUE(fs::exists(pdf));

    fs::remove(pdf);
    done = false;
    renderer = ReportExporter::preparePDF(pdf, printer("echo 'no engine' >&2; exit 3"), told);
    // The renderer hears of the printer's end before the document is handed over.
    const auto* process = renderer->findChild<QProcess*>();
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return process->state() == QProcess::NotRunning; }, 10'000));
    EXPECT_FALSE(done);
    ReportExporter::printPDF(*renderer, ReportExporter::printDocument(model));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(std::string(outcome->what()),
              std::string(description(ReportError::printFailed)) +
                  " The printer ended with exit status 3: no engine.");

    // Cancelled while the printer runs: once the renderer is gone, no outcome can come.
    fs::remove(started);
    done = false;
    renderer = ReportExporter::preparePDF(pdf, printer(starts + "exec sleep 600"), told);
    const QPointer<ReportPDFRenderer> alive(renderer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(started); }, 60'000));
    renderer->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 60'000));
    EXPECT_FALSE(done);
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path().toStdString()), {}), 0);
}

// A PDF of `count` empty pages: long enough to stamp and check that a test can act meanwhile.
std::string manyPages(int count) {
    std::string kids;
    std::string pages;
    for (int i = 0; i < count; ++i) {
        const std::string object = std::to_string(3 + i);
        kids += object + " 0 R ";
        pages += object + " 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 500 700] >> endobj\n";
    }
    return "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [" +
           kids + "] /Count " + std::to_string(count) + " >> endobj\n" + pages +
           "trailer << /Root 1 0 R >>\n%%EOF\n";
}

// A cancel that comes while the worker stamps and checks the print, or the renderer's end at
// quit: once it has returned, no file of the report takes an earlier file's place, and no
// outcome is told. Made as soon as the stamped PDF is written beside its target, before it is
// read back and put in place.
TEST_F(FakePrinterTest, ACancelWhileTheStampingRunsPutsNoFileInPlaceAfterIt) {
    const fs::path page = dir.filePath("page.pdf").toStdString();
    std::ofstream(page, std::ios::binary) << manyPages(3000);
    const auto stampedWritten = [&] {
        for (const auto& entry : fs::directory_iterator(out.path().toStdString())) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.' && entry.path().extension() == ".pdf") {
                return true;
            }
        }
        return false;
    };
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "the renderer's end" : "a cancel");
        std::ofstream(pdf) << "the earlier report";
        std::ofstream(hourly) << "the earlier hours";
        fs::remove(incidents);
        bool told = false;
        ReportPDFRenderer* renderer = ReportExporter::preparePDF(
            pdf, printer("cat > /dev/null; cp '" + page.string() + "' \"$2\""),
            [&](const std::optional<ReportFailure>&) { told = true; });
        const QPointer<ReportPDFRenderer> alive(renderer);
        const auto* process = renderer->findChild<QProcess*>();
        ASSERT_NE(process, nullptr);
        ReportExporter::printPDF(*renderer, ReportExporter::printDocument(model), csvFiles(pdf));
        // The renderer has heard of the print's end and handed the stamping to its worker.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return process->state() == QProcess::NotRunning; }, 20'000));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!stampedWritten() && !fs::exists(incidents) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        if (quit) {
            delete renderer;
        } else {
            renderer->cancel();
        }
        const std::string report = contents(pdf);
        const std::string hours = contents(hourly);
        // Gone, and its worker with it: what the worker was doing is done.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !alive;
            },
            20'000));
        EXPECT_FALSE(told);
        EXPECT_TRUE(contents(pdf) == report) << "the PDF took the earlier one's place after it";
        EXPECT_TRUE(contents(hourly) == hours) << "a CSV file took its place after it";
        EXPECT_TRUE(report == "the earlier report") << "it came too late to show anything";
    }
}

// Run only by ThePrinterEndsWithItsParent, as the parent that it kills: starts the printer in
// the folder it is given and waits.
TEST(ReportPDFRendererTest, DISABLED_ParentOfAPrinter) {
    const char* folder = std::getenv("SKELVANE_TEST_PRINTER_FOLDER");
    ASSERT_TRUE(folder);
    PDFPrinting printing;
    printing.printer = std::string(folder) + "/printer.sh";
    ReportExporter::preparePDF(std::string(folder) + "/r.pdf", printing,
                               [](std::optional<ReportFailure>) {});
    QTest::qWait(60'000);
}

// Gone, or only waiting to be reaped.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    const auto state = line.rfind(") ");
    return state != std::string::npos && line.substr(state + 2, 1) == "Z";
}

// A printer busy with its print ends when the program that started it is killed, rather than
// print on for nobody.
TEST(ReportPDFRendererTest, ThePrinterEndsWithItsParent) {
    QTemporaryDir dir;
    const std::string said = dir.filePath("printer.pid").toStdString();
    QFile script(dir.filePath("printer.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\necho $$ > '" + said + ".new'; mv '" + said + ".new' '" + said +
                  "'\nexec sleep 60\n")
                     .c_str());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess parent;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SKELVANE_TEST_PRINTER_FOLDER", dir.path());
    parent.setProcessEnvironment(environment);
    parent.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests",
                  "--gtest_filter=ReportPDFRendererTest.DISABLED_ParentOfAPrinter"});
    pid_t printer = 0;
    const auto stop = qScopeGuard([&] {
        if (printer > 0 && !ended(printer)) {
            ::kill(printer, SIGKILL);
        }
        parent.kill();
        parent.waitForFinished(5000);
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::ifstream in(said);
            return bool(in >> printer);
        },
        30'000))
        << parent.readAllStandardError().toStdString();
    ASSERT_FALSE(ended(printer));
    ::kill(pid_t(parent.processId()), SIGKILL);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(printer); }, 10'000));
}

} // namespace
} // namespace skelvane

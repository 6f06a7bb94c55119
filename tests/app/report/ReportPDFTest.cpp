#include "PDFCheck.h"

#include "report/ReportExporter.h"
#include "store/DemoData.h"
#include "store/LogStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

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
                                   const PDFPrinting& printing) {
    bool done = false;
    int calls = 0;
    std::optional<ReportFailure> outcome;
    ReportExporter::writePDF(model, pdf, printing, [&](std::optional<ReportFailure> failure) {
        done = true;
        ++calls;
        outcome = std::move(failure);
    });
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
        printing.timeout = std::chrono::milliseconds(1500);
        return printing;
    }

    // A one-page PDF, written by hand (qpdf rebuilds its cross-reference table).
    static constexpr const char* onePage =
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 500 700] >> endobj\n"
        "trailer << /Root 1 0 R >>\n%%EOF\n";

    QTemporaryDir dir;
    QTemporaryDir out;
    const fs::path pdf = out.filePath("report.pdf").toStdString();
    const ReportModel model = demoModel();
};

TEST_F(FakePrinterTest, FailuresKeepTheFileThatWasThereAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::string script;
        ReportError expected;
    };
    const Case cases[] = {
        {"the printer fails", "exit 1", ReportError::printFailed},
        {"the printer is stopped at the time-out", "sleep 30", ReportError::printFailed},
        {"a late print after the time-out", "sleep 3; printf '%s' \"x\" > \"$2\"",
         ReportError::printFailed},
        {"no file printed", "exit 0", ReportError::notWritten},
        {"not a PDF", "echo garbage > \"$2\"", ReportError::notWritten},
        {"too large", "head -c 2000 /dev/zero > \"$2\"", ReportError::tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(pdf) << "the user's file";
        PDFPrinting printing = printer(c.script);
        printing.largestFile = 1999;
        const auto failure = print(model, pdf, printing);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->error(), c.expected);
        EXPECT_EQ(failure->what(), description(c.expected));
    }
    // The late print would have written by now.
    QTest::qWait(2000);
    EXPECT_EQ(contents(pdf), "the user's file");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path().toStdString()), {}), 1);
}

TEST_F(FakePrinterTest, APrinterThatCannotStartFailsThePrint) {
    PDFPrinting printing;
    printing.printer = dir.filePath("missing").toStdString();
    const auto failure = print(model, pdf, printing);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error(), ReportError::printFailed);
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

// The printer starts ahead of the document and reads the page only once its input ends; a
// printer that is cancelled is stopped, leaves nothing and tells no outcome.
TEST_F(FakePrinterTest, APreparedPrinterGetsTheWholePageAndACancelledOneLeavesNothing) {
    const fs::path page = dir.filePath("page.pdf").toStdString();
    std::ofstream(page, std::ios::binary) << onePage;
    bool done = false;
    std::optional<ReportFailure> outcome;
    ReportPDFRenderer* renderer = ReportExporter::preparePDF(
        demoPeriod, "Europe/London", pdf,
        printer("cat > /dev/null; grep -q '</html>' \"$1\" && cp '" + page.string() + "' \"$2\""),
        [&](std::optional<ReportFailure> failure) {
            done = true;
            outcome = std::move(failure);
        });
    QTest::qWait(300); // the printer is running and waiting for its input
    EXPECT_FALSE(done);
    ReportExporter::printPDF(*renderer, model);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
    EXPECT_FALSE(outcome) << outcome->what();
    EXPECT_TRUE(fs::exists(pdf));

    fs::remove(pdf);
    done = false;
    renderer = ReportExporter::preparePDF(demoPeriod, "Europe/London", pdf, printer("sleep 30"),
                                          [&](std::optional<ReportFailure>) { done = true; });
    QTest::qWait(100);
    renderer->cancel();
    QTest::qWait(300);
    EXPECT_FALSE(done);
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path().toStdString()), {}), 0);
}

} // namespace
} // namespace skelvane

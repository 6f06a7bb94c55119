/*
 * Runs poppler's command-line tools on a PDF and hands their output to tests as text or as placed
 * words. A tool that hangs or fails marks the running test as failed without throwing, so the
 * caller goes on with whatever came back.
 */
#include "PDFCheck.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace skelvane::PDFCheck {

std::string tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Also false when the program could not be started.
    if (!process.waitForFinished(30'000)) {
        process.kill();
        // Waits for the killed process to end before its QProcess is destroyed.
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

std::vector<Word> words(const QString& pdf, int page) {
    const QString html =
        QString::fromStdString(tool("pdftotext", {"-bbox", "-f", QString::number(page), "-l",
                                                  QString::number(page), pdf, "-"}));
    // The text is kept as the HTML has it, with entities undecoded.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> found;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        found.push_back({m.captured(5).toStdString(), m.captured(1).toDouble(),
                         m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return found;
}

} // namespace skelvane::PDFCheck

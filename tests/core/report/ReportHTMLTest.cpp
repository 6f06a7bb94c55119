/*
 * Checks the HTML text of the report from the bottom up: escaping, numbers, lists and column
 * widths first, then tables built from them, then the whole page. The small tests pass plain
 * values and compare complete strings, so a changed space or line feed fails them. The page tests
 * build a ReportModel from the fixture, may overwrite its fields, and hand it to render, then
 * search the result for fragments. Nothing is shared between tests, so they can run in any order.
 */
#include "report/ReportHTML.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;

namespace {

// The count is cast to an unsigned size, so it must not be negative: -1 would ask for an enormous
// vector. The row is repeated as it is, so each copy has the same widths in the column tests.
ReportHTML::Rows repeated(std::vector<std::string> row, int times) {
    return ReportHTML::Rows(static_cast<std::size_t>(times), row);
}

// Searching resumes one character after the start of a match, not after its end, so overlapping
// matches count too: "aa" is found twice in "aaa". The pieces used here cannot overlap themselves.
std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

TEST(ReportHTMLTest, EscapesEachCodePoint) {
    EXPECT_EQ(ReportHTML::e("&'<\">"), "&amp;&#39;&lt;&quot;&gt;");
    // Line feeds, no-break spaces and accented letters must come through unchanged; only the five
    // markup characters of the case above are replaced.
    EXPECT_EQ(ReportHTML::e("Ab 1\n\u00A0é"), "Ab 1\n\u00A0é");
    // A combining mark after "<" or "&" makes one grapheme cluster; the sign is escaped anyway.
    EXPECT_EQ(ReportHTML::e("<\u0338script>&\u0301"), "&lt;\u0338script&gt;&amp;\u0301");
    // The quote and the angle brackets are what could end an attribute or open a tag, so the
    // equals sign and parentheses stay as they are.
    EXPECT_EQ(ReportHTML::e("\"><img src=x onerror=alert(1)>"),
              "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;");
}

TEST(ReportHTMLTest, WritesSVGNumbersToOneDecimal) {
    // Ties go away from zero on both sides: 12.25 gives 12.3 and -2.25 gives -2.3, and both are
    // exact in binary. A zero decimal is dropped, so 14 has no ".0", and -0.04 must lose its sign
    // as well as its digits. The double nearest to 0.95 lies slightly below it, yet "1" is
    // expected, so formatting the raw value with one decimal would not do.
    const struct {
        double value;
        const char* text;
    } cases[] = {{12.25, "12.3"}, {12.24, "12.2"}, {14, "14"},     {-0.04, "0"},
                 {0.95, "1"},     {-3, "-3"},      {-2.25, "-2.3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ReportHTML::f(c.value), c.text);
    }
}

TEST(ReportHTMLTest, JoinsListsInEnglish) {
    // An empty list must give an empty string, and the last pair is joined by "and" with no comma
    // before it.
    EXPECT_EQ(ReportHTML::list({}), "");
    EXPECT_EQ(ReportHTML::list({"A"}), "A");
    EXPECT_EQ(ReportHTML::list({"A", "B"}), "A and B");
    EXPECT_EQ(ReportHTML::list({"A", "B", "C"}), "A, B and C");
}

TEST(ReportHTMLTest, WritesTables) {
    using ReportHTML::table;
    // A table with no rows still gets its header and an empty body. The ampersand in the heading
    // shows that headings are escaped like cells.
    EXPECT_EQ(table(std::vector<std::string>{"A&B"}, {}, true, false),
              "<table>\n<thead><tr><th>A&amp;B</th></tr></thead>\n<tbody>\n</tbody>\n</table>\n");
    // Without a header the headings are dropped and each row starts with a row header.
    EXPECT_EQ(table(std::vector<std::string>{"A"}, {{"x<", "1", "2"}, {}}, false, false),
              "<table>\n<tbody>\n<tr><th scope=\"row\">x&lt;</th><td>1</td><td>2</td></tr>\n"
              "<tr></tr>\n</tbody>\n</table>\n");
    // With no headings there is no thead, but the first cell stays a plain td because the header
    // flag is still true. Passing widths adds the "fixed" class and the colgroup. Each width is
    // rounded by itself, so 70.55 and 29.45 become 70.6 and 29.5, which add up to 100.1.
    EXPECT_EQ(table(std::nullopt, {{"a"}}, true, true, std::vector<double>{70.55, 29.45}, "cont"),
              "<table class=\"wide fixed cont\">\n<colgroup><col style=\"width:70.6%\">"
              "<col style=\"width:29.5%\"></colgroup>\n<tbody>\n<tr><td>a</td></tr>\n</tbody>\n"
              "</table>\n");
}

TEST(ReportHTMLTest, EstimatesColumnWidths) {
    // Widths are compared as text with one decimal, which hides tiny floating-point differences.
    // The size assertion ends the lambda early, so expected[i] is never read past its end, but the
    // calling test goes on to its next check.
    const auto check = [](const std::vector<double>& widths, std::vector<std::string> expected) {
        ASSERT_EQ(widths.size(), expected.size());
        for (std::size_t i = 0; i < widths.size(); ++i) {
            EXPECT_EQ(ReportHTML::f(widths[i]), expected[i]) << "column " << i;
        }
    };
    EXPECT_DOUBLE_EQ(ReportHTML::width("Internet round trip"), 18.65);
    // The sum is spelled out per character: M and W count 1.45 each, i 0.55, the digit 1.2 and the
    // no-break space 0.55, which makes 5.2.
    EXPECT_DOUBLE_EQ(ReportHTML::width("MWi1\u00A0"), 1.45 + 1.45 + 0.55 + 1.2 + 0.55);
    // The result is a width, not the word itself. The line feed has to end a word as a space does,
    // or "ef" would be joined to "mmmm" and push the result above 5.8.
    EXPECT_DOUBLE_EQ(ReportHTML::longestWord("ab\u00A0cd ef\nmmmm"), 5.8);
    // The natural widths fit the budget.
    check(ReportHTML::columnWidths({"Name", "Value"}, repeated({"Internet round trip", "12 ms"}, 9),
                                   false),
          {"70.6", "29.4"});
    // Between the compact and roomy sums: shared out.
    std::string letters;
    // Builds 52 single letters with spaces between them, the alphabet twice. The text is long as a
    // whole but its longest word is one letter, so the column can be squeezed by wrapping.
    for (int i = 0; i < 52; ++i) {
        letters += (i ? " " : "") + std::string(1, static_cast<char>('a' + i % 26));
    }
    // The long column takes most of the room but cannot starve the short one: 90.7 and 9.3 fill
    // the full 100 percent.
    check(ReportHTML::columnWidths({"Note", "Text"}, repeated({letters, "ok"}, 9), false),
          {"90.7", "9.3"});
    // Even the widest words overflow: the minimum widths, in proportion.
    check(ReportHTML::columnWidths({"A", "B"}, repeated({"W" + std::string(99, 'w'), "ok"}, 9),
                                   false),
          {"96.1", "3.9"});
}

TEST(ReportHTMLTest, KeepsShortTablesWholeAndCutsLongOnes) {
    // Eight rows is the most that stays in one piece. Lead, table and note then share a single
    // "keep" block, and the table needs neither fixed widths nor a colgroup because there are no
    // other parts to line up with.
    const std::string shortTable =
        ReportHTML::keptTable("<h2>T</h2>\n", {"A"}, repeated({"x"}, 8), false, "<p>n</p>\n");
    EXPECT_EQ(
        shortTable, "<div class=\"keep\">\n<h2>T</h2>\n<table>\n<thead><tr><th>A</th></tr>"
                    "</thead>\n<tbody>\n" +
                        [] {
                            std::string rows;
                            for (int i = 0; i < 8; ++i) {
                                rows += "<tr><td>x</td></tr>\n";
                            }
                            return rows;
                        }() +
                        "</tbody>\n</table>\n<p>n</p>\n</div>\n");

    // Nine rows is the smallest table that is cut, and numbering them shows exactly where: 3 + 4 +
    // 2.
    ReportHTML::Rows rows;
    for (int i = 1; i <= 9; ++i) {
        rows.push_back({"r" + std::to_string(i)});
    }
    const std::string cut = ReportHTML::keptTable("<h2>T</h2>\n", {"A"}, rows, true, "<p>n</p>\n");
    // The head (3 rows) and the tail (2 rows, with the note) stay whole; the fourth to the
    // third-last row form one table that may break between rows.
    const std::string col = "<colgroup><col style=\"width:100%\"></colgroup>\n";
    // Only the first part has a thead. The three parts are separate tables, so each repeats the
    // same colgroup; without it a browser could size the columns of each part differently and they
    // would no longer line up.
    EXPECT_EQ(cut, "<div class=\"keep\">\n<h2>T</h2>\n<table class=\"wide fixed head-part\">\n" +
                       col +
                       "<thead><tr><th>A</th></tr></thead>\n<tbody>\n<tr><td>r1</td></tr>\n"
                       "<tr><td>r2</td></tr>\n<tr><td>r3</td></tr>\n</tbody>\n</table>\n</div>\n"
                       "<table class=\"wide fixed cont\">\n" +
                       col +
                       "<tbody>\n<tr><td>r4</td></tr>\n<tr><td>r5</td></tr>\n<tr><td>r6</td></tr>\n"
                       "<tr><td>r7</td></tr>\n</tbody>\n</table>\n"
                       "<div class=\"keep\">\n<table class=\"wide fixed tail-part\">\n" +
                       col +
                       "<tbody>\n<tr><td>r8</td></tr>\n<tr><td>r9</td></tr>\n</tbody>\n</table>\n"
                       "<p>n</p>\n</div>\n");
}

// The rows of a cut table are those of the whole table, in the same order, each once.
TEST(ReportHTMLTest, CutTablesKeepEveryRowInOrder) {
    // 8 and 9 stand on either side of the limit, 10 and 11 make the middle part 5 and 6 rows long,
    // and 400 shows that a long table still has just three parts.
    for (const int count : {8, 9, 10, 11, 400}) {
        ReportHTML::Rows rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back({"r" + std::to_string(i), "a & b", std::to_string(i * 7)});
        }
        // Takes each body row from its opening tags to the end of its line. This relies on one row
        // per line and on the first cell being a td; the header row starts with a th and is
        // therefore skipped.
        const auto rowLines = [](const std::string& html) {
            std::vector<std::string> lines;
            for (std::size_t at = html.find("<tr><td>"); at != std::string::npos;
                 at = html.find("<tr><td>", at + 1)) {
                lines.push_back(html.substr(at, html.find('\n', at) - at));
            }
            return lines;
        };
        const std::string cut = ReportHTML::keptTable("", {"A", "B", "C"}, rows, false, "");
        // The uncut table made from the same rows is the reference, so escaping and cell layout
        // need not be written out again here.
        EXPECT_EQ(rowLines(cut), rowLines(ReportHTML::table(std::vector<std::string>{"A", "B", "C"},
                                                            rows, true, false)))
            << count << " rows";
        // The piece has no closing bracket, so it also matches tables that carry a class.
        EXPECT_EQ(occurrences(cut, "<table"), count <= 8 ? 1u : 3u) << count << " rows";
    }
}

TEST(ReportHTMLTest, FramesTheDocument) {
    ReportModel m(
        input(at("2026-07-01 00:00 +01"), at("2026-07-08 00:00 +01"), at("2026-07-08 09:30 +01")),
        settings());
    const std::string html = ReportHTML::render(m);
    const std::string head = "<!doctype html>\n<html lang=\"en-GB\">\n<head>\n<meta charset="
                             "\"utf-8\">\n<title>Internet connection report</title>\n<style>"
                             "@page{margin:56pt 56pt 68pt 56pt}\n";
    // Comparing the prefix, rather than searching for it, proves that nothing comes before the
    // doctype.
    EXPECT_EQ(html.substr(0, head.size()), head);
    const auto styleEnd = html.find("</style>");
    ASSERT_NE(styleEnd, std::string::npos);
    // 7 is the length of "<style>". It is added to find where the rules start and subtracted again
    // because substr takes a length, not an end position.
    const std::string style =
        html.substr(html.find("<style>") + 7, styleEnd - html.find("<style>") - 7);
    EXPECT_EQ(occurrences(style, "\n"), 36u); // 37 lines, no line feed after the last
    // Each rule is wrapped in line feeds so that it must fill whole lines. These rules hold
    // blocks, rows and figures together across pages, keep headings with what follows, and remove
    // the margins between the parts of a cut table.
    for (const char* rule :
         {"\nh2{font-size:13pt;font-weight:600;letter-spacing:-0.005em;margin:28pt 0 8pt;"
          "break-after:avoid;page-break-after:avoid}\n",
          "\nh3{font-size:10pt;font-weight:600;margin:14pt 0 4pt;break-after:avoid;"
          "page-break-after:avoid}\n",
          "\ntr{break-inside:avoid;page-break-inside:avoid}\n",
          "\n.keep{break-inside:avoid;page-break-inside:avoid}\n",
          "\nfigure{margin:6pt 0 4pt;break-inside:avoid;page-break-inside:avoid}\n",
          "\ntable.fixed{table-layout:fixed}table.fixed td,table.fixed th{overflow-wrap:"
          "break-word}\n",
          "\ntable.head-part,ul.head-part{margin-bottom:0}table.cont,ul.cont{margin-top:0;"
          "margin-bottom:0}table.tail-part{margin-top:0}\n"}) {
        EXPECT_NE(style.find(rule), std::string::npos) << rule;
    }
    EXPECT_NE(html.find("</style>\n</head>\n<body>\n<header>\n<p class=\"brand\">Skelvane</p>\n"
                        "<h1>Internet connection report</h1>\n<p class=\"lead\">Wed 1 Jul 2026, "
                        "00:00:00 to Wed 8 Jul 2026, 00:00:00</p>\n<p class=\"meta\">Times are "
                        "Europe/London. Made Wed 8 Jul 2026, 09:30:00 by Skelvane from "
                        "measurements taken on this computer.</p>\n</header>\n<div class=\"keep\">"
                        "\n<h2 class=\"first\">Summary</h2>\n"),
              std::string::npos);
    // Sections in order, and no appendix without the regulator's figures.
    std::size_t last = 0;
    // The angle brackets tie each match to the text of an element, so the same words inside a
    // sentence do not count. A missing heading gives npos, which is larger than any position and
    // would pass the order check, hence the assertion before it.
    for (const char* heading :
         {">Summary<", ">Downtime by day<", ">Coverage<", ">Connection<", ">Incidents<",
          ">Day by day<", ">Latency and loss<", ">Speed tests<", ">How this was measured<"}) {
        const auto at = html.find(heading);
        ASSERT_NE(at, std::string::npos) << heading;
        EXPECT_GT(at, last) << heading;
        last = at;
    }
    EXPECT_EQ(html.find("Ofcom"), std::string::npos);
    EXPECT_TRUE(html.ends_with("</ul>\n</body>\n</html>\n"));

    // The finished model is changed in place and rendered again; render works from the fields as
    // they stand, so the model need not be rebuilt.
    m.settings.ukNation = UKNation::scotland;
    m.ofcom = OfcomFigures::current();
    const std::string uk = ReportHTML::render(m);
    EXPECT_GT(uk.find("<h2>UK: Ofcom guidance</h2>"), uk.find(">How this was measured<"));
    // The page now ends with a paragraph where the version above ended with a list, so the
    // guidance is the last section.
    EXPECT_TRUE(uk.ends_with(".</p>\n</body>\n</html>\n"));
}

// Puts markup into each free text of the page (plan, network name, provider and note) and expects
// to read it back as text. The values are set directly on the model.
TEST(ReportHTMLTest, ShowsOutsideTextsAsText) {
    ReportModel m(input(at("2026-07-01 00:00 +01"), at("2026-07-02 00:00 +01")),
                  settings("Europe/London", std::nullopt, 50));
    m.settings.planName = "Fibre <b>900</b>";
    NetworkContext wifi;
    wifi.linkKind = "wifi";
    wifi.ssid = "<script>x</script>";
    wifi.provider = "\"><img src=x onerror=alert(1)>";
    m.networks = {wifi};
    ReportModel::IncidentRow row;
    row.start = at("2026-07-01 10:00 +01");
    row.end = row.start + 60;
    row.note = "Engineer said <i>'fixed'</i> & left";
    m.incidents = {row};
    m.speedTests = {{at("2026-07-01 12:00 +01"), 40, 10, false}};
    const std::string html = ReportHTML::render(m);
    // The td tags belong to the expected string, so the escaped name must be the whole content of
    // its cell.
    EXPECT_NE(html.find("<td>&lt;script&gt;x&lt;/script&gt;</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>&quot;&gt;&lt;img src=x onerror=alert(1)&gt;</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td>Engineer said &lt;i&gt;&#39;fixed&#39;&lt;/i&gt; &amp; left</td>"),
              std::string::npos);
    EXPECT_NE(html.find("(Fibre &lt;b&gt;900&lt;/b&gt;)"), std::string::npos);
    // The checks above find one escaped copy of each text. This one makes sure that no raw copy is
    // left elsewhere in the page.
    for (const char* raw : {"<script", "<img", "<i>", "<b>"}) {
        EXPECT_EQ(html.find(raw), std::string::npos) << raw;
    }
}

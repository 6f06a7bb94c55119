/*
 * Builds HTML tables for a paged report, with column widths estimated from the text rather than
 * measured. Each character has a relative weight, and the weights add up to the widths of cells
 * and of their longest words. From these, columnWidths gives each column a percentage, which table
 * writes into the markup. keptTable joins the two: a short table goes into one block, while a long
 * one becomes three tables that share one set of widths.
 */
#include "report/ReportHTML.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <numeric>

namespace skelvane::ReportHTML {

namespace {

// The width of one character in average characters: wide letters, capitals, narrow punctuation
// and spaces, digits, the rest.
double weight(UChar32 c) {
    // The order of the tests matters: M and W are capitals too and must get 1.45 before the
    // capital test gives 1.25. The ASCII range is checked before the cast, since the cast alone
    // would let U+016D pass as the letter m, 0x6D.
    if (c >= 0 && c < 0x80 &&
        std::string_view("mwMW@%").find(static_cast<char>(c)) != std::string_view::npos) {
        return 1.45;
    }
    if (u_isUUppercase(c)) {
        return 1.25;
    }
    if (c == 0xA0 ||
        (c >= 0 && c < 0x80 &&
         std::string_view(" il.,:;'|!()").find(static_cast<char>(c)) != std::string_view::npos)) {
        return 0.55;
    }
    if (u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
        return 1.2;
    }
    return 1.05;
}

double sum(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// A row may be shorter than the headings; its absent cells read as empty text. The static string
// keeps the returned reference valid after the call.
const std::string& cell(const std::vector<std::string>& row, std::size_t column) {
    static const std::string empty;
    return column < row.size() ? row[column] : empty;
}

} // namespace

std::string table(const std::optional<std::vector<std::string>>& headings, const Rows& rows,
                  bool header, bool wide, const std::optional<std::vector<double>>& widths,
                  std::optional<std::string_view> part) {
    std::vector<std::string> classes;
    if (wide) {
        classes.emplace_back("wide");
    }
    if (widths) {
        classes.emplace_back("fixed");
    }
    if (part) {
        classes.emplace_back(*part);
    }
    std::string html = "<table";
    for (std::size_t i = 0; i < classes.size(); ++i) {
        // The first class also opens the attribute, so a table without classes gets no class
        // attribute at all.
        html += (i == 0 ? " class=\"" : " ") + classes[i];
    }
    html += classes.empty() ? ">\n" : "\">\n";
    if (widths) {
        html += "<colgroup>";
        for (const double w : *widths) {
            html += "<col style=\"width:" + f(w) + "%\">";
        }
        html += "</colgroup>\n";
    }
    if (headings && header) {
        html += "<thead><tr>";
        for (const auto& heading : *headings) {
            html += "<th>" + e(heading) + "</th>";
        }
        html += "</tr></thead>\n";
    }
    html += "<tbody>\n";
    for (const auto& row : rows) {
        html += "<tr>";
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Without a header row, the first cell of each row becomes that row's heading. To get
            // neither, as keptTable needs for its later parts, pass no headings but leave header
            // true.
            html += i == 0 && !header ? "<th scope=\"row\">" + e(row[i]) + "</th>"
                                      : "<td>" + e(row[i]) + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n";
    return html;
}

double width(std::string_view text) {
    double total = 0;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c); // a malformed byte reads as negative: weighs 1.05
        total += weight(c);
    }
    return total;
}

// Splits at spaces and line breaks only, so a no-break space keeps its neighbours in one word. The
// step past the end finishes the loop: for "ab cd", of size 5, start goes 0, 3, 6. Empty text
// gives 0.
double longestWord(std::string_view text) {
    double widest = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t stop = std::min(text.find_first_of(" \n", start), text.size());
        widest = std::max(widest, width(text.substr(start, stop - start)));
        start = stop + 1;
    }
    return widest;
}

// Moves every column by the same fraction of its own range, so that the sum meets the budget. For
// low 10 and 20, high 30 and 60 and a budget of 60, t is (60 - 30) / (90 - 30) = 0.5 and the
// result is 20 and 40. The early returns leave lowSum < budget < highSum, so the divisor is
// positive. An absent result means that even the low widths leave no room to spare.
std::optional<std::vector<double>> fill(const std::vector<double>& low,
                                        const std::vector<double>& high, double budget) {
    const double lowSum = sum(low);
    const double highSum = sum(high);
    if (budget <= lowSum) {
        return std::nullopt;
    }
    if (highSum <= budget) {
        return high;
    }
    const double t = (budget - lowSum) / (highSum - lowSum);
    std::vector<double> out;
    for (std::size_t i = 0; i < low.size(); ++i) {
        out.push_back(low[i] + (high[i] - low[i]) * t);
    }
    return out;
}

std::vector<double> columnWidths(const std::vector<std::string>& headings, const Rows& rows,
                                 bool wide) {
    std::vector<double> minimum;
    std::vector<double> compact;
    std::vector<double> roomy;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        double full = 0;
        double word = longestWord(headings[i]);
        for (const auto& row : rows) {
            full = std::max(full, width(cell(row, i)));
            word = std::max(word, longestWord(cell(row, i)));
        }
        // With a longest word of 12 and a widest cell of 50, minimum is 16, compact is 4 + 0.6 *
        // 50 = 34 and roomy is 54. The max calls keep the three in rising order, which fill relies
        // on. A heading counts only by its longest word, not by its full length.
        full += 4;
        minimum.push_back(4 + word);
        compact.push_back(std::max(minimum.back(), 4 + 0.6 * (full - 4)));
        roomy.push_back(std::max(compact.back(), full));
    }
    const double budget = wide ? 110 : 90;
    // The range from compact to roomy is tried first, then the one from minimum to compact. A
    // budget equal to the compact sum fails the first call and still ends up as compact through
    // the second.
    std::vector<double> widths =
        fill(compact, roomy, budget).value_or(fill(minimum, compact, budget).value_or(minimum));
    const double total = sum(widths);
    // Percentages of the actual sum, not of the budget, so the columns add up to 100 even when
    // they needed less.
    for (auto& w : widths) {
        w = total > 0 ? w / total * 100 : 0;
    }
    return widths;
}

// Nine rows split into 3, 4 and 2, so in a long table the middle part has at least four rows and
// the slices never overlap. The lead stays with the first rows and the closing text with the last
// two.
std::string keptTable(std::string_view lead, const std::vector<std::string>& headings,
                      const Rows& rows, bool wide, std::string_view after) {
    const auto keep = [](const std::string& content) {
        return "<div class=\"keep\">\n" + content + "</div>\n";
    };
    if (rows.size() <= 8) {
        return keep(std::string(lead) + table(headings, rows, true, wide) + std::string(after));
    }
    // Computed over all rows, not per slice, so that the columns of the three tables line up.
    const auto widths = columnWidths(headings, rows, wide);
    const auto slice = [&](std::size_t from, std::size_t to) {
        return Rows(rows.begin() + static_cast<std::ptrdiff_t>(from),
                    rows.begin() + static_cast<std::ptrdiff_t>(to));
    };
    // The middle rows go in one table outside any block: each row already stays whole on a page,
    // so the table may break between any two of them, as a block per row would, while the
    // printer lays out one table instead of hundreds.
    std::string html =
        keep(std::string(lead) + table(headings, slice(0, 3), true, wide, widths, "head-part"));
    html += table(std::nullopt, slice(3, rows.size() - 2), true, wide, widths, "cont");
    html += keep(
        table(std::nullopt, slice(rows.size() - 2, rows.size()), true, wide, widths, "tail-part") +
        std::string(after));
    return html;
}

} // namespace skelvane::ReportHTML

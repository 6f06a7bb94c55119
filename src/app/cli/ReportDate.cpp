/*
 * Reads a date by trying three forms in turn: "now", a full date-time with its zone, and three
 * numbers joined by dashes. The first form that fits decides, and a fitting form with an
 * impossible date ends the search too. Text that fits none gives a result with neither an instant
 * nor noSuchDay. The caller's calendar is used as scratch space and reset at each use, so one
 * calendar can serve several calls.
 */
#include "cli/ReportDate.h"

#include "texts/TextCase.h"

#include <unicode/calendar.h>

#include <charconv>
#include <chrono>
#include <regex>
#include <vector>

namespace skelvane {

namespace {

std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// An internet date-time (RFC 3339) to the second, with "Z" or an offset.
ReportDate internetDateTime(const std::string& text) {
    static const std::regex pattern(
        R"(([0-9]{4})-([0-9]{2})-([0-9]{2})[Tt]([0-9]{2}):([0-9]{2}):([0-9]{2})(?:([Zz])|([+-])([0-9]{2}):([0-9]{2})))");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) {
        return {};
    }
    const auto part = [&](int index) { return std::stoi(m[index].str()); };
    using namespace std::chrono;
    const year_month_day date{year(part(1)), month(unsigned(part(2))), day(unsigned(part(3)))};
    const int hours = part(4), minutes = part(5), seconds = part(6);
    // The form has matched by now, so a field out of range means a date or time that does not
    // exist, not text for the next form to try.
    if (!date.ok() || hours > 23 || minutes > 59 || seconds > 59) {
        return {std::nullopt, true};
    }
    int offset = 0;
    if (!m[7].matched) {
        if (part(9) > 23 || part(10) > 59) {
            return {};
        }
        offset = (part(9) * 60 + part(10)) * 60 * (m[8].str() == "-" ? -1 : 1);
    }
    const auto days = sys_days(date).time_since_epoch().count();
    // The offset is subtracted to reach UTC: 10:00:00+01:00 has an offset of 3600 seconds and
    // becomes 09:00:00 UTC.
    return {double(days) * 86400 + hours * 3600 + minutes * 60 + seconds - offset};
}

} // namespace

ReportDate parseReportDate(const std::string& text, bool endOfDay, Instant now,
                           icu::Calendar& calendar) {
    if (lowerCased(text) == "now") {
        return {now};
    }
    if (const ReportDate dateTime = internetDateTime(text);
        dateTime.instant || dateTime.noSuchDay) {
        return dateTime;
    }
    std::vector<int> numbers;
    std::size_t from = 0;
    // The last piece ends at the text's size, which moves `from` one past it and ends the loop.
    // For "2026-01-05" the pieces start at 0, 5 and 8, and `from` finishes at 11.
    while (from <= text.size()) {
        const std::size_t dash = std::min(text.find('-', from), text.size());
        if (const auto number = wholeNumber(std::string_view(text).substr(from, dash - from))) {
            numbers.push_back(*number);
        }
        from = dash + 1;
    }
    if (numbers.size() != 3) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    // Clearing drops the time of day the calendar held, so that setting only the date gives
    // midnight. ICU counts months from 0, hence the 1 taken off below.
    calendar.clear();
    calendar.setLenient(true);
    calendar.set(numbers[0], numbers[1] - 1, numbers[2]);
    calendar.getTime(status);
    // The 30th of February is no date, not the 2nd of March. (Checked on the fields, not by a
    // strict calendar, which would also refuse a midnight that a change of clocks skips.)
    const bool rolledOver = calendar.get(UCAL_YEAR, status) != numbers[0] ||
                            calendar.get(UCAL_MONTH, status) != numbers[1] - 1 ||
                            calendar.get(UCAL_DATE, status) != numbers[2];
    // A failed status is not reported as a missing day. ICU calls do nothing once the status has
    // failed, so the single check further down catches it.
    if (U_SUCCESS(status) && rolledOver) {
        return {std::nullopt, true};
    }
    if (endOfDay) {
        // Adding a calendar day rather than 24 hours lands on the next midnight even when the
        // clocks change that day.
        calendar.add(UCAL_DATE, 1, status);
    }
    const UDate millis = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return {};
    }
    // ICU counts milliseconds, Instant is made from seconds.
    return {millis / 1000};
}

} // namespace skelvane

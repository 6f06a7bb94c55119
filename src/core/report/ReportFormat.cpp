/*
 * Turns the report's values into the words and numbers a reader sees. The date functions differ
 * only in their pattern and share one formatter, which keeps a calendar per thread; the other
 * functions keep no state. Lengths of time are rounded once to whole seconds and then split by
 * integer division, and names come from switches over the enumerators. Results are plain text, so
 * a caller that places them in HTML or CSV does the escaping.
 */
#include "report/ReportFormat.h"

#include "texts/FixedText.h"
#include "texts/GraphemePrefix.h"
#include "texts/ZonedCalendar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace skelvane::ReportFormat {

namespace {

// Whole seconds, halves away from zero; NaN counts as 0 and huge values saturate.
std::int64_t roundedSeconds(double seconds) {
    // NaN has to be caught first: clamp would let it through, and converting it to an integer is
    // undefined.
    if (std::isnan(seconds)) {
        return 0;
    }
    // Just under the largest 64-bit integer, about 9.22e18, so the cast below stays in range.
    constexpr double limit = 9.2e18;
    return static_cast<std::int64_t>(std::round(std::clamp(seconds, -limit, limit)));
}

// One decimal below 10, none from 10 on.
std::string measured(double value, std::string_view unit) {
    // The number of decimals is chosen from the value before it is rounded.
    return fixedText(value, value < 10 ? 1 : 0) + std::string(unit);
}

} // namespace

std::string duration(double seconds) {
    // Rounding comes before the unit is chosen, so 59.5 seconds gives "1 min" and not "60 s".
    const std::int64_t s = roundedSeconds(seconds);
    // Negative values also end here, which keeps them out of the divisions below.
    if (s <= 59) {
        return std::to_string(s) + " s";
    }
    if (s < 3600) {
        return std::to_string(s / 60) + " min";
    }
    if (s < 86400) {
        // The whole minutes left after full hours: 3900 s is 65 minutes, so 5 remain and the text
        // is "1 h 5 min". With 3659 s none remain, and the text is "1 h".
        const std::int64_t minutes = s / 60 % 60;
        return std::to_string(s / 3600) + " h" +
               (minutes == 0 ? "" : " " + std::to_string(minutes) + " min");
    }
    // The same split one unit up: 100800 s is 28 hours, so 4 remain and the text is "1 d 4 h".
    // Minutes are no longer shown.
    const std::int64_t hours = s / 3600 % 24;
    return std::to_string(s / 86400) + " d" +
           (hours == 0 ? "" : " " + std::to_string(hours) + " h");
}

std::string percent(double fraction) {
    return fixedText(fraction * 100, 1) + "%";
}

std::string milliseconds(std::optional<double> ms) {
    return ms ? measured(*ms, " ms") : "not measured";
}

std::string mbps(std::optional<double> value) {
    return value ? measured(*value, " Mbps") : "not measured";
}

std::string formatted(Instant instant, std::string_view pattern, std::string_view zone) {
    // A report formats thousands of instants in one zone: its calendar is made once per thread.
    thread_local std::string lastZone;
    // Being per thread, the pair needs no lock. The name is kept as an own string because the
    // caller's view may not outlive the call.
    thread_local std::optional<ZonedCalendar> calendar;
    if (!calendar || lastZone != zone) {
        // The calendar is replaced before the name, so if making it throws, the old name still
        // belongs to the old calendar. The name compared is the one asked for, so an unknown zone
        // is also looked up once and then reused.
        calendar = ZonedCalendar::orGMT(zone);
        lastZone = zone;
    }
    return calendar->format(instant, pattern);
}

std::string dateTime(Instant instant, std::string_view zone) {
    return formatted(instant, "EEE d MMM yyyy, HH:mm:ss", zone);
}

std::string shortDateTime(Instant instant, std::string_view zone, bool withYear) {
    return formatted(instant, withYear ? "EEE d MMM yyyy, HH:mm:ss" : "EEE d MMM, HH:mm:ss", zone);
}

std::string time(Instant instant, std::string_view zone) {
    return formatted(instant, "HH:mm:ss", zone);
}

std::string day(Instant instant, std::string_view zone) {
    return formatted(instant, "EEE d MMM yyyy", zone);
}

std::string faultName(Fault fault) {
    switch (fault) {
    case Fault::provider:
        return "Provider (router fine, internet unreachable)";
    case Fault::router:
        return "Router or home network";
    case Fault::dns:
        return "DNS (names failed, addresses worked)";
    case Fault::thisMac:
        return "This computer (no network connection)";
    case Fault::unknown:
        return "Unknown side (router could not be checked)";
    case Fault::slow:
        return "Slow or lossy";
    }
    return {};
}

// The router and slow names are short enough already and come from faultName, so a change there
// shows here too.
std::string shortFaultName(Fault fault) {
    switch (fault) {
    case Fault::provider:
        return "Provider";
    case Fault::dns:
        return "DNS";
    case Fault::thisMac:
        return "This computer";
    case Fault::unknown:
        return "Unknown side";
    case Fault::router:
    case Fault::slow:
        return faultName(fault);
    }
    return {};
}

std::string shownNote(const std::string& note) {
    // Quick for the usual short note: no more bytes than graphemes allowed, nothing to cut.
    if (note.size() <= longestShownNote) {
        return note;
    }
    // Graphemes are counted on ICU's UTF-16 text, so a cut cannot fall inside a character or a
    // combined emoji.
    const icu::UnicodeString whole =
        icu::UnicodeString::fromUTF8(icu::StringPiece(note.data(), int32_t(note.size())));
    const icu::UnicodeString shown = graphemePrefix(whole, longestShownNote);
    // An equal length means nothing was cut, as with 600 two-byte letters: 1200 bytes but only 600
    // graphemes. The original is returned, which leaves its bytes untouched by the conversion.
    if (shown.length() == whole.length()) {
        return note;
    }
    std::string out;
    shown.toUTF8String(out);
    return out + "\u2026 (cut short here; the incidents CSV file holds the whole note)";
}

std::string endName(std::optional<IncidentEnd> reason, bool open) {
    if (open) {
        return "Still going when the report was made";
    }
    // A missing reason and a value outside the enumerators both read "Unknown".
    if (!reason) {
        return "Unknown";
    }
    switch (*reason) {
    case IncidentEnd::recovered:
        return "Recovered";
    case IncidentEnd::monitoringStopped:
        return "Monitoring stopped (end not seen)";
    case IncidentEnd::escalated:
        return "Became an outage";
    }
    return "Unknown";
}

std::string gapName(ReportModel::GapReason reason) {
    using R = ReportModel::GapReason;
    switch (reason) {
    case R::asleep:
        return "Computer asleep or waking";
    case R::paused:
        return "Monitoring paused";
    case R::appNotRunning:
        return "Skelvane not running";
    case R::switchingNetwork:
        return "Switching networks";
    case R::checksStalled:
        return "Checks did not run (no sleep recorded)";
    case R::unknown:
        return "No reason recorded";
    }
    return {};
}

} // namespace skelvane::ReportFormat

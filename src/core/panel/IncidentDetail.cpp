/*
 * Turns one incident and the current time into the texts and limits of its page. facts() builds
 * its rows with the help of checks() and capitalised(); the other functions stand alone. No state
 * is kept between calls, so the caller passes the same `now` to get texts that agree.
 */
#include "panel/IncidentDetail.h"

#include "texts/DurationText.h"
#include "texts/IncidentText.h"
#include "texts/RelativeDayText.h"
#include "texts/TextCase.h"

#include <algorithm>
#include <utility>

namespace skelvane::IncidentDetail {

std::string subtitle(const Incident& incident, Instant now) {
    if (incident.isOpen()) {
        return "Ongoing, " + DurationText::format(now - incident.start) + " so far";
    }
    return DurationText::format(incident.duration());
}

std::vector<Fact> facts(const Incident& incident, Instant now, const ZonedCalendar& calendar) {
    const auto when = [&](Instant instant) {
        return RelativeDayText::format(instant, now, calendar, true);
    };
    std::vector<Fact> rows{{"Started", when(incident.start)},
                           {"Ended", incident.end ? when(*incident.end) : "Still open"}};
    // An end without a reason leaves this row out, so the box has three or four rows.
    if (incident.end && incident.endReason) {
        rows.push_back({"How it ended", capitalised(label(*incident.endReason))});
    }
    rows.push_back({"Checks", checks(incident.stateCounts)});
    return rows;
}

std::string checks(const StateCounts& counts) {
    std::vector<std::pair<CycleState, std::int64_t>> kept;
    std::int64_t total = 0;
    for (const auto& [state, count] : counts) {
        if (state != CycleState::ok && state != CycleState::notMonitored) {
            kept.emplace_back(state, count);
            total += count;
        }
    }
    // Tests the sum and not whether `kept` is empty, so a failing state stored with a count of 0
    // also ends here.
    if (total < 1) {
        return "No failing checks recorded";
    }
    const auto word = [](CycleState state) { return lowerCased(label(faultFor(state))); };
    std::string text = std::to_string(total) + " failing " + (total == 1 ? "check" : "checks");
    if (kept.size() == 1) {
        return text + ", all " + word(kept.front().first);
    }
    // Largest count first. The tie-break on the stored form makes the order total, so equal counts
    // do not depend on how the sort moves them.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : toText(a.first) < toText(b.first);
    });
    text += ": ";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        text += (i ? ", " : "") + std::to_string(kept[i].second) + " " + word(kept[i].first);
    }
    return text;
}

std::string capitalised(std::string_view text) {
    std::string result(text);
    // Raises ASCII letters alone, whatever the locale; the first byte of a multibyte character
    // stays as it is.
    if (!result.empty() && result[0] >= 'a' && result[0] <= 'z') {
        result[0] = static_cast<char>(result[0] - 'a' + 'A');
    }
    return result;
}

std::string footnote(std::string_view message, bool ukNationSet) {
    // The match is on the exact text: a success message worded differently would be shown as a
    // failure.
    if (!message.empty() && message != "Saved.") {
        return std::string(message);
    }
    return ukNationSet ? "Reports show when you reported it and count full working days from then."
                       : "Reports show when you reported it.";
}

TimeSpan reportedRange(const Incident& incident, Instant now) {
    // The later of the two keeps the end after the start even when the clock reads earlier than
    // the start: start 1000 and now 400 give 1000 to 4600, now 5000 gives 1000 to 8600.
    return TimeSpan(incident.start, std::max(incident.start, now) + 3600);
}

} // namespace skelvane::IncidentDetail

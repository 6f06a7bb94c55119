/*
 * Builds the speed-test row's text by precedence: a running test hides the message, and the
 * message hides the result. belowMinimum() repeats those gates, so it can be called alone and
 * still agrees with the sentence from detail().
 */
#include "panel/SpeedTestLine.h"

#include "speedtest/SpeedText.h"
#include "texts/RelativeDayText.h"

namespace skelvane::SpeedTestLine {

bool belowMinimum(const Input& input) {
    if (input.running || input.message || !input.latest) {
        return false;
    }
    const std::optional<double> download = input.latest->result.downloadMbps();
    // An unknown download is not below anything, nor is one equal to the minimum.
    return download && input.minimumDownloadMbps > 0 && *download < input.minimumDownloadMbps;
}

std::string detail(const Input& input, Instant now, const ZonedCalendar& calendar) {
    if (input.running) {
        return "Testing, about 20 seconds";
    }
    if (input.message) {
        return *input.message;
    }
    if (!input.latest) {
        return "Not run yet";
    }
    const SpeedTestResult& result = input.latest->result;
    if (belowMinimum(input)) {
        return SpeedText::mbps(result.downloadMbps()) + " down, below your " +
               SpeedText::mbps(input.minimumDownloadMbps);
    }
    std::string upload = SpeedText::mbps(result.uploadMbps());
    // Cuts the upload's unit so that it stands once in the sentence.
    if (const auto unit = upload.find(" Mbps"); unit != std::string::npos) {
        upload.erase(unit);
    }
    return SpeedText::mbps(result.downloadMbps()) + " down, " + upload + " up · " +
           RelativeDayText::format(input.latest->time, now, calendar, false);
}

} // namespace skelvane::SpeedTestLine

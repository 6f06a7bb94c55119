/*
 * Works out which parts of a period were monitored, from time spans or from single sample times.
 * merge makes the spans sorted and disjoint, mergedWithin cuts them to the period, and the sums
 * and gaps are read off that list. That is why overlapping input is not counted twice.
 */
#include "model/CoverageCalculator.h"

#include <algorithm>

namespace skelvane::CoverageCalculator {

namespace {

std::vector<TimeSpan> mergedWithin(const std::vector<TimeSpan>& spans, const TimeSpan& period) {
    std::vector<TimeSpan> clipped;
    for (const TimeSpan& span : merge(spans)) {
        if (auto part = span.clipped(period)) {
            clipped.push_back(*part);
        }
    }
    return clipped;
}

} // namespace

std::vector<TimeSpan> merge(std::vector<TimeSpan> spans) {
    // Written as a negated test so that a NaN duration is dropped too.
    std::erase_if(spans, [](const TimeSpan& s) { return !(s.duration() > 0); });
    std::stable_sort(spans.begin(), spans.end(),
                     [](const TimeSpan& a, const TimeSpan& b) { return a.start < b.start; });
    std::vector<TimeSpan> merged;
    for (const TimeSpan& span : spans) {
        if (!merged.empty() && span.start <= merged.back().end) {
            // The earlier span may reach further: 0-10 followed by 2-5 must stay 0-10.
            merged.back().end = std::max(merged.back().end, span.end);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

double monitoredSeconds(const std::vector<TimeSpan>& spans, const TimeSpan& period) {
    double total = 0;
    for (const TimeSpan& span : mergedWithin(spans, period)) {
        total += span.duration();
    }
    return total;
}

double coverage(const std::vector<TimeSpan>& spans, const TimeSpan& period) {
    if (!(period.duration() > 0)) {
        return 0;
    }
    return std::min(monitoredSeconds(spans, period) / period.duration(), 1.0);
}

std::vector<TimeSpan> gaps(const std::vector<TimeSpan>& spans, const TimeSpan& period) {
    std::vector<TimeSpan> result;
    Instant cursor = period.start;
    for (const TimeSpan& span : mergedWithin(spans, period)) {
        if (span.start > cursor) {
            result.emplace_back(cursor, span.start);
        }
        // The cursor marks how far the period is accounted for, so what lies between it and the
        // next start is a gap.
        cursor = std::max(cursor, span.end);
    }
    if (cursor < period.end) {
        result.emplace_back(cursor, period.end);
    }
    return result;
}

std::vector<TimeSpan> spans(std::vector<Instant> sampleTimes, double interval, double maxGap) {
    std::sort(sampleTimes.begin(), sampleTimes.end());
    std::vector<TimeSpan> result;
    for (const Instant t : sampleTimes) {
        // The last end already includes one interval, hence the subtraction. With interval 10 and
        // maxGap 30, samples at 0 and 30 join, as 30 - 10 <= 20, into 0-40; a sample at 31 instead
        // of 30 starts a new span.
        if (!result.empty() && t - result.back().end <= maxGap - interval) {
            result.back().end = t + interval;
        } else {
            result.emplace_back(t, t + interval);
        }
    }
    return result;
}

} // namespace skelvane::CoverageCalculator

#pragma once

#include "model/Instant.h"
#include "model/TimeSpan.h"

#include <vector>

namespace skelvane::CoverageCalculator {

// The union of the spans, sorted by start; empty spans dropped, touching ones joined.
std::vector<TimeSpan> merge(std::vector<TimeSpan> spans);
// Seconds of the period covered by the spans.
double monitoredSeconds(const std::vector<TimeSpan>& spans, const TimeSpan& period);
// Share of the period covered, 0...1; 0 for an empty period.
double coverage(const std::vector<TimeSpan>& spans, const TimeSpan& period);
// The uncovered parts of the period, in time order.
std::vector<TimeSpan> gaps(const std::vector<TimeSpan>& spans, const TimeSpan& period);
// Each sample stands for the `interval` after it; samples at most maxGap apart share a span.
std::vector<TimeSpan> spans(std::vector<Instant> sampleTimes, double interval, double maxGap);

} // namespace skelvane::CoverageCalculator

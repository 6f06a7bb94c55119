#pragma once

#include "model/CycleState.h"
#include "model/Fault.h"
#include "model/IncidentEnd.h"
#include "model/IncidentKind.h"
#include "model/Instant.h"
#include "model/MonitorEvent.h"
#include "model/NetworkContext.h"
#include "model/TimeSpan.h"
#include "records/StoredSample.h"
#include "report/OfcomFigures.h"
#include "report/ReportInput.h"
#include "report/ReportSettings.h"
#include "texts/EnumText.h"
#include "texts/ZonedCalendar.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace skelvane {

class WorkingDays;

// Every figure of a report, computed once from the log records of a period and a settings
// snapshot; the document, charts and CSV files only format it. Days, hours and 03:00 instants are
// those of a Gregorian calendar in the settings' time zone.
struct ReportModel {
    // Why monitoring had a gap; the text form is the case name.
    enum class GapReason {
        asleep,
        paused,
        appNotRunning,
        switchingNetwork,
        checksStalled,
        unknown
    };

    struct Gap {
        TimeSpan span; // the unmonitored interval
        GapReason reason = GapReason::unknown;
        bool operator==(const Gap&) const = default;
    };

    // Repeated overnight sleep, summarised instead of listed. Minute values count from midnight of
    // the morning that holds the night's 03:00: -20 is 23:40 the evening before, 425 is 07:05.
    struct OvernightSleep {
        static constexpr double minimum = 10800; // seconds: shortest gap counted
        static constexpr double maximum = 57600; // seconds: longest gap counted
        static constexpr int anchorHour = 3;     // the local hour a gap must contain
        static constexpr int repeats = 3;        // fewest such gaps that form a summary
        static constexpr int roundingMinutes = 5;

        int count = 0;  // gaps summarised
        int nights = 0; // 03:00 instants inside the period
        int usualStartMinutes = 0;
        int usualEndMinutes = 0;
        int earliestStartMinutes = 0;
        int latestEndMinutes = 0;
        double totalSeconds = 0;
        bool operator==(const OvernightSleep&) const = default;
    };

    struct Coverage {
        double share = 0; // monitored fraction of the period, 0 to 1
        double monitoredSeconds = 0;
        std::optional<OvernightSleep> overnightSleep;
        std::vector<Gap> listedGaps; // a minute or more, not in the overnight summary; in order
        int shortGapCount = 0;       // gaps under a minute
        bool operator==(const Coverage&) const = default;
    };

    struct FaultTotal {
        Fault fault = Fault::unknown;
        int count = 0;      // outages blamed on this side
        double seconds = 0; // their seconds inside the period
        bool operator==(const FaultTotal&) const = default;
    };

    struct Summary {
        int outages = 0;
        double downtimeSeconds = 0;
        std::optional<double> longestOutageSeconds;
        std::vector<FaultTotal> byFault; // in the declared order of Fault; sides with none left out
        int slowdowns = 0;
        double slowdownSeconds = 0;
        int downBlips = 0;
        int slowBlips = 0;
        bool operator==(const Summary&) const = default;
    };

    struct IncidentRow {
        std::int64_t id = 0;
        IncidentKind kind = IncidentKind::outage;
        Fault fault = Fault::unknown;
        Instant start = 0;
        Instant end = 0; // the end, or the last failing check while open
        bool isOpen = false;
        std::optional<IncidentEnd> endReason;
        double secondsInPeriod = 0;
        double duration = 0; // end minus start, not clipped
        std::optional<Instant> reportedAt;
        std::optional<int> fullWorkingDaysAfterReport;
        std::optional<std::string> note;
        bool operator==(const IncidentRow&) const = default;
    };

    struct DayRow {
        Instant day = 0; // the day's first moment
        double monitoredSeconds = 0;
        double downtimeSeconds = 0;
        int outagesStarted = 0;
        double slowdownSeconds = 0;
        bool operator==(const DayRow&) const = default;
    };

    struct Measurements {
        std::int64_t cycles = 0;
        std::optional<double> internetMedianMs;
        std::optional<double> internetP95Ms;
        std::optional<double> routerMedianMs;
        std::optional<double> loss; // 0 to 1
        std::int64_t dnsFailureCycles = 0;
        std::int64_t icmpBlockedCycles = 0;
        std::int64_t speedTestCycles = 0;
        bool operator==(const Measurements&) const = default;
    };

    struct HourRow {
        Instant start = 0;                   // the clock hour's first moment
        std::map<CycleCategory, int> counts; // stored samples; categories that occurred only
        Measurements measurements;
        bool operator==(const HourRow&) const = default;
    };

    struct SpeedRow {
        Instant time = 0;
        std::optional<double> downloadMbps;
        std::optional<double> uploadMbps;
        std::optional<bool> meetsMinimum; // absent without a minimum or a download
        bool operator==(const SpeedRow&) const = default;
    };

    TimeSpan period;
    Instant generatedAt = 0;
    ReportSettings settings;
    Coverage coverage;
    Summary summary;
    std::vector<IncidentRow> incidents; // by start
    std::vector<DayRow> days;
    std::vector<HourRow> hours; // clock hours with at least one sample
    Measurements degradation;   // all samples of the period
    std::vector<SpeedRow> speedTests;
    int speedTestsBelowMinimum = 0;
    int speedDaysAllBelowMinimum = 0;
    int longestRunOfSpeedDaysBelowMinimum = 0;
    std::vector<NetworkContext> networks; // distinct networks, where each first occurs
    bool tunnelActive = false;
    std::optional<OfcomFigures> ofcom; // present when the settings name a UK nation

    // Computes every figure; cannot fail.
    ReportModel(const ReportInput& input, const ReportSettings& settings);

    // A Gregorian calendar in the settings' time zone with the locale "en_GB", made on each call
    // (a zone the time-zone data does not know gives GMT).
    ZonedCalendar calendar() const;

    // Coverage steps.
    // The likely reason of a gap, from the events from 2 cycles and 5 seconds before it to its end.
    static GapReason reason(const TimeSpan& gap, const std::vector<MonitorEvent>& events,
                            const ReportSettings& settings);
    // The 03:00 strictly inside the gap, on the day of its end or the day before; else absent.
    static std::optional<Instant> anchor(const TimeSpan& gap, const ZonedCalendar& calendar);
    // The overnight summary when enough asleep gaps hold a 03:00, and the gaps still to list.
    static std::pair<std::optional<OvernightSleep>, std::vector<Gap>>
    summariseOvernightSleep(const std::vector<Gap>& gaps, const TimeSpan& period,
                            const ZonedCalendar& calendar);

    // Latency, loss and special cycle counts of a set of samples.
    static Measurements measure(std::span<const StoredSample> samples);

private:
    static Coverage makeCoverage(const ReportInput& input, const ReportSettings& settings,
                                 const ZonedCalendar& calendar);
    static std::vector<IncidentRow> makeIncidentRows(const ReportInput& input,
                                                     const WorkingDays* workingDays);
    static Summary makeSummary(const std::vector<IncidentRow>& rows, const ReportInput& input);
    static std::vector<DayRow> makeDayRows(const std::vector<IncidentRow>& rows,
                                           const ReportInput& input, const ZonedCalendar& calendar);
    static std::vector<HourRow> makeHourRows(std::span<const StoredSample> samples,
                                             const ZonedCalendar& calendar);
    void fillSpeedTests(const ReportInput& input, const ZonedCalendar& calendar);
    void fillNetworks(const ReportInput& input);
    static bool sameNetwork(const NetworkContext& a, const NetworkContext& b);
};

template <> struct EnumNames<ReportModel::GapReason> {
    static constexpr std::array<std::string_view, 6> names{
        "asleep", "paused", "appNotRunning", "switchingNetwork", "checksStalled", "unknown"};
};

} // namespace skelvane

/*
 * Turns the measurements of one cycle into a single verdict by a chain of tests in which the first
 * match returns. Reachability is settled before quality, so latency and loss are looked at only
 * for a connection that works. Recent loss over several cycles comes from the caller, as nothing
 * is remembered between calls.
 */
#include "model/CycleClassifier.h"

#include "model/LatencyStats.h"

namespace skelvane::CycleClassifier {

namespace {

// A share that equals the limit up to floating-point error counts as reaching it.
constexpr double sustainedLossTolerance = 0.000000001;

bool internetLossTooHigh(const CycleSample& sample, const Thresholds& thresholds) {
    std::int64_t sent = 0;
    std::int64_t received = 0;
    // Packets are pooled over the targets, not averaged per target: 10 of 10 and 6 of 10 received
    // give 4 / 20 = 0.2.
    for (const auto& target : sample.targets) {
        sent += target.stats.sent;
        received += target.stats.received;
    }
    // Not clamped: excess replies give a negative share, which never reaches the limit.
    return sent > 0 && static_cast<double>(sent - received) / static_cast<double>(sent) >=
                           thresholds.internetLoss;
}

bool routerLossTooHigh(const CycleSample& sample, const Thresholds& thresholds) {
    const auto& gateway = sample.gateway;
    // A router that answered nothing is left out: this test runs only once the internet was
    // reached, so total silence does not show a lossy link.
    return gateway && gateway->sent > 0 && gateway->received > 0 &&
           static_cast<double>(gateway->lost()) / static_cast<double>(gateway->sent) >=
               thresholds.routerLoss;
}

} // namespace

CycleState classify(const CycleSample& sample, const Thresholds& thresholds,
                    std::optional<double> recentLoss) {
    if (sample.suppression) {
        return CycleState::notMonitored;
    }
    if (!sample.hasInterface) {
        return CycleState::noNetwork;
    }
    if (!sample.internetReachable()) {
        // Without a router probe there is nothing to tell the near side from the far side, so the
        // verdict stays general. With one, a single reply moves the blame past the router.
        if (!sample.gateway) {
            return CycleState::internetDown;
        }
        return sample.gateway->received > 0 ? CycleState::ispDown : CycleState::routerDown;
    }
    if (sample.dns && sample.dns->failed()) {
        return CycleState::dnsFailure;
    }
    // Latency and loss only mean something when the internet answered echoes, not just HTTP.
    if (sample.anyTargetAnswered()) {
        const auto median = LatencyStats::median(sample.internetRTTs());
        // The median keeps one slow reply from deciding: 20, 22 and 400 ms give 22. Exactly the
        // limit still passes.
        if (median && *median > thresholds.latencyMs) {
            return CycleState::degraded;
        }
        if (internetLossTooHigh(sample, thresholds)) {
            return CycleState::degraded;
        }
        // Skipped unless both the limit and a recent loss are present.
        if (thresholds.sustainedLoss && recentLoss &&
            *recentLoss >= *thresholds.sustainedLoss - sustainedLossTolerance) {
            return CycleState::degraded;
        }
    }
    // Stands outside the echo block, so it also applies when only the HTTP probe got through.
    if (routerLossTooHigh(sample, thresholds)) {
        return CycleState::degraded;
    }
    return CycleState::ok;
}

bool restsOnTheLink(const CycleSample& sample) {
    const bool routerAnswered = sample.gateway && sample.gateway->received > 0;
    // An absent probe counts as no answer, here and for the router.
    const bool directLookupAnswered = sample.dns && sample.dns->directOK.value_or(false);
    return !sample.suppression && sample.hasInterface && !sample.internetReachable() &&
           !routerAnswered && !directLookupAnswered;
}

} // namespace skelvane::CycleClassifier

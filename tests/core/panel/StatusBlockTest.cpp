/*
 * Checks the pieces of the panel's status block: the badge symbol, the network subtitle, whether
 * figures are shown, and the three figures themselves. Tone and pause choose the badge, while tone
 * and state together decide on the figures. The figures are always router, internet and loss in
 * that order, each with a text, a label and a flag for being over its threshold.
 */
#include "panel/StatusBlock.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using Tone = LiveStatusText::Tone;

TEST(StatusBlockTest, BadgeSymbolFollowsToneUnlessPaused) {
    EXPECT_EQ(StatusBlock::badgeSymbol(Tone::good, false), "wifi");
    EXPECT_EQ(StatusBlock::badgeSymbol(Tone::slow, false), "wifi.exclamationmark");
    EXPECT_EQ(StatusBlock::badgeSymbol(Tone::down, false), "wifi.slash");
    EXPECT_EQ(StatusBlock::badgeSymbol(Tone::idle, false), "ellipsis");
    // Pause overrides even a good tone.
    EXPECT_EQ(StatusBlock::badgeSymbol(Tone::good, true), "pause.fill");
}

TEST(StatusBlockTest, Subtitle) {
    NetworkContext wifi;
    wifi.linkKind = "wifi";
    wifi.tunnel = true;
    EXPECT_EQ(StatusBlock::subtitle(wifi), "Wi-Fi \u00b7 VPN or DNS proxy on");
    NetworkContext none;
    none.linkKind = "none";
    // Without a link there is no subtitle at all, even with the tunnel flag set.
    none.tunnel = true;
    EXPECT_EQ(StatusBlock::subtitle(none), std::nullopt);
    EXPECT_EQ(StatusBlock::subtitle(std::nullopt), std::nullopt);
}

TEST(StatusBlockTest, FiguresOnlyForAGoodOrSlowTone) {
    // Only the tone and the state vary; the texts are empty and the other reading fields keep
    // their defaults. Both must allow figures: a good tone with routerDown hides them, as does an
    // idle tone with ok. An unknown state does not object, so the tone decides alone.
    const auto shows = [](Tone tone, std::optional<CycleState> state) {
        LiveReading reading;
        reading.state = state;
        return StatusBlock::showsFigures({"", "", tone}, reading);
    };
    EXPECT_TRUE(shows(Tone::good, CycleState::ok));
    EXPECT_TRUE(shows(Tone::slow, CycleState::degraded));
    EXPECT_TRUE(shows(Tone::good, std::nullopt));
    EXPECT_FALSE(shows(Tone::slow, CycleState::dnsFailure));
    EXPECT_FALSE(shows(Tone::good, CycleState::routerDown));
    EXPECT_FALSE(shows(Tone::idle, CycleState::ok));
    EXPECT_FALSE(shows(Tone::down, std::nullopt));
}

TEST(StatusBlockTest, FigureTextsAndThresholds) {
    struct Case {
        const char* name;
        LiveReading reading;
        std::array<StatusBlock::Figure, 3> figures;
    };
    // The two limits differ at the edge: a loss of 0.5 is already over, while 150 ms is not and
    // 150.5 ms is. The flag follows the raw value, not the text, so the HTTPS case shows a dash
    // for loss and is still flagged because its loss is 1. A router that was probed in vain reads
    // "No reply" and one not probed a dash; the empty reading falls under the first, as
    // routerChecked is set by default.
    const Case cases[] = {
        {"ordinary",
         {CycleState::ok, {}, 4.26, 9.96, 0.004, false, true},
         {{{"4.3 ms", "Router"}, {"10 ms", "Internet"}, {"0%", "Loss"}}}},
        {"at the thresholds: loss over, latency not",
         {CycleState::degraded, {}, 0.5, 150, 0.5, false, true},
         {{{"0.5 ms", "Router"}, {"150 ms", "Internet"}, {"50%", "Loss", true}}}},
        {"above the latency threshold",
         {CycleState::degraded, {}, 10.0, 150.5, 0.125, false, true},
         {{{"10 ms", "Router"}, {"151 ms", "Internet", true}, {"13%", "Loss"}}}},
        {"router without a reply",
         {CycleState::ok, {}, {}, 20, 0, false, true},
         {{{"No reply", "Router"}, {"20 ms", "Internet"}, {"0%", "Loss"}}}},
        {"only HTTPS, router not probed",
         {CycleState::ok, {}, {}, {}, 1, true, false},
         {{{"\u2013", "Router"}, {"HTTPS", "Internet"}, {"\u2013", "Loss", true}}}},
        {"nothing known",
         {},
         {{{"No reply", "Router"}, {"\u2013", "Internet"}, {"\u2013", "Loss"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto figures = StatusBlock::figures(c.reading, Thresholds::standard());
        // The index printed on failure names the column: 0 router, 1 internet, 2 loss.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(figures[i].value, c.figures[i].value) << i;
            EXPECT_EQ(figures[i].label, c.figures[i].label) << i;
            EXPECT_EQ(figures[i].over, c.figures[i].over) << i;
        }
    }
    // A loss threshold of 0 never highlights.
    Thresholds off = Thresholds::standard();
    // Since a loss equal to the threshold counts as over, 0 would flag every reading if it were
    // compared like other values; instead it switches the highlight off, even at a loss of 1.
    off.internetLoss = 0;
    EXPECT_FALSE(StatusBlock::figures({CycleState::ok, {}, 1, 1, 1, false, true}, off)[2].over);
}

} // namespace
} // namespace skelvane

/*
 * Raises real signals in the test process and checks that each comes out as a Qt signal, that
 * destroying the handler restores the earlier SIGTERM disposition, and that a second live instance
 * is refused.
 */
#include "platform/TerminationSignals.h"

#include <QSignalSpy>

#include <csignal>
#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(TerminationSignalsTest, EachSignalArrivesAsAQtSignal) {
    TerminationSignals handler;
    QSignalSpy requested(&handler, &TerminationSignals::terminationRequested);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        requested.clear();
        ASSERT_EQ(raise(number), 0);
        // An emission made inside raise itself would come too early, since wait counts only new
        // ones; the signal has to come through the event loop.
        ASSERT_TRUE(requested.wait(5000));
        ASSERT_EQ(requested.size(), 1);
        EXPECT_EQ(requested.at(0).at(0).toInt(), number);
    }
}

TEST(TerminationSignalsTest, PreviousHandlersComeBack) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        TerminationSignals handler;
        struct sigaction during {};
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(TerminationSignalsTest, OneInstancePerProcess) {
    TerminationSignals handler;
    EXPECT_THROW(TerminationSignals second, std::logic_error);
}

} // namespace
} // namespace skelvane

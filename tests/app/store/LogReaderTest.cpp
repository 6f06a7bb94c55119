#include "store/LogReader.h"

#include "store/LogStore.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>

namespace skelvane {
namespace {

// What finish promises its callers: once it returned, every answer is queued for this thread,
// and the next events deliver it. The reader thread hands an answer over at about the time its
// read ends, so many rounds show an answer that was not queued yet.
TEST(LogReaderTest, EveryAnswerIsQueuedOnceFinishReturns) {
    const auto store = LogStore::inMemory();
    LogReader reader(*store);
    int answered = 0;
    for (int round = 1; round <= 2000; ++round) {
        reader.ask([](const LogStore&) { return 1; }, [&](int one) { answered += one; });
        ASSERT_TRUE(reader.finish(std::chrono::seconds(10)));
        QCoreApplication::processEvents();
        ASSERT_EQ(answered, round);
    }
}

} // namespace
} // namespace skelvane

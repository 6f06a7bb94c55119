/*
 * Runs the engine on scripted cycles and checks what it announces as incidents open and close, and
 * what reaches the log when a second connection has held its write lock. Handlers connected in
 * SetUp write the signals into heard and closedStored, in order of arrival. Two of the tests take
 * the lock with hold, push past the cap on waiting units so that the log gives rows up, and then
 * call letGo to see what is written.
 */
#include "EngineRig.h"
#include "monitor/MonitorEngine.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skelvane {

namespace {

// A cycle that answered, slowly.
CycleSample slow(Instant t) {
    CycleSample sample = good(t);
    // Only the round trip changes, to 900 ms: the target still answers, so this leads to a
    // slowdown and not an outage.
    sample.targets[0].stats.rttsMs = {900};
    return sample;
}

// An engine on a log file that a second connection can hold, as another process would.
class MonitorEngineAnnounceTest : public testing::Test, protected EngineRig {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        engine = makeEngine(store);
        QObject::connect(engine.get(), &MonitorEngine::incidentOpened, [this](const Incident& i) {
            heard.push_back(std::string("opened ") + std::string(toText(i.kind)));
        });
        QObject::connect(engine.get(), &MonitorEngine::incidentClosed,
                         [this](const Incident& i, bool stored) {
                             heard.push_back(std::string("closed ") + std::string(toText(i.kind)));
                             closedStored.push_back(stored);
                         });
    }

    void TearDown() override {
        // A test that stopped early may still hold the lock, which would keep the writer from its
        // last rows. Engine and writer then go by hand, the engine first: the writer belongs to
        // the EngineRig base, which would otherwise outlive the store it writes to.
        if (holding) {
            holder.execute("COMMIT");
        }
        engine.reset();
        writer.reset();
    }

    void hold() {
        holder.execute("BEGIN IMMEDIATE");
        holding = true;
    }
    void letGo() {
        holder.execute("COMMIT");
        holding = false;
    }

    // Turns until the log has given up units (its cap passed) and a few more.
    void turnsPastTheCap() {
        for (std::size_t i = 0; i < LogStore::maxWaiting + 5 && !HasFatalFailure(); ++i) {
            turn();
        }
    }

    // Declaration order counts: the path needs the folder, and both connections close before the
    // folder is removed.
    QTemporaryDir folder;
    std::string file = folder.filePath("log.sqlite").toStdString();
    LogStore store{file};
    SqliteDatabase holder = SqliteDatabase::openFile(file);
    bool holding = false;
    std::unique_ptr<MonitorEngine> engine;
    std::vector<std::string> heard;
    std::vector<bool> closedStored;
    const TimeSpan all{0, 4e9};
};

TEST_F(MonitorEngineAnnounceTest, AnEscalationIsAnnouncedInTheTrackersOrder) {
    prober->make = slow;
    engine->start();
    // The bound makes a slowdown that never opens fail the assertion below instead of looping
    // forever.
    for (int i = 0; i < 20 && !engine->openIncident(); ++i) {
        turn();
    }
    ASSERT_TRUE(engine->openIncident());
    ASSERT_EQ(engine->openIncident()->kind, IncidentKind::slowdown);
    failing = true;
    prober->make = [this](Instant t) { return providerDown(t); };
    for (int i = 0; i < 10 && engine->openIncident()->kind == IncidentKind::slowdown; ++i) {
        turn();
    }
    EXPECT_EQ(heard,
              (std::vector<std::string>{"opened slowdown", "closed slowdown", "opened outage"}));
}

TEST_F(MonitorEngineAnnounceTest, AClosedOutageIsInTheLogUnlessItsRowsWereGivenUp) {
    engine->start();
    turn();
    hold();
    failing = true;
    for (int i = 0; i < 5 && !engine->openIncident(); ++i) {
        turn();
    }
    ASSERT_TRUE(engine->openIncident());
    failing = false;
    for (int i = 0; i < 10 && engine->openIncident(); ++i) {
        turn();
    }
    ASSERT_FALSE(engine->openIncident());
    // The lock is still held here, so true does not mean committed: it means that the outage's
    // rows are still waiting their turn and none was dropped.
    EXPECT_EQ(closedStored, std::vector<bool>{true}) << "its rows wait, and reach the log";

    failing = true;
    for (int i = 0; i < 5 && !engine->openIncident(); ++i) {
        turn();
    }
    ASSERT_TRUE(engine->openIncident());
    // The cap must be passed while the outage is open, so that the rows given up include its own.
    turnsPastTheCap();
    failing = false;
    for (int i = 0; i < 10 && engine->openIncident(); ++i) {
        turn();
    }
    EXPECT_EQ(closedStored, (std::vector<bool>{true, false}))
        << "the outage's first cycles were given up";
    letGo();
    turn();
    EXPECT_FALSE(engine->logWritesFailing());
}

TEST_F(MonitorEngineAnnounceTest, AnAnswerForAContextGivenUpGoesIntoANewRow) {
    std::vector<MonitorEngine::LookupCompletion> lookups;
    engine->setNetworkLookup(
        [&](MonitorEngine::LookupCompletion done) { lookups.push_back(std::move(done)); });
    hold();
    engine->start();
    path->report(LinkInfo{true, LinkInfo::Kind::ethernet, false, false, "eth0"});
    turn();
    ASSERT_EQ(lookups.size(), 1u);
    const NetworkLookupResult answer{"203.0.113.7", "Example Net", 64500};
    lookups[0](answer);
    // Two hours of cycles while the log is held: the context's row is given up, and so is the
    // answer filled into it.
    turnsPastTheCap();
    // With its context given up, the engine has asked again; the newest request is the one to
    // answer.
    ASSERT_GE(lookups.size(), 2u);
    lookups.back()(answer);
    letGo();
    turn();
    const auto contexts = store.contexts(all);
    ASSERT_EQ(contexts.size(), 1u) << "the same answer again is written, as a new row";
    EXPECT_EQ(contexts[0].publicIP, answer.ip);
    EXPECT_EQ(contexts[0].provider, answer.isp);
    // The new row must carry the link as well, not just the repeated answer.
    EXPECT_EQ(contexts[0].linkKind, "ethernet");
}

} // namespace
} // namespace skelvane

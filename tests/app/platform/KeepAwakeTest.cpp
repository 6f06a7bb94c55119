/*
 * Tests the keep-awake object against mock D-Bus services, and the power-source reader against
 * folders written on disk. The fixture starts a private bus with logind and UPower mocks; its
 * tests change the setting or the battery state, then compare what the object reports with what
 * the mock service lists. Answers and power signals arrive through the event loop, so the tests
 * run it with qWaitFor or a signal spy before they check. Tests of an absent or slow service build
 * a bus of their own. The last tests leave the keep-awake out and give the reader supplies in the
 * kernel's layout.
 */
#include "platform/KeepAwake.h"
#include "DebugLines.h"
#include "LogindInhibitors.h"
#include "PrivateBus.h"
#include "platform/PowerSupply.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString upower = QStringLiteral("org.freedesktop.UPower");
const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
// Does not exist, so the batteries of the machine running the tests cannot decide a result. An
// absent folder reads as mains power.
const std::string noFolder = "/nonexistent/power_supply";

class KeepAwakeTest : public testing::Test {
protected:
    void SetUp() override {
        // The checks stop at the first failure, so no mock is started on a bus that did not come
        // up. UPower begins with OnBattery false, which means every fixture test starts on mains.
        if (!bus.ok() || !bus.startTemplate(QStringLiteral("logind"), login1) ||
            !bus.startTemplate(QStringLiteral("upower"), upower,
                               QStringLiteral(R"({"OnBattery": false})"))) {
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
        }
    }

    std::unique_ptr<KeepAwake> make(std::string folder = noFolder) {
        // The lambda reads the fixture's setting at each call, so a test flips the field and then
        // calls update(). Both connections lead to the same private bus, which is why the portal
        // and logind mocks can be reached side by side.
        return std::make_unique<KeepAwake>([this] { return setting; },
                                           bus.connect(QStringLiteral("app-session")),
                                           bus.connect(QStringLiteral("app-system")), folder);
    }

    QStringList inhibitors() {
        return test::logindInhibitors(bus.connect(QStringLiteral("lister")));
    }
    // For use after a release, when holding() may already be false while logind still lists the
    // entry.
    bool waitForInhibitors(const QStringList& expected) {
        return test::waitForLogindInhibitors(bus.connect(QStringLiteral("lister")), expected);
    }

    // Sets UPower's OnBattery; the mock announces it with PropertiesChanged.
    void setOnBattery(bool onBattery) {
        QDBusMessage set = QDBusMessage::createMethodCall(
            upower, QStringLiteral("/org/freedesktop/UPower"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        // Properties.Set takes its value as a variant. A bare bool would make the signature ssb
        // instead of ssv, hence the QDBusVariant.
        set << upower << QStringLiteral("OnBattery")
            << QVariant::fromValue(QDBusVariant(onBattery));
        // The call blocks without running this thread's event loop, so the keep-awake handles the
        // change only once the test waits. A failed ASSERT here leaves this helper, not the test
        // that called it.
        ASSERT_EQ(bus.connect(QStringLiteral("power")).call(set).type(),
                  QDBusMessage::ReplyMessage);
    }

    // The change reaches the keep-awake through the event loop.
    static bool waitForHolding(const KeepAwake& keepAwake, bool holding) {
        // The 5000 ms are an upper limit; the wait ends as soon as the state matches.
        return QTest::qWaitFor([&] { return keepAwake.holding() == holding; }, 5000);
    }

    // The portal mock's live inhibitions: flags and reason.
    std::vector<std::pair<uint, QString>> inhibitions() {
        const QDBusMessage reply =
            bus.connect(QStringLiteral("lister"))
                .call(QDBusMessage::createMethodCall(
                    portal, QStringLiteral("/org/freedesktop/portal/desktop"),
                    QStringLiteral("org.freedesktop.DBus.Mock"),
                    QStringLiteral("ListInhibitions")));
        std::vector<std::pair<uint, QString>> found;
        // The list comes as an array of (uint, string) structures, read by hand in exactly that
        // order. The const matters: on a non-const QDBusArgument, beginStructure() picks the
        // overload that writes.
        const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            uint flags = 0;
            QString reason;
            arg.beginStructure();
            arg >> flags >> reason;
            arg.endStructure();
            found.emplace_back(flags, reason);
        }
        arg.endArray();
        return found;
    }

    // Outlives the objects made in a test body, since the fixture is destroyed after the body's
    // locals.
    test::PrivateBus bus;
    bool setting = true;
};

TEST_F(KeepAwakeTest, HoldsAnIdleBlockOnMainsAndLetsGoOnBattery) {
    // Made before start(), so that the first line about holding is collected too.
    test::DebugLines lines;
    auto keepAwake = make();
    keepAwake->start();
    EXPECT_TRUE(waitForHolding(*keepAwake, true));
    // Comparing the whole list also rules out a second inhibitor taken by mistake.
    EXPECT_EQ(inhibitors(), QStringList{"idle:block"}) << "never a sleep block";

    setOnBattery(true);
    EXPECT_TRUE(waitForHolding(*keepAwake, false));
    EXPECT_TRUE(waitForInhibitors({}));

    setOnBattery(false);
    EXPECT_TRUE(waitForHolding(*keepAwake, true));
    EXPECT_TRUE(waitForInhibitors({"idle:block"}));

    // Another power notification while held changes nothing.
    keepAwake->update();
    keepAwake->start();
    EXPECT_EQ(inhibitors(), QStringList{"idle:block"});
    // Three lines for three transitions: taken, released on battery, taken again. The repeated
    // update() and start() add no fourth.
    EXPECT_EQ(lines.finish(),
              (std::vector<std::string>{"keep awake: holding the assertion", "keep awake: released",
                                        "keep awake: holding the assertion"}));
}

TEST_F(KeepAwakeTest, FollowsTheSetting) {
    setting = false;
    auto keepAwake = make();
    keepAwake->start();
    EXPECT_FALSE(keepAwake->holding());
    EXPECT_EQ(inhibitors(), QStringList{});

    setting = true;
    keepAwake->update();
    EXPECT_TRUE(waitForHolding(*keepAwake, true));
    EXPECT_EQ(inhibitors(), QStringList{"idle:block"});

    setting = false;
    keepAwake->update();
    // Checked without a wait: update() gives up the hold before it returns. Only logind's list may
    // lag behind.
    EXPECT_FALSE(keepAwake->holding());
    EXPECT_TRUE(waitForInhibitors({}));

    // Turned on while on battery: nothing is taken.
    setOnBattery(true);
    // The battery state must have arrived before the setting goes on. Otherwise update() could
    // still see mains and take the block.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keepAwake->onACPower(); }, 5000));
    setting = true;
    keepAwake->update();
    QTest::qWait(200); // time enough for an answer that should not come
    EXPECT_FALSE(keepAwake->holding());
    EXPECT_EQ(inhibitors(), QStringList{});
}

TEST_F(KeepAwakeTest, TurnedOffBeforeTheAnswerArrivesHoldsNothing) {
    auto keepAwake = make();
    keepAwake->start();
    // Nothing has run the event loop since start(), so the answer to its request is still
    // unhandled when the setting goes off.
    setting = false;
    keepAwake->update();
    QTest::qWait(200); // the answer arrives and is let go
    EXPECT_FALSE(keepAwake->holding());
    EXPECT_TRUE(waitForInhibitors({}));

    setting = true;
    keepAwake->update();
    EXPECT_TRUE(waitForHolding(*keepAwake, true)) << "a later update asks again";
}

TEST_F(KeepAwakeTest, PrefersThePortalsSuspendBlock) {
    // Started before the keep-awake is made, so that portal and logind are both on offer and the
    // choice between them is what gets tested.
    ASSERT_TRUE(bus.startTemplate(QStringLiteral(INHIBIT_PORTAL_TEMPLATE), portal));
    auto keepAwake = make();
    keepAwake->start();
    EXPECT_TRUE(waitForHolding(*keepAwake, true));
    // Flag 4 is the portal's suspend bit. Blocking idle as well would set another bit and fail
    // this comparison.
    EXPECT_EQ(inhibitions(),
              (std::vector<std::pair<uint, QString>>{
                  {4u, QStringLiteral("Skelvane is logging your internet connection")}}))
        << "suspend only, so the screen may still blank";
    EXPECT_EQ(inhibitors(), QStringList{}) << "no logind block beside the portal's";

    setOnBattery(true);
    EXPECT_TRUE(waitForHolding(*keepAwake, false));
    EXPECT_TRUE(inhibitions().empty());
}

TEST_F(KeepAwakeTest, APortalBlockGrantedAfterTurningOffIsClosed) {
    ASSERT_TRUE(bus.startTemplate(QStringLiteral(INHIBIT_PORTAL_TEMPLATE), portal));
    auto keepAwake = make();
    keepAwake->start();
    // Turned off while the portal request is still under way. holding() alone could be false with
    // the grant left open, so the portal's own list is checked as well.
    setting = false;
    keepAwake->update();
    QTest::qWait(300); // the answer arrives, and its block is closed
    EXPECT_FALSE(keepAwake->holding());
    EXPECT_TRUE(inhibitions().empty());
}

TEST_F(KeepAwakeTest, WithoutAnyInhibitorServiceItTriesAgainLater) {
    // A second bus with no services on it; the fixture's mocks are not reachable from here.
    test::PrivateBus bare;
    ASSERT_TRUE(bare.ok());
    test::DebugLines lines;
    KeepAwake keepAwake([] { return true; }, bare.connect(QStringLiteral("session")),
                        bare.connect(QStringLiteral("system")), noFolder);
    // The inhibitor is a child object from construction on, so the spy is in place before start()
    // sends the request.
    QSignalSpy answers(keepAwake.findChild<IdleInhibitor*>(), &IdleInhibitor::answered);
    keepAwake.start();
    ASSERT_TRUE(answers.wait(5000));
    EXPECT_FALSE(keepAwake.holding()) << "no UPower and no battery count as mains";
    EXPECT_TRUE(keepAwake.refused());

    // The service appearing is not enough for this test: update() is what asks again, and success
    // then clears the refusal.
    ASSERT_TRUE(bare.startTemplate(QStringLiteral("logind"), login1));
    keepAwake.update();
    EXPECT_TRUE(waitForHolding(keepAwake, true));
    EXPECT_FALSE(keepAwake.refused());
    EXPECT_EQ(lines.finish(), (std::vector<std::string>{"keep awake: could not take the assertion",
                                                        "keep awake: holding the assertion"}));
}

// A refusal stands only while the block is wanted: turning the setting off clears it.
TEST_F(KeepAwakeTest, RefusalEndsWhenTheBlockIsNoLongerWanted) {
    test::PrivateBus bare;
    ASSERT_TRUE(bare.ok());
    // Captured by reference, so the assignment below changes what the keep-awake reads at its next
    // update().
    bool on = true;
    KeepAwake keepAwake([&on] { return on; }, bare.connect(QStringLiteral("session")),
                        bare.connect(QStringLiteral("system")), noFolder);
    QSignalSpy refusals(&keepAwake, &KeepAwake::refusedChanged);
    keepAwake.start();
    ASSERT_TRUE(refusals.wait(5000));
    EXPECT_TRUE(keepAwake.refused());
    on = false;
    // Clears the refusal at once, with no answer to wait for.
    keepAwake.update();
    EXPECT_FALSE(keepAwake.refused());
    // One signal when the refusal began and one when it ended.
    EXPECT_EQ(refusals.count(), 2);
}

// A plain TEST, because the fixture would already have put the ordinary logind mock under the same
// bus name. The mock used here holds back its answer to Inhibit until the test asks for it.
TEST(KeepAwakeSlowServiceTest, StartsWithoutWaitingForTheAnswer) {
    test::PrivateBus bare;
    if (!bare.ok() || !bare.startTemplate(QStringLiteral(DEFERRED_LOGIND_TEMPLATE), login1)) {
        GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
    }
    test::DebugLines lines;
    KeepAwake keepAwake([] { return true; }, bare.connect(QStringLiteral("session")),
                        bare.connect(QStringLiteral("system")), noFolder);
    // Returns at once: a blocking call would still be waiting for the answer given below.
    keepAwake.start();
    EXPECT_FALSE(keepAwake.holding());
    ASSERT_TRUE(test::answerHeldInhibits(bare.connect(QStringLiteral("answerer")), 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return keepAwake.holding(); }, 5000));
    EXPECT_EQ(lines.finish(), std::vector<std::string>{"keep awake: holding the assertion"});
}

// Writes a power-supply folder of the kernel's layout: one subfolder per supply.
class PowerFolder {
public:
    // Can be called again for the same supply: mkdir then fails harmlessly and WriteOnly
    // truncates, so the named attributes are replaced. Attributes not named keep their old
    // content.
    void add(const QString& name, const std::map<QString, QString>& attributes) {
        QDir(m_dir.path()).mkdir(name);
        for (const auto& [key, value] : attributes) {
            QFile file(m_dir.path() + "/" + name + "/" + key);
            file.open(QIODevice::WriteOnly);
            // The kernel ends its attribute files with a newline, so the reader has to cope with
            // one here too.
            file.write((value + "\n").toUtf8());
        }
    }
    std::string path() const { return m_dir.path().toStdString(); }

private:
    // Deletes the folder when this object goes, so path() is of use only during its lifetime.
    QTemporaryDir m_dir;
};

TEST(PowerSupplyFolderTest, ReadsMainsOrBatteryFromTheKernel) {
    using Supplies = std::map<QString, std::map<QString, QString>>;
    struct Case {
        const char* name;
        Supplies supplies;
        bool onMains;
    };
    // The cases fix the order of precedence: an online mains entry wins even over a discharging
    // battery, a discharging system battery otherwise means battery power, and with neither the
    // answer is mains. A supply of scope Device feeds a peripheral, so the mouse's battery does
    // not count.
    const std::vector<Case> cases{
        {"no supplies at all", {}, true},
        {"mains online", {{"AC", {{"type", "Mains"}, {"online", "1"}}}}, true},
        {"unplugged laptop",
         {{"AC", {{"type", "Mains"}, {"online", "0"}}},
          {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}}}},
         false},
        {"battery charging without a mains entry",
         {{"BAT0", {{"type", "Battery"}, {"status", "Charging"}}}},
         true},
        {"full battery", {{"BAT0", {{"type", "Battery"}, {"status", "Full"}}}}, true},
        {"mains online beside a discharging battery",
         {{"AC", {{"type", "Mains"}, {"online", "1"}}},
          {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}}}},
         true},
        {"only a wireless mouse discharging",
         {{"hid-mouse", {{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}}}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no supply carries over from the one before.
        PowerFolder folder;
        for (const auto& [name, attributes] : c.supplies) {
            folder.add(name, attributes);
        }
        EXPECT_EQ(PowerSupply::onACPowerFromFolder(folder.path()), c.onMains);
    }
    EXPECT_TRUE(PowerSupply::onACPowerFromFolder(noFolder));
}

TEST(PowerSupplyFolderTest, UsedWhenUPowerIsAbsent) {
    test::PrivateBus bare;
    ASSERT_TRUE(bare.ok());
    PowerFolder folder;
    folder.add("BAT0", {{"type", "Battery"}, {"status", "Discharging"}});
    // The answer is there right after construction, without watch() or the event loop.
    EXPECT_FALSE(PowerSupply(bare.connect(QStringLiteral("system")), folder.path()).onACPower());
}

TEST(PowerSupplyFolderTest, WithoutUPowerFollowsTheFolder) {
    test::PrivateBus bare;
    ASSERT_TRUE(bare.ok());
    PowerFolder folder;
    // When plugging in, AC is written first. Online mains outweighs a battery still marked
    // Discharging, so a reread between the two add() calls already gets the final answer and no
    // extra change is counted.
    const auto plug = [&](bool in) {
        folder.add("AC", {{"type", "Mains"}, {"online", in ? "1" : "0"}});
        folder.add("BAT0", {{"type", "Battery"}, {"status", in ? "Charging" : "Discharging"}});
    };
    // Written before the reader is made, so it starts on mains and the first change it can report
    // is the unplugging.
    plug(true);
    PowerSupply power(bare.connect(QStringLiteral("system")), folder.path(),
                      std::chrono::milliseconds(20));
    QSignalSpy changes(&power, &PowerSupply::changed);
    power.watch();

    plug(false);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_FALSE(power.onACPower());
    plug(true);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(power.onACPower());
    // Long against the 20 ms given above, which leaves room for several rereads of the unchanged
    // folder.
    QTest::qWait(100);
    EXPECT_EQ(changes.count(), 2) << "rereading an unchanged folder reports nothing";
}

} // namespace
} // namespace skelvane

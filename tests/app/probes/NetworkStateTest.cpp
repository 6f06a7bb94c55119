/*
 * Checks how the current link, default route and name servers are read, and how a watcher reports
 * changes to them. Pure mappings are tested on tables and a made-up sysfs tree; the rest runs in a
 * lab whose routes and interfaces are altered with ip(8) while the code under test looks on.
 * Watcher tests collect both signals in vectors, connected before start(), and keep the Qt event
 * loop running so that reports can arrive. The metered flag comes from a mocked NetworkManager on
 * a private bus.
 */
#include "LabTest.h"
#include "PrivateBus.h"
#include "probes/InterfaceKind.h"
#include "probes/LinkInfo.h"
#include "probes/NetworkPath.h"
#include "probes/PathWatcher.h"
#include "probes/RoutingInfo.h"
#include "probes/WifiName.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace skelvane::test {
namespace {

using Kind = LinkInfo::Kind;
namespace fs = std::filesystem;

TEST(LinkInfoTest, FromPath) {
    const NetworkPath::Interface wlan{"wlan0", Kind::wifi};
    const NetworkPath::Interface eth{"eth0", Kind::ethernet};
    const NetworkPath::Interface tun{"tun0", Kind::other};
    struct Case {
        const char* name;
        NetworkPath path;
        LinkInfo expected;
    };
    // The kind follows the interface in use, not the first one listed: with eth0 and wlan0 present
    // and wlan0 in use the result is wifi. With none in use the kind is other if interfaces exist
    // and none if the list is empty.
    const Case cases[] = {
        {"Wi-Fi used, wire also available",
         {{eth, wlan}, "wlan0", false},
         {true, Kind::wifi, false, false, "wlan0"}},
        {"cellular used",
         {{{"wwan0", Kind::cellular}}, "wwan0", false},
         {true, Kind::cellular, false, false, "wwan0"}},
        {"tunnel used", {{eth, tun}, "tun0", false}, {true, Kind::other, false, false, "tun0"}},
        {"interfaces but no default route",
         {{eth}, std::nullopt, false},
         {false, Kind::other, false, false, std::nullopt}},
        {"no interface",
         {{}, std::nullopt, false},
         {false, Kind::none, false, false, std::nullopt}},
        {"metered", {{eth}, "eth0", true}, {true, Kind::ethernet, true, false, "eth0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinkInfo::fromPath(c.path), c.expected);
    }
    EXPECT_EQ(LinkInfo{}, (LinkInfo{true, Kind::other, false, false, std::nullopt})); // fallback
    EXPECT_EQ(toText(Kind::cellular), "cellular");
}

TEST(InterfaceKindTest, ReadsSysfs) {
    // The process id keeps test processes that run at the same time out of each other's tree.
    const fs::path root =
        fs::temp_directory_path() / ("skelvane-sysfs-" + std::to_string(getpid()));
    const auto write = [&](const std::string& file, const std::string& text) {
        // An ofstream does not create directories, so the parents have to exist first.
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    // wlan0, wwan0 and eth0 all have type 1, so the type alone cannot tell them apart. The
    // wireless directory marks the first, DEVTYPE=wwan the second, and eth0 has neither; tun0
    // differs by its type.
    write("wlan0/type", "1\n");
    fs::create_directories(root / "wlan0/wireless");
    write("wwan0/type", "1\n");
    write("wwan0/uevent", "INTERFACE=wwan0\nDEVTYPE=wwan\n");
    write("eth0/type", "1\n");
    write("tun0/type", "65534\n");
    struct Case {
        const char* name;
        Kind expected;
    };
    // gone0 has no directory at all and must come out as other instead of failing.
    for (const Case c :
         {Case{"wlan0", Kind::wifi}, Case{"wwan0", Kind::cellular}, Case{"eth0", Kind::ethernet},
          Case{"tun0", Kind::other}, Case{"gone0", Kind::other}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(interfaceKind(root, c.name), c.expected);
    }
    fs::remove_all(root);
}

class NetworkStateLabTest : public LabTest {
protected:
    // Resolver files of the test's own.
    fs::path file(const std::string& name, const std::string& text) {
        // Names carry the process id; a second call with the same name in one process would
        // overwrite the first file.
        const fs::path path =
            fs::temp_directory_path() / ("skelvane-" + std::to_string(getpid()) + "-" + name);
        std::ofstream(path) << text;
        m_files.push_back(path);
        return path;
    }
    // Runs after a failed assertion too, so the files do not pile up in the temporary directory.
    void TearDown() override {
        for (const auto& f : m_files) {
            fs::remove(f);
        }
    }

private:
    std::vector<fs::path> m_files;
};

TEST_F(NetworkStateLabTest, RoutingIsTheLowestMetricDefaultRouteAndIPv4Servers) {
    lab->exec(lab->client(), "ip route del default && "
                             "ip route add default via 198.51.100.2 metric 200 && "
                             "ip route add default via 198.51.100.3 metric 100");
    const auto plain = file("resolv.conf", "nameserver 192.168.1.1\nnameserver fe80::1\n"
                                           "nameserver ::ffff:10.0.0.9\nnameserver 10.0.0.1\n");
    const auto stub = file("stub.conf", "# systemd-resolved\nnameserver 127.0.0.53\n");
    const auto upstream = file("upstream.conf", "nameserver 2001:db8::1\nnameserver 10.9.9.9\n");
    lab->inClient([&] {
        EXPECT_EQ(RoutingInfo::current(plain, upstream),
                  (RoutingInfo{"198.51.100.3", "c0", {"192.168.1.1", "10.0.0.1"}}));
        EXPECT_EQ(RoutingInfo::current(stub, upstream).dnsServers,
                  std::vector<std::string>{"10.9.9.9"});
        // A first file that cannot be read gives no servers; the upstream file does not step in
        // for it.
        EXPECT_EQ(RoutingInfo::current("/nonexistent", upstream).dnsServers,
                  std::vector<std::string>{});
    });
}

TEST_F(NetworkStateLabTest, NoDefaultRouteMeansNoGateway) {
    // The subnet route of c0 stays, which shows that only a default route yields a gateway and a
    // primary interface.
    lab->exec(lab->client(), "ip route del default");
    lab->inClient([] {
        const auto routing = RoutingInfo::current();
        EXPECT_EQ(routing.gateway, std::nullopt);
        EXPECT_EQ(routing.primaryInterface, std::nullopt);
    });
}

TEST_F(NetworkStateLabTest, CurrentLink) {
    lab->inClient([] {
        // The lab's veth end counts as ethernet. Its kind is read from /sys, which inClient mounts
        // afresh so that c0 is visible there.
        EXPECT_EQ(LinkInfo::currentBlocking(2),
                  (LinkInfo{true, Kind::ethernet, false, false, "c0"}));
    });
    // Taking c0 down also drops its default route. The loopback interface stays up, yet the kind
    // becomes none, so loopback does not count as an interface.
    lab->exec(lab->client(), "ip link set c0 down");
    lab->inClient([] {
        EXPECT_EQ(LinkInfo::currentBlocking(2),
                  (LinkInfo{false, Kind::none, false, false, std::nullopt}));
        EXPECT_EQ(WifiName::of("c0"), std::nullopt);
        EXPECT_EQ(WifiName::of("missing0"), std::nullopt);
    });
}

TEST_F(NetworkStateLabTest, WatcherReportsFirstPathAndChangesOnly) {
    lab->inClient([&] {
        // Declared before the watcher, and so destroyed after it: its signals write into these
        // vectors.
        std::vector<LinkInfo> first, changes;
        PathWatcher watcher;
        QObject::connect(&watcher, &PathWatching::firstReport,
                         [&](const LinkInfo& l) { first.push_back(l); });
        QObject::connect(&watcher, &PathWatching::changed,
                         [&](const LinkInfo& l) { changes.push_back(l); });
        watcher.start();
        ASSERT_TRUE(waitFor([&] { return !first.empty(); }));
        EXPECT_EQ(first.front(), (LinkInfo{true, Kind::ethernet, false, false, "c0"}));

        // An event that leaves the link as it was signals nothing.
        lab->exec(lab->client(), "ip addr add 198.51.100.7/24 dev c0");
        // The condition never holds, so this just runs the event loop for 500 ms and gives a wrong
        // report time to arrive.
        waitFor([] { return false; }, std::chrono::milliseconds(500));
        EXPECT_TRUE(changes.empty());

        // c0 stays up without a route, so the kind is other; once it goes down below, the kind is
        // none. Each step must signal exactly once.
        lab->exec(lab->client(), "ip route del default");
        ASSERT_TRUE(waitFor([&] { return changes.size() == 1; }));
        EXPECT_EQ(changes.back(), (LinkInfo{false, Kind::other, false, false, std::nullopt}));

        lab->exec(lab->client(), "ip link set c0 down");
        ASSERT_TRUE(waitFor([&] { return changes.size() == 2; }));
        EXPECT_EQ(changes.back().kind, Kind::none);

        watcher.stop();
        // For a running watcher this would be a change, from no interface to one without a default
        // route, so unchanged counts show that stop() holds.
        lab->exec(lab->client(), "ip link set c0 up");
        waitFor([] { return false; }, std::chrono::milliseconds(500));
        EXPECT_EQ(changes.size(), 2u);
        EXPECT_EQ(first.size(), 1u);
    });
}

// A read that gets no answer is no report: the watcher reads again unprompted (no netlink event
// comes in a quiet namespace), and its first report is the link it then reads.
TEST_F(NetworkStateLabTest, WatcherReportsNoLinkItCouldNotRead) {
    lab->inClient([&] {
        const LinkInfo wired{true, Kind::ethernet, false, false, "c0"};
        std::atomic<int> reads{0};
        std::vector<LinkInfo> first, changes;
        // Replaces the real read: the post-increment gives 0 only on the first call, which has no
        // answer; every later call returns the wired link.
        PathWatcher watcher(QDBusConnection::systemBus(), [&](bool) -> std::optional<LinkInfo> {
            return reads++ == 0 ? std::nullopt : std::optional(wired);
        });
        QObject::connect(&watcher, &PathWatching::firstReport,
                         [&](const LinkInfo& l) { first.push_back(l); });
        QObject::connect(&watcher, &PathWatching::changed,
                         [&](const LinkInfo& l) { changes.push_back(l); });
        watcher.start();
        ASSERT_TRUE(waitFor([&] { return !first.empty(); }));
        // Comparing the whole vector also checks that the first report came only once.
        EXPECT_EQ(first, std::vector<LinkInfo>{wired}) << "the fallback link was reported";
        EXPECT_TRUE(changes.empty());
        // One read without an answer and at least one that gave the link; further reads are
        // allowed.
        EXPECT_GE(reads.load(), 2);
        watcher.stop();
    });
}

TEST_F(NetworkStateLabTest, WatcherFollowsTheMeteredFlag) {
    PrivateBus bus;
    const QString nm = QStringLiteral("org.freedesktop.NetworkManager");
    // NMMetered 1 is yes, 2 no.
    if (!bus.ok() ||
        !bus.startTemplate(NETWORKMANAGER_TEMPLATE, nm, QStringLiteral(R"({"Metered": 1})"))) {
        GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
    }
    const auto setMetered = [&](uint value) {
        // The call goes over a connection of its own, so the watcher hears of the change only from
        // the bus, as it would from another process.
        QDBusMessage set = QDBusMessage::createMethodCall(
            nm, QStringLiteral("/org/freedesktop/NetworkManager"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set << nm << QStringLiteral("Metered") << QVariant::fromValue(QDBusVariant(value));
        const QDBusMessage reply = bus.connect(QStringLiteral("driver")).call(set);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    };
    const QDBusConnection connection = bus.connect(QStringLiteral("app"));
    lab->inClient([&] {
        std::vector<LinkInfo> first, changes;
        PathWatcher watcher(connection);
        QObject::connect(&watcher, &PathWatching::firstReport,
                         [&](const LinkInfo& l) { first.push_back(l); });
        QObject::connect(&watcher, &PathWatching::changed,
                         [&](const LinkInfo& l) { changes.push_back(l); });
        // The flag has to be known before the first report. Reporting an unmetered link and
        // correcting it later would fail both the comparison and the check for no changes.
        watcher.start();
        // Metered from the start: the first report says so, and no change follows it.
        ASSERT_TRUE(waitFor([&] { return !first.empty(); }));
        EXPECT_EQ(first.front(), (LinkInfo{true, Kind::ethernet, true, false, "c0"}));
        waitFor([] { return false; }, std::chrono::milliseconds(500));
        EXPECT_TRUE(changes.empty());

        // No netlink event comes with a new flag.
        setMetered(2);
        // Routes and interfaces are untouched, so this change can only come from the bus signal;
        // just the third field differs from the first report.
        ASSERT_TRUE(waitFor([&] { return changes.size() == 1; }));
        EXPECT_EQ(changes.back(), (LinkInfo{true, Kind::ethernet, false, false, "c0"}));
        // Back to yes: the flag has to be followed in both directions, with one signal for each.
        setMetered(1);
        ASSERT_TRUE(waitFor([&] { return changes.size() == 2; }));
        EXPECT_TRUE(changes.back().isExpensive);
        // The link held by the watcher has to agree with the last one it signalled.
        EXPECT_EQ(watcher.link(), changes.back());
    });
}

} // namespace
} // namespace skelvane::test

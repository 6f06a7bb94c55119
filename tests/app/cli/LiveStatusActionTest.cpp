// --status: the document of one cycle, and the real executable inside a network lab, where the
// peer stands in for the router, the built-in internet targets and the DNS servers.
#include "cli/LiveStatusAction.h"

#include "DNSResponder.h"
#include "LabTest.h"
#include "probes/CycleRunner.h"
#include "probes/HTTPProber.h"
#include "texts/JsonText.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace skelvane {
namespace {

using nlohmann::json;

TEST(LiveStatusDocumentTest, RoundsTimesAndWritesEveryField) {
    CycleSample sample;
    sample.time = 100;
    sample.hasInterface = true;
    sample.gateway = PingStats{3, 2, {1.25, 0.05}};
    sample.targets = {{"1.1.1.1", {1, 1, {12.349}}}, {"8.8.8.8", PingStats::none(1)}};
    sample.dns = DNSProbe{true, false, 2.25};
    const RoutingInfo routing{"192.0.2.1", "eth0", {"192.0.2.53"}};
    const LinkInfo link{true, LinkInfo::Kind::wifi, true, false, "wlan0"};

    const auto document = liveStatusDocument(sample, CycleState::ok, routing, link, "Home");
    const json expected = {
        {"state", "ok"},
        {"link",
         {{"kind", "wifi"}, {"interface", "wlan0"}, {"expensive", true}, {"constrained", false}}},
        {"gatewayAddress", "192.0.2.1"},
        {"dnsServers", {"192.0.2.53"}},
        {"gateway", {{"sent", 3}, {"received", 2}, {"rttsMs", {1.3, 0.1}}}},
        {"targets",
         {{{"address", "1.1.1.1"}, {"stats", {{"sent", 1}, {"received", 1}, {"rttsMs", {12.3}}}}},
          {{"address", "8.8.8.8"},
           {"stats", {{"sent", 1}, {"received", 0}, {"rttsMs", json::array()}}}}}},
        {"httpOK", nullptr},
        {"dns", {{"system", true}, {"direct", false}, {"systemMs", 2.3}}},
        {"ssid", "Home"},
    };
    EXPECT_EQ(document, expected) << document.dump(2);
}

TEST(LiveStatusDocumentTest, NoInterfaceLeavesTheMeasurementsEmpty) {
    CycleSample sample;
    const auto document =
        liveStatusDocument(sample, CycleState::noNetwork, {},
                           {false, LinkInfo::Kind::none, false, false, std::nullopt}, std::nullopt);
    EXPECT_EQ(document.at("state"), "noNetwork");
    EXPECT_EQ(document.at("gateway"), nullptr);
    EXPECT_EQ(document.at("gatewayAddress"), nullptr);
    EXPECT_EQ(document.at("dnsServers"), json::array());
    EXPECT_EQ(document.at("targets"), json::array());
    EXPECT_EQ(document.at("httpOK"), nullptr);
    EXPECT_EQ(document.at("dns"),
              (json{{"system", nullptr}, {"direct", nullptr}, {"systemMs", nullptr}}));
    EXPECT_EQ(document.at("link").at("interface"), nullptr);
    EXPECT_EQ(document.at("ssid"), nullptr);
}

// Files that `ip netns exec` lays over /etc for the programs it starts in a namespace: name
// lookups answered from the lab's own hosts file and DNS server, never by the host's resolver.
class NamespaceEtc {
public:
    explicit NamespaceEtc(const std::string& ns) : m_folder(fs::path("/etc/netns") / ns) {
        fs::create_directories(m_folder);
        write("resolv.conf", "nameserver 203.0.113.1\n");
        // The HTTP probe's host is a peer address with no web server: refused at once.
        const auto web = QUrl(HTTPProber::url).host().toStdString();
        write("hosts", "127.0.0.1 localhost\n203.0.113.1 " + web + "\n");
        write("nsswitch.conf", "hosts: files dns\n");
    }
    // /etc/netns itself stays: labs of other test processes may be using it.
    ~NamespaceEtc() {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    NamespaceEtc(const NamespaceEtc&) = delete;
    NamespaceEtc& operator=(const NamespaceEtc&) = delete;

private:
    void write(const std::string& name, const std::string& text) const {
        std::ofstream file(m_folder / name);
        file << text;
        if (!file.flush()) {
            throw std::runtime_error("cannot write " + (m_folder / name).string());
        }
    }

    fs::path m_folder;
};

class LiveStatusLabTest : public test::LabTest {
protected:
    void SetUp() override {
        test::LabTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        etc = std::make_unique<NamespaceEtc>(lab->client());
        // The peer owns the built-in targets and the direct DNS server, so the lab answers for
        // them and no packet to them leaves it.
        auto owned = std::set<std::string>(CycleRunner::defaultTargets().begin(),
                                           CycleRunner::defaultTargets().end());
        owned.insert(CycleRunner::directDNSServer);
        for (const auto& address : owned) {
            lab->exec(lab->peer(), "ip addr add " + address + "/32 dev lo");
        }
    }

    // `skelvane --status` in the client namespace; the parsed document, after checking that it
    // is printed pretty with sorted keys and that nothing went to standard error.
    json status() {
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_DATA_HOME", home.path() + "/data");
        for (const char* proxy :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            environment.remove(proxy); // a proxy would take the HTTP probe out of the lab
        }
        process.setProcessEnvironment(environment);
        process.start("ip", {"netns", "exec", QString::fromStdString(lab->client()),
                             SKELVANE_EXECUTABLE, "--status"});
        // A hung run is killed (QProcess's destructor) and fails the test.
        if (!process.waitForFinished(30000)) {
            ADD_FAILURE() << "skelvane --status did not finish";
            return {};
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(process.readAllStandardError().toStdString(), "");
        const auto out = process.readAllStandardOutput().toStdString();
        const auto document = json::parse(out, nullptr, false);
        EXPECT_FALSE(document.is_discarded()) << out;
        EXPECT_EQ(out, JsonText::pretty(document).value_or(""));
        return document;
    }

    static std::vector<std::string> addresses(const json& targets) {
        std::vector<std::string> result;
        for (const auto& target : targets) {
            result.push_back(target.at("address"));
        }
        return result;
    }

    QTemporaryDir home;
    std::unique_ptr<NamespaceEtc> etc;
};

TEST_F(LiveStatusLabTest, PeerAnswersEverything) {
    const test::DNSResponder systemDNS(*lab, "203.0.113.1", test::DNSResponder::Mode::answer);
    const test::DNSResponder directDNS(*lab, CycleRunner::directDNSServer,
                                       test::DNSResponder::Mode::answer);
    const auto doc = status();
    EXPECT_EQ(doc.at("state"), "ok") << doc.dump(2);
    EXPECT_EQ(doc.at("link"), (json{{"kind", "ethernet"},
                                    {"interface", "c0"},
                                    {"expensive", false},
                                    {"constrained", false}}));
    EXPECT_EQ(doc.at("gatewayAddress"), "198.51.100.2");
    EXPECT_EQ(doc.at("dnsServers"), json{"203.0.113.1"});
    EXPECT_EQ(doc.at("gateway").at("received"), 3);
    EXPECT_EQ(doc.at("gateway").at("rttsMs").size(), 3u);
    EXPECT_EQ(addresses(doc.at("targets")), CycleRunner::defaultTargets());
    for (const auto& target : doc.at("targets")) {
        EXPECT_EQ(target.at("stats").at("received"), 1) << target.dump();
    }
    EXPECT_EQ(doc.at("httpOK"), nullptr); // the targets answered
    EXPECT_EQ(doc.at("dns").at("system"), true);
    EXPECT_EQ(doc.at("dns").at("direct"), true);
    EXPECT_TRUE(doc.at("dns").at("systemMs").is_number());
    EXPECT_EQ(doc.at("ssid"), nullptr); // no wireless interface in the lab
}

TEST_F(LiveStatusLabTest, SilentPeerIsARouterOutage) {
    lab->exec(lab->peer(), "sysctl -qw net.ipv4.icmp_echo_ignore_all=1");
    const auto doc = status();
    EXPECT_EQ(doc.at("state"), "routerDown") << doc.dump(2);
    EXPECT_EQ(doc.at("gateway"), (json{{"sent", 3}, {"received", 0}, {"rttsMs", json::array()}}));
    EXPECT_EQ(addresses(doc.at("targets")), CycleRunner::defaultTargets());
    for (const auto& target : doc.at("targets")) {
        EXPECT_EQ(target.at("stats").at("received"), 0);
    }
    EXPECT_EQ(doc.at("httpOK"), false); // tried, since no target answered
    EXPECT_EQ(doc.at("dns").at("system"), false);
    EXPECT_EQ(doc.at("dns").at("systemMs"), nullptr);
}

TEST_F(LiveStatusLabTest, NoRouteMeansTheInternetIsDown) {
    lab->exec(lab->client(), "ip route del default");
    const auto doc = status();
    EXPECT_EQ(doc.at("state"), "internetDown") << doc.dump(2);
    EXPECT_EQ(doc.at("gatewayAddress"), nullptr);
    EXPECT_EQ(doc.at("gateway"), nullptr);
    EXPECT_EQ(doc.at("link").at("interface"), nullptr); // no route uses c0
    EXPECT_EQ(doc.at("link").at("kind"), "other");
    EXPECT_EQ(addresses(doc.at("targets")), CycleRunner::defaultTargets());
    EXPECT_EQ(doc.at("httpOK"), false);
}

TEST_F(LiveStatusLabTest, NoInterfaceMeansNoNetwork) {
    lab->exec(lab->client(), "ip link set c0 down");
    const auto doc = status();
    EXPECT_EQ(doc.at("state"), "noNetwork") << doc.dump(2);
    EXPECT_EQ(doc.at("link").at("kind"), "none");
    EXPECT_EQ(doc.at("targets"), json::array());
    EXPECT_EQ(doc.at("gateway"), nullptr);
    EXPECT_EQ(doc.at("httpOK"), nullptr);
    EXPECT_EQ(doc.at("dns"),
              (json{{"system", nullptr}, {"direct", nullptr}, {"systemMs", nullptr}}));
}

} // namespace
} // namespace skelvane

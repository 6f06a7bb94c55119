#include "probes/HTTPProber.h"

#include "DNSResponder.h"
#include "LabTest.h"
#include "LabWebServer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>

namespace skelvane::test {
namespace {

// Points this thread's resolver (and the threads it starts) at one name server, by laying a
// resolv.conf of its own over the system's in the lab thread's private mount namespace.
void useNameServer(const std::string& address) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("skelvane-resolv-" + std::to_string(::getpid()) + ".conf");
    std::ofstream(file) << "nameserver " << address << "\n";
    const bool mounted = ::mount(file.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    std::filesystem::remove(file); // the mount keeps the file's content
    if (!mounted) {
        throw std::runtime_error("cannot lay a resolv.conf over /etc/resolv.conf");
    }
}

using HTTPProberLabTest = LabTest;

TEST_F(HTTPProberLabTest, ServerErrorsAloneCountAsUnreachable) {
    struct Case {
        int status;
        bool reachable;
    };
    for (const Case c :
         {Case{200, true}, Case{403, true}, Case{404, true}, Case{500, false}, Case{503, false}}) {
        SCOPED_TRACE(c.status);
        const auto server = labWebServer(*lab, {.status = c.status});
        lab->inClient([&] {
            EXPECT_EQ(HTTPProber::check(labWebURL), c.reachable);
            EXPECT_EQ(HTTPProber::check(labWebURL), c.reachable);
        });
        // Every check is a fresh HEAD request; nothing comes from a cache.
        EXPECT_EQ(server->requestLines(), std::vector<std::string>(2, "HEAD /probe HTTP/1.1"));
    }
}

TEST_F(HTTPProberLabTest, StalledServerFailsWithinTheTimeOut) {
    const auto server = labWebServer(*lab, {.stall = true});
    lab->inClient([] {
        bool reachable = true;
        const double took = seconds([&] { reachable = HTTPProber::check(labWebURL); });
        EXPECT_FALSE(reachable);
        EXPECT_LT(took, 6.5);
    });
}

TEST_F(HTTPProberLabTest, HangingNameResolutionFailsWithinTheTimeOut) {
    // The resolver's own retries would take 10 s (two tries of 5 s) before giving up.
    const DNSResponder dns(*lab, "203.0.113.1", DNSResponder::Mode::silent);
    lab->inClient([] {
        useNameServer("203.0.113.1");
        bool reachable = true;
        const double took =
            seconds([&] { reachable = HTTPProber::check("https://probe.skelvane.test/"); });
        EXPECT_FALSE(reachable);
        EXPECT_LT(took, 6.5);
    });
    EXPECT_FALSE(dns.names().empty()); // the name was asked for and never answered
}

TEST_F(HTTPProberLabTest, NoNetworkFailsAtOnce) {
    lab->exec(lab->client(), "ip route del default");
    lab->inClient([] {
        bool reachable = true;
        const double took = seconds([&] { reachable = HTTPProber::check(labWebURL); });
        EXPECT_FALSE(reachable);
        EXPECT_LT(took, 1.0);
    });
}

} // namespace
} // namespace skelvane::test

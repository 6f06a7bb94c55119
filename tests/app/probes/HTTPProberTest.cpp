#include "probes/HTTPProber.h"

#include "HTTPResponder.h"
#include "LabTest.h"

namespace skelvane::test {
namespace {

using HTTPProberLabTest = LabTest;

TEST_F(HTTPProberLabTest, ServerErrorsAloneCountAsUnreachable) {
    struct Case {
        int status;
        bool reachable;
    };
    for (const Case c :
         {Case{200, true}, Case{403, true}, Case{404, true}, Case{500, false}, Case{503, false}}) {
        SCOPED_TRACE(c.status);
        const HTTPResponder server(*lab, c.status);
        lab->inClient([&] {
            EXPECT_EQ(HTTPProber::check(HTTPResponder::url), c.reachable);
            EXPECT_EQ(HTTPProber::check(HTTPResponder::url), c.reachable);
        });
        // Every check is a fresh HEAD request; nothing comes from a cache.
        EXPECT_EQ(server.requests(), std::vector<std::string>(2, "HEAD /probe HTTP/1.1"));
    }
}

TEST_F(HTTPProberLabTest, StalledServerFailsWithinTheTimeOut) {
    const HTTPResponder server(*lab, 0);
    lab->inClient([] {
        bool reachable = true;
        const double took = seconds([&] { reachable = HTTPProber::check(HTTPResponder::url); });
        EXPECT_FALSE(reachable);
        EXPECT_LT(took, 6.5);
    });
}

TEST_F(HTTPProberLabTest, NoNetworkFailsAtOnce) {
    lab->exec(lab->client(), "ip route del default");
    lab->inClient([] {
        bool reachable = true;
        const double took = seconds([&] { reachable = HTTPProber::check(HTTPResponder::url); });
        EXPECT_FALSE(reachable);
        EXPECT_LT(took, 1.0);
    });
}

} // namespace
} // namespace skelvane::test

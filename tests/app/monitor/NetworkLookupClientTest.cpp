/*
 * Runs lookups against small local HTTP servers and checks what reaches the callback. Most tests
 * script one reply with always(), point a client at the server's base URL, and let lookupOnce()
 * spin an event loop until the callback fires or its limit passes. The server also records the
 * requests it received, so a test can check the request line, the headers and how often the client
 * asked. A failed lookup still calls back, with an empty optional, which keeps "no answer" apart
 * from "never called".
 */
#include "monitor/NetworkLookupClient.h"
#include "LocalHttpServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace skelvane {
namespace {

using test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// What one lookup delivered, waited for on the event loop for at most `limitMs`.
struct Delivery {
    bool delivered = false;
    bool onMainThread = false;
    std::optional<NetworkLookupResult> result;
};

// The callback stores its findings and quits the loop. If the limit passes first, delivered stays
// false, so callers check it as well as the result: a callback carrying nullopt and no callback at
// all leave the same empty result.
Delivery lookupOnce(NetworkLookupClient& client, int limitMs = 10000) {
    Delivery delivery;
    QEventLoop loop;
    client.lookup([&](std::optional<NetworkLookupResult> result) {
        delivery.delivered = true;
        delivery.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        delivery.result = std::move(result);
        loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    // Quitting a loop that is not yet running has no effect, so a callback made inside lookup()
    // would leave exec() waiting for the timer. The check skips the loop in that case.
    if (!delivery.delivered) {
        loop.exec();
    }
    return delivery;
}

// The reply is captured by value, so the handler can outlive the argument and gives the same
// answer to each request, whatever its text.
LocalHttpServer::Handler always(Reply reply) {
    return [reply](const std::string&) { return reply; };
}

Reply answer(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

Reply stalled() {
    Reply reply;
    reply.stall = true;
    return reply;
}

TEST(NetworkLookupClientTest, LookupURL) {
    struct Case {
        const char* base;
        const char* url;
    };
    // The path is joined with exactly one slash whether or not the base ends in one, and a path
    // already in the base is kept. A base with no scheme, or one other than http and https, gives
    // an empty URL.
    const Case cases[] = {
        {"https://lookup.example", "https://lookup.example/v1/network"},
        {"https://lookup.example/", "https://lookup.example/v1/network"},
        {"https://lookup.example/api", "https://lookup.example/api/v1/network"},
        {"http://127.0.0.1:8080/api/", "http://127.0.0.1:8080/api/v1/network"},
        {"", ""},
        {"lookup.example", ""}, // no scheme
        {"ftp://lookup.example/", ""},
        {"file:///etc/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(NetworkLookupClient::lookupURL(c.base), c.url);
    }
}

TEST(NetworkLookupClientTest, AnswerArrivesCleanedOnTheMainThread) {
    // Inside the raw string, \n is a JSON escape, so the parsed address has a leading space and a
    // trailing newline. Both must be gone from the result.
    LocalHttpServer server(
        always(answer(200, R"({"ip":" 203.0.113.7\n","isp":"Example Net","asn":7})")));
    NetworkLookupClient client(server.baseURL() + "/svc");
    const Delivery delivery = lookupOnce(client);
    ASSERT_TRUE(delivery.delivered);
    EXPECT_TRUE(delivery.onMainThread);
    // The extra parentheses keep the macro from splitting the braced value at its commas.
    EXPECT_EQ(delivery.result, (NetworkLookupResult{"203.0.113.7", "Example Net", 7}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(requests[0].rfind("GET /svc/v1/network HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("\r\nAccept: application/json\r\n"), std::string::npos);
    EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
}

TEST(NetworkLookupClientTest, FailuresGiveNoAnswer) {
    const std::string good = R"({"ip":"203.0.113.7"})";
    struct Case {
        const char* name;
        Reply reply;
    };
    // The 204 and 500 replies carry well-formed JSON, so the status alone must rule them out. The
    // oversized body is 2,097,152 spaces before the same JSON; leading spaces are legal there, so
    // its size is what must make it fail.
    const Case cases[] = {
        {"no content", answer(204, good)},
        {"server error", answer(500, good)},
        {"not JSON", answer(200, "<html>busy</html>")},
        {"blank texts", answer(200, R"({"ip":"","isp":"  "})")},
        {"oversized body", answer(200, std::string(2 << 20, ' ') + good)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps the request count its own: exactly one request shows
        // that a failure is not retried.
        LocalHttpServer server(always(c.reply));
        NetworkLookupClient client(server.baseURL());
        const Delivery delivery = lookupOnce(client);
        EXPECT_TRUE(delivery.delivered);
        EXPECT_EQ(delivery.result, std::nullopt);
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST(NetworkLookupClientTest, FollowsARedirect) {
    LocalHttpServer target(always(answer(200, R"({"isp":"Example Net"})")));
    Reply moved = answer(302, "");
    // The target has to be running first because its address goes into this header. The text ends
    // in its own line break, as a raw header line does, and the differing path shows that the
    // client takes the location as given.
    moved.headers = "Location: " + target.baseURL() + "/moved/v1/network\r\n";
    LocalHttpServer server(always(moved));
    NetworkLookupClient client(server.baseURL());
    EXPECT_EQ(lookupOnce(client).result, (NetworkLookupResult{{}, "Example Net", {}}));
    ASSERT_EQ(target.requests().size(), 1u);
    EXPECT_EQ(target.requests()[0].rfind("GET /moved/v1/network ", 0), 0u);
}

TEST(NetworkLookupClientTest, NoServiceMeansNoRequest) {
    NetworkLookupClient client("");
    EXPECT_EQ(client.url(), "");
    bool calledAtOnce = false;
    bool delivered = false;
    QEventLoop loop;
    client.lookup([&](std::optional<NetworkLookupResult> result) {
        delivered = true;
        EXPECT_EQ(result, std::nullopt);
        loop.quit();
    });
    // Taken after lookup() returns and before the loop runs, so a true value here would mean that
    // the callback ran inside lookup().
    calledAtOnce = delivered;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(calledAtOnce); // delivered through the event loop like every answer
    EXPECT_TRUE(delivered);
}

TEST(NetworkLookupClientTest, UnreachableServiceGivesNoAnswer) {
    std::string closedBase;
    {
        // Running a server briefly yields an address that was just in use. Leaving the scope
        // destroys the server, so nothing is listening there when the client connects.
        LocalHttpServer gone(always(Reply()));
        closedBase = gone.baseURL();
    }
    NetworkLookupClient client(closedBase);
    const Delivery delivery = lookupOnce(client);
    EXPECT_TRUE(delivery.delivered);
    EXPECT_EQ(delivery.result, std::nullopt);
}

TEST(NetworkLookupClientTest, SilentServiceTimesOut) {
    LocalHttpServer server(always(stalled()));
    // Far below the defaults, so that the client's own time-out ends the wait and not the 10000 ms
    // limit of lookupOnce(), which would leave delivered false.
    NetworkLookupClient client(server.baseURL(), NetworkLookupClient::Timeouts{1, 2});
    const Delivery delivery = lookupOnce(client);
    EXPECT_TRUE(delivery.delivered);
    EXPECT_EQ(delivery.result, std::nullopt);
}

TEST(NetworkLookupClientTest, DestroyingTheClientCancelsAndDropsTheAnswer) {
    LocalHttpServer server(always(stalled()));
    bool delivered = false;
    {
        NetworkLookupClient client(server.baseURL()); // default 10 s / 15 s time-outs
        client.lookup([&](std::optional<NetworkLookupResult>) { delivered = true; });
        // Waits until the request has reached the server, so the client is destroyed with a lookup
        // in flight. The main event loop does not run here, so the request must make progress
        // without it.
        while (server.requests().empty()) {
            QThread::msleep(10);
        }
    } // returns once the request is cancelled, long before its time-outs
    // Runs what is already queued for the main thread; an answer posted before the cancellation
    // would show up here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace skelvane

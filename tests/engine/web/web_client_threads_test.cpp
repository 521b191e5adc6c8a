// The web client against a loopback server: requests as sent, results as delivered, failures,
// cancellation and shutdown.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/dispatch/Dispatcher.h"
#include "engine/log/Log.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebRequests.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::WebClient;
using engine::WebResponse;
using qvtest::HttpTestReply;
using qvtest::HttpTestRequest;
using qvtest::HttpTestServer;

// Every byte value, zeros included.
std::string all_bytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    // Zeros at the very end, 259 bytes in all, show up any handling that treats the body as a C
    // string and cuts it short.
    s += std::string(3, '\0');
    return s;
}

// Picks the reply from the request target alone. Prefix matches let a test add a query or a
// suffix, as in "/slow/a" and "/slow/b", and still get the same kind of answer; whatever matches
// nothing gets an empty 404.
HttpTestReply route(const HttpTestRequest& req) {
    const std::string& t = req.target;
    if (t.starts_with("/hello"))
        return {200, {{"Date", "Tue, 01 Jan 2030 00:00:00 GMT"}, {"X-Custom", "v1"}}, "hello"};
    if (t == "/binary") return {200, {{"Content-Type", "application/octet-stream"}}, all_bytes()};
    if (t == "/echo") return {200, {}, req.body};
    if (t == "/missing") return {404, {}, "no such page"};
    if (t == "/broken") return {500, {}, "oops"};
    if (t.starts_with("/slow")) return {200, {}, "late", 5000};
    if (t == "/hop") return {302, {{"Location", "/final"}, {"X-Hop", "1"}}, "moved"};
    if (t == "/final") return {200, {}, "final"};
    // Points back at itself, so only the client's redirect limit ends the chain.
    if (t == "/loop") return {302, {{"Location", "/loop"}}, ""};
    if (t == "/to-file") return {302, {{"Location", "file:///etc/hostname"}}, ""};
    if (t == "/big") return {200, {}, std::string(5000, 'x')};
    // Drops the three characters "/n/", so "/n/17" answers "17" and a mixed-up reply can be told
    // from the right one.
    if (t.starts_with("/n/")) return {200, {}, t.substr(3)};
    return {404, {}, ""};
}

// One request's deliveries.
struct Outcome {
    // A count rather than a flag, so a result delivered twice is noticed.
    int calls = 0;
    WebResponse response;
};

class WebClientTest : public ::testing::Test {
protected:
    WebClientTest() : server(route), client(std::make_unique<WebClient>(dispatcher)) {}

    // The callback keeps a reference to the outcome, so the outcome has to stay in place until the
    // result has been delivered or the client is gone.
    WebClient::Callback record(Outcome& o) {
        return [&o](const WebResponse& r) {
            ++o.calls;
            o.response = r;
        };
    }
    // Runs the dispatcher until `done` holds; false if it never does (a hang guard, not a timing check).
    bool pump_until(const std::function<bool()>& done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            dispatcher.RunPending();
            // Looks again right after delivery, which saves a sleep once the awaited callback has
            // run.
            if (done()) break;
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Waits (without running the dispatcher) until the server has read `n` requests.
    bool wait_received(size_t n) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (server.received_count() < n) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    WebResponse get(const std::string& url, WebClient::Options options = {}) {
        Outcome o;
        client->Get(url, record(o), options);
        // EXPECT is used because ASSERT can't return from a function with a result. On a timeout
        // the failure is recorded and an empty response goes back to the test.
        EXPECT_TRUE(pump_until([&] { return o.calls > 0; }));
        EXPECT_EQ(o.calls, 1);
        return o.response;
    }

    // Members are destroyed in reverse order, so the client goes first, while the dispatcher it
    // was given and the server it talks to still exist.
    HttpTestServer server;
    engine::Dispatcher dispatcher;
    std::unique_ptr<WebClient> client;
};

// A port on which nothing listens.
int closed_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to choose a free one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Reads back which port was chosen. The socket is then closed without ever listening, so a
    // connection to that port is refused.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

TEST_F(WebClientTest, GetDeliversStatusBodyAndHeadersLookedUpInAnyCase) {
    WebResponse r = get(server.url("/hello?x=1&y=two"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.text(), "hello");
    EXPECT_EQ(r.header("date"), "Tue, 01 Jan 2030 00:00:00 GMT");
    EXPECT_EQ(r.header("X-CUSTOM"), "v1");
    EXPECT_FALSE(r.has_header("x-absent"));
    // A missing header reads as an empty string, so has_header is what tells absent from empty.
    EXPECT_EQ(r.header("x-absent"), "");
    ASSERT_EQ(server.received_count(), 1u);
    EXPECT_EQ(server.received()[0].method, "GET");
    EXPECT_EQ(server.received()[0].target, "/hello?x=1&y=two");
}

TEST_F(WebClientTest, BinaryBodyArrivesIntact) {
    WebResponse r = get(server.url("/binary"));
    ASSERT_TRUE(r.ok) << r.error;
    const std::string expected = all_bytes();
    EXPECT_EQ(r.body, std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST_F(WebClientTest, FormPostIsPercentEncodedUtf8) {
    struct Case {
        WebClient::Fields fields;
        std::string body;
    };
    // Expected bodies list the fields in key order, not in the order written: name, sum, empty
    // goes out as empty, name, sum. A space becomes "+", a real plus "%2B", and the two bytes of
    // the accented letter are escaped one by one as "%C3%AB", while "-._~" pass unchanged.
    const std::vector<Case> cases = {
        {{}, ""},
        {{{"a", "1"}}, "a=1"},
        {{{"name", "Zo\xC3\xAB & co"}, {"sum", "1+1=2"}, {"empty", ""}},
         "empty=&name=Zo%C3%AB+%26+co&sum=1%2B1%3D2"},
        {{{"safe-._~", "line\nbreak/?#%"}}, "safe-._~=line%0Abreak%2F%3F%23%25"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Outcome o;
        client->PostForm(server.url("/echo"), cases[i].fields, record(o));
        ASSERT_TRUE(pump_until([&] { return o.calls > 0; }));
        EXPECT_TRUE(o.response.ok) << o.response.error;
        // Each pass sends one request, so the server's list and the case table share an index.
        const HttpTestRequest got = server.received().at(i);
        EXPECT_EQ(got.method, "POST");
        EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(got.header("Content-Length"), std::to_string(cases[i].body.size()));
        EXPECT_EQ(got.body, cases[i].body) << "case " << i;
    }
}

TEST_F(WebClientTest, RawPostSendsBodyWithItsContentType) {
    Outcome o;
    const std::string json = R"({"level":3,"where":"back_menu"})";
    client->PostRaw(server.url("/echo"), json, "application/json", record(o));
    ASSERT_TRUE(pump_until([&] { return o.calls > 0; }));
    EXPECT_TRUE(o.response.ok) << o.response.error;
    EXPECT_EQ(o.response.text(), json);
    const HttpTestRequest got = server.received().at(0);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.header("Content-Type"), "application/json");
    EXPECT_EQ(got.body, json);
}

TEST_F(WebClientTest, MultipartCarriesFieldsAndFileBytesWithFileName) {
    qvtest::TempDir dir;
    // The explicit length keeps the zero after "PNG" from ending the string; 12 is the 11 written
    // characters plus the literal's closing zero.
    const std::string bytes = std::string("PNG\0\x01\x02 data", 12);
    const auto file = dir.path() / "shot.png";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the client reads the file.
    std::ofstream(file, std::ios::binary) << bytes;

    Outcome o;
    client->PostMultipart(server.url("/echo"), {{"user", "ann"}, {"note", "two words"}},
                          {{"picture", file.string()}}, record(o));
    ASSERT_TRUE(pump_until([&] { return o.calls > 0; }));
    EXPECT_TRUE(o.response.ok) << o.response.error;
    const HttpTestRequest got = server.received().at(0);
    // Only the start is compared, since the boundary text is the client's own choice.
    EXPECT_TRUE(got.header("Content-Type").starts_with("multipart/form-data; boundary="));
    const std::string& body = got.body;
    EXPECT_NE(body.find("name=\"user\"\r\n\r\nann\r\n"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"note\"\r\n\r\ntwo words\r\n"), std::string::npos);
    // Just the last part of the path is sent as the file name, not the temporary folder.
    EXPECT_NE(body.find("name=\"picture\"; filename=\"shot.png\""), std::string::npos);
    EXPECT_NE(body.find("\r\n\r\n" + bytes + "\r\n"), std::string::npos);
}

TEST_F(WebClientTest, MultipartWithMissingFileFailsWithoutSending) {
    Outcome o;
    client->PostMultipart(server.url("/echo"), {{"user", "ann"}}, {{"picture", "/no/such/dir/shot.png"}},
                          record(o));
    // The failure is found before anything is sent, yet it reaches the caller through the same
    // callback as any other result.
    ASSERT_TRUE(pump_until([&] { return o.calls > 0; }));
    EXPECT_FALSE(o.response.ok);
    EXPECT_NE(o.response.error.find("cannot read file /no/such/dir/shot.png"), std::string::npos);
    EXPECT_EQ(server.received_count(), 0u);
    EXPECT_EQ(client->in_flight(), 0u);
}

TEST_F(WebClientTest, HttpErrorStatusIsAFailureThatKeepsTheAnswer) {
    struct Case {
        const char* path;
        long status;
        const char* error;
        const char* body;
    };
    // A status of 400 or above turns ok off, but status and body stay readable, so callers can
    // still use the server's explanation.
    for (const Case& c :
         {Case{"/missing", 404, "HTTP 404", "no such page"}, Case{"/broken", 500, "HTTP 500", "oops"}}) {
        WebResponse r = get(server.url(c.path));
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.text(), c.body);
    }
}

TEST_F(WebClientTest, TransportFailuresReportTheError) {
    const std::vector<std::string> cases = {
        "http://127.0.0.1:" + std::to_string(closed_port()) + "/",        // connection refused
        "https://127.0.0.1:" + std::to_string(server.port()) + "/hello",  // TLS to a plain-http port
        "",
        "file:///etc/hostname",
        "ftp://127.0.0.1/",
        server.url("/hello\r\nX-Injected: 1"),
        server.url("/to-file"),  // redirect to a local file
    };
    for (const std::string& url : cases) {
        // A fresh capture for each URL, so a log line from an earlier failure can't satisfy the
        // check below.
        engine::log::Capture capture;
        WebResponse r = get(url);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_FALSE(r.error.empty()) << url;
        // Not compared with 0, because a request may fail after some answer has come in, as with
        // the redirect to a local file.
        EXPECT_NE(r.status, 200) << url;
        EXPECT_TRUE(r.body.empty()) << url;
        EXPECT_TRUE(capture.contains("failed: " + r.error)) << url;
    }
    // The line break inside the URL must not reach the server as a header of its own, whichever
    // requests got through.
    for (const HttpTestRequest& got : server.received()) EXPECT_EQ(got.header("X-Injected"), "");
}

TEST_F(WebClientTest, TimeOutErrorNamesIt) {
    WebClient::Options quick;
    // Far shorter than the time "/slow" holds back its answer, so the limit is certain to be hit
    // first.
    quick.total_timeout = std::chrono::milliseconds(300);
    WebResponse r = get(server.url("/slow"), quick);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(WebClientTest, RedirectsAreFollowedUpToTheLimit) {
    WebResponse r = get(server.url("/hop"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text(), "final");
    EXPECT_FALSE(r.has_header("X-Hop")) << "headers of the redirect leaked into the final answer";

    WebClient::Options three;
    three.max_redirects = 3;
    // The "/hop" part has already used the server, so the loop's requests are counted from here.
    const size_t before = server.received_count();
    WebResponse loop = get(server.url("/loop"), three);
    EXPECT_FALSE(loop.ok);
    EXPECT_NE(loop.error.find("redirect"), std::string::npos) << loop.error;
    // The first request plus three followed redirects makes 4; the fourth redirect answer is the
    // one that fails.
    EXPECT_EQ(server.received_count() - before, 4u);
}

TEST_F(WebClientTest, OversizedBodyFailsTheRequest) {
    WebClient::Options small;
    small.max_body_bytes = 1000;
    WebResponse r = get(server.url("/big"), small);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("larger than 1000 bytes"), std::string::npos) << r.error;
    // The same 5000 bytes pass with default options: the limit belongs to one request, and the
    // failure leaves the client usable.
    EXPECT_TRUE(get(server.url("/big")).ok);
}

TEST_F(WebClientTest, ResultsArriveOnlyWhenTheDispatcherRuns) {
    Outcome o;
    const std::thread::id main_thread = std::this_thread::get_id();
    std::thread::id ran_on;
    client->Get(server.url("/hello"), [&](const WebResponse& r) {
        ran_on = std::this_thread::get_id();
        ++o.calls;
        o.response = r;
    });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits on the queue length because pump_until would run the dispatcher and deliver the result
    // too early.
    while (dispatcher.pending() == 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(dispatcher.pending(), 1u);
    EXPECT_EQ(o.calls, 0);
    // A finished transfer still counts as in flight until its callback has run, so in_flight
    // reaching 0 means delivered, not just received.
    EXPECT_EQ(client->in_flight(), 1u);
    dispatcher.RunPending();
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(ran_on, main_thread);
    EXPECT_EQ(client->in_flight(), 0u);
}

TEST_F(WebClientTest, ManyConcurrentRequestsEachGetTheirOwnAnswerOnce) {
    constexpr int kCount = 24;
    // Sized up front because the callbacks hold references to the elements; growing the vector
    // later would leave them dangling.
    std::vector<Outcome> outcomes(kCount);
    for (int i = 0; i < kCount; ++i) client->Get(server.url("/n/" + std::to_string(i)), record(outcomes[i]));
    // Requests leave this count only once delivered, so the results can be read straight after the
    // wait.
    ASSERT_TRUE(pump_until([&] { return client->in_flight() == 0; }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(outcomes[i].calls, 1);
        EXPECT_EQ(outcomes[i].response.text(), std::to_string(i));
    }
}

TEST_F(WebClientTest, CancelAllEndsPendingRequestsAndLaterOnesStillWork) {
    Outcome a, b;
    client->Get(server.url("/slow/a"), record(a));
    client->Get(server.url("/slow/b"), record(b));
    // Makes sure both requests are already with the server, so the cancellation hits running
    // transfers and not ones yet to start.
    ASSERT_TRUE(wait_received(2));
    client->CancelAll();
    ASSERT_TRUE(pump_until([&] { return a.calls > 0 && b.calls > 0; }));
    for (const Outcome* o : {&a, &b}) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_FALSE(o->response.ok);
        EXPECT_EQ(o->response.error, "cancelled");
    }
    EXPECT_TRUE(get(server.url("/hello")).ok);
    // The request above ran the dispatcher again, which would have brought out a second delivery
    // for either cancelled one; the sum stays at one each.
    EXPECT_EQ(a.calls + b.calls, 2);
}

TEST_F(WebClientTest, DestroyingTheClientDropsEveryCallback) {
    Outcome slow, done;
    client->Get(server.url("/slow"), record(slow));
    client->Get(server.url("/hello"), record(done));
    ASSERT_TRUE(wait_received(2));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dispatcher.pending() == 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Two different states are needed at once: a result already queued and a transfer still
    // running.
    ASSERT_EQ(dispatcher.pending(), 1u);  // "/hello" finished, "/slow" still in flight
    // Destroyed before the dispatcher runs, so the queued "/hello" result outlives its client and
    // must do nothing when its turn comes.
    client.reset();
    dispatcher.RunPending();
    EXPECT_EQ(slow.calls, 0);
    EXPECT_EQ(done.calls, 0);
}

TEST_F(WebClientTest, RequestsAfterShutdownAreRefused) {
    client->Shutdown();
    Outcome o;
    // Id 0 marks a refused request. No callback follows, so a caller has to check the id to learn
    // of the refusal.
    EXPECT_EQ(client->Get(server.url("/hello"), record(o)), 0u);
    dispatcher.RunPending();
    EXPECT_EQ(o.calls, 0);
    EXPECT_EQ(server.received_count(), 0u);
}

// Uses the client owned by the scene, so results come from stepping frames and not from a
// dispatcher run by the test.
class WebRequestsTest : public qvtest::SceneFixture {
protected:
    HttpTestServer server{route};
};

TEST_F(WebRequestsTest, SceneSystemDeliversDuringTheFrame) {
    Outcome o;
    scene->system<engine::WebRequests>().client().Get(server.url("/hello"), [&](const WebResponse& r) {
        ++o.calls;
        o.response = r;
    });
    // The frame limit only keeps a lost result from hanging the test; the pause gives the transfer
    // real time to finish between frames.
    for (int frame = 0; frame < 5000 && o.calls == 0; ++frame) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.response.text(), "hello");
}

TEST_F(WebRequestsTest, ClosingTheSceneDropsRequestsInFlight) {
    int calls = 0;
    scene->system<engine::WebRequests>().client().Get(server.url("/slow"),
                                                      [&](const WebResponse&) { ++calls; });
    // Waits without stepping, so the scene runs no frame until the request has reached the server.
    for (int frame = 0; frame < 5000 && server.received_count() == 0; ++frame)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(server.received_count(), 1u);
    step();
    // Closes the scene while "/slow" is unanswered; the callback refers to a local counter and
    // must not run from here on.
    scene.reset();
    EXPECT_EQ(calls, 0);
}

}  // namespace

#pragma once
// A loopback HTTP server that serves one remote-configuration document at "/config", with a switch
// for the faults a real server shows: an error status, throttling, or no answer until the server
// stops. Built on the shared loopback server of tests/support.

#include <mutex>
#include <string>
#include <utility>

#include "tests/support/HttpTestServer.h"

namespace qvtest {

class LoopbackConfigServer {
public:
    enum class Mode { Ok, Error500, Throttle429, Hang };

    LoopbackConfigServer() : server_([this](const HttpTestRequest&) { return answer(); }) {}
    LoopbackConfigServer(const LoopbackConfigServer&) = delete;
    LoopbackConfigServer& operator=(const LoopbackConfigServer&) = delete;

    // Answers 200 with `body` from now on.
    void serve(std::string body) {
        std::lock_guard lock(mu_);
        mode_ = Mode::Ok;
        body_ = std::move(body);
    }
    void set_mode(Mode mode) {
        std::lock_guard lock(mu_);
        mode_ = mode;
    }
    std::string url() const { return server_.url("/config"); }
    // Requests read so far.
    int requests() const { return static_cast<int>(server_.received_count()); }

private:
    // A hung request is held this long at most; the server's stop cuts it short.
    static constexpr int kHangMs = 10 * 60 * 1000;

    HttpTestReply answer() {
        std::lock_guard lock(mu_);
        HttpTestReply r;
        r.headers = {{"Content-Type", "application/json"}};
        switch (mode_) {
            case Mode::Ok:
                r.body = body_;
                break;
            case Mode::Error500:
                r.status = 500;
                r.body = "oops";
                break;
            case Mode::Throttle429:
                r.status = 429;
                r.headers.emplace_back("Retry-After", "120");
                break;
            case Mode::Hang:
                r.delay_ms = kHangMs;
                r.drop = true;
                break;
        }
        return r;
    }

    std::mutex mu_;
    Mode mode_ = Mode::Ok;
    std::string body_ = "{}";
    // Last member: its threads stop (in its destructor) before the state above goes.
    HttpTestServer server_;
};

}  // namespace qvtest

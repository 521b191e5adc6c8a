#pragma once
// A loopback HTTP server that serves one remote-configuration document at "/config", with a switch
// for the faults a real server shows: an error status, throttling, or no answer until the server
// stops. Header-only, on plain sockets, so every test program can use it. One thread per connection.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class LoopbackConfigServer {
public:
    enum class Mode { Ok, Error500, Throttle429, Hang };

    LoopbackConfigServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        accept_ = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackConfigServer() {
        {
            std::lock_guard lock(mu_);
            stopping_ = true;
        }
        cv_.notify_all();
        accept_.join();
        for (std::thread& t : workers_) t.join();
        ::close(fd_);
    }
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
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    // Requests read so far.
    int requests() const { return requests_; }

private:
    bool stopping() {
        std::lock_guard lock(mu_);
        return stopping_;
    }

    void acceptLoop() {
        while (!stopping()) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            workers_.emplace_back([this, c] { serve(c); });
        }
    }

    void serve(int c) {
        std::string req;
        char buf[4096];
        while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                if (stopping()) break;
                continue;
            }
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        ++requests_;
        std::string status = "200 OK";
        std::string extra;
        std::string body;
        {
            std::unique_lock lock(mu_);
            switch (mode_) {
                case Mode::Ok:
                    body = body_;
                    break;
                case Mode::Error500:
                    status = "500 Internal Server Error";
                    body = "oops";
                    break;
                case Mode::Throttle429:
                    status = "429 Too Many Requests";
                    extra = "Retry-After: 120\r\n";
                    break;
                case Mode::Hang:
                    cv_.wait(lock, [this] { return stopping_; });
                    ::close(c);
                    return;
            }
        }
        std::string out = "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\n" + extra +
                          "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                          body;
        size_t sent = 0;
        while (sent < out.size()) {
            ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::close(c);
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread accept_;
    std::vector<std::thread> workers_;  // touched by the accept thread only, joined after it
    std::mutex mu_;
    std::condition_variable cv_;
    Mode mode_ = Mode::Ok;
    std::string body_ = "{}";
    bool stopping_ = false;
    std::atomic<int> requests_{0};
};

}  // namespace qvtest

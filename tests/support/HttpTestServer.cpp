/*
 * Serves HTTP on a loopback socket: one acceptor thread polls for connections and gives each its
 * own thread, which reads a single request, records it, runs the handler, sends the reply and
 * closes. mu_ guards the recorded requests and the list of connection threads. Shutdown rests on
 * stop_, which the polling loops check about every 20 ms and which cuts reply delays short through
 * stop_cv_.
 */
#include "tests/support/HttpTestServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

namespace qvtest {

namespace {

// The casts matter because tolower is undefined for negative char values other than EOF.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

std::string HttpTestRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (same_name(k, name)) return v;
    }
    return {};
}

HttpTestServer::HttpTestServer(Handler handler) : handler_(std::move(handler)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one.
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 16) != 0) {
        // The test is marked failed, but the object stays destructible: no acceptor was started
        // and port_ remains 0.
        ADD_FAILURE() << "test server cannot listen on 127.0.0.1";
        return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
}

HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard lock(mu_);
        // Set under the lock so that a thread in serve cannot test stop_, miss the notification
        // and then sleep through its whole delay.
        stop_ = true;
    }
    stop_cv_.notify_all();
    // The acceptor goes first, since it alone adds to connections_; after this join the list can
    // no longer grow.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mu_);
        // The threads are moved out so that the joins run without mu_, which they may still need
        // to finish.
        threads.swap(connections_);
    }
    for (auto& t : threads) t.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::string HttpTestServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<HttpTestRequest> HttpTestServer::received() const {
    std::lock_guard lock(mu_);
    return received_;
}

size_t HttpTestServer::received_count() const {
    std::lock_guard lock(mu_);
    return received_.size();
}

void HttpTestServer::accept_loop() {
    while (!stop_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listen_fd_, nullptr, nullptr);
        if (fd < 0) continue;
        // Finished threads also stay in the list until the destructor joins them.
        std::lock_guard lock(mu_);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

bool HttpTestServer::read_request(int fd, HttpTestRequest& req) {
    std::string data;
    size_t head_end = std::string::npos;
    size_t body_len = 0;
    char buf[4096];
    for (;;) {
        // Complete once the head, its 4-byte blank-line ending and the body are in: a head of 30
        // bytes with a body of 5 needs 39.
        if (head_end != std::string::npos && data.size() >= head_end + 4 + body_len) break;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, 20);
        if (stop_) return false;
        if (r <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, static_cast<size_t>(n));
        // Anything that does not open with a method name (a TLS hello, say) is refused at once.
        if (!data.empty() && !std::isupper(static_cast<unsigned char>(data[0]))) return false;
        if (head_end == std::string::npos) {
            head_end = data.find("\r\n\r\n");
            // The blank line can be split between two reads, so the search runs over all the data
            // again after the next one.
            if (head_end == std::string::npos) continue;
            std::string_view head(data.data(), head_end);
            size_t line_end = head.find("\r\n");
            std::string_view first = head.substr(0, line_end);
            // The target lies between the first and last space: "GET /a?b=1 HTTP/1.1" has them at
            // 3 and 10, giving "/a?b=1". With a single space both searches meet and the request is
            // refused.
            size_t s1 = first.find(' '), s2 = first.rfind(' ');
            if (s1 == std::string_view::npos || s2 == s1) return false;
            req.method = std::string(first.substr(0, s1));
            req.target = std::string(first.substr(s1 + 1, s2 - s1 - 1));
            // line_end marks the line break before the next header; npos means the head is used
            // up.
            while (line_end != std::string_view::npos) {
                size_t start = line_end + 2;
                line_end = head.find("\r\n", start);
                std::string_view line = head.substr(
                    start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
                size_t colon = line.find(':');
                if (colon == std::string_view::npos) continue;
                req.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                         std::string(trim(line.substr(colon + 1))));
            }
            // Without a Content-Length the empty string parses as 0, so the request ends at the
            // blank line.
            body_len = static_cast<size_t>(std::strtoull(req.header("Content-Length").c_str(), nullptr, 10));
        }
    }
    req.body = data.substr(head_end + 4, body_len);
    return true;
}

void HttpTestServer::serve(int fd) {
    HttpTestRequest req;
    if (!read_request(fd, req)) {
        ::close(fd);
        return;
    }
    {
        std::lock_guard lock(mu_);
        // Recorded before the handler runs, so a client holding its reply can count on finding the
        // request in received().
        received_.push_back(req);
    }
    // Called without mu_, so the handler may call received() itself; with several connections open
    // it can run on several threads at once.
    HttpTestReply reply = handler_(req);
    if (reply.delay_ms > 0) {
        std::unique_lock lock(mu_);
        // A stop ends the wait early, but the reply is still sent unless drop is set.
        stop_cv_.wait_for(lock, std::chrono::milliseconds(reply.delay_ms), [this] { return stop_.load(); });
    }
    if (reply.drop) {
        ::close(fd);
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
    out += "\r\n";
    out += reply.body;
    size_t sent = 0;
    while (sent < out.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would kill the test process.
        ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    ::close(fd);
}

}  // namespace qvtest

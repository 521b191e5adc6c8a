#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (a free port) that answers each request through a handler,
// one connection per request, for tests of the web client and of every service that talks HTTP.
// Requests are kept for inspection.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace qvtest {

// One request as the server read it.
struct HttpTestRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first header with this name (case-insensitive), or "".
    std::string header(std::string_view name) const;
};

// The answer to send back.
struct HttpTestReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Waits this long before answering (cut short when the server stops).
    int delay_ms = 0;
    // After the wait, closes the connection without answering (a server that hung up).
    bool drop = false;
};

class HttpTestServer {
public:
    using Handler = std::function<HttpTestReply(const HttpTestRequest&)>;

    // Listens at once; `handler` runs on the server's threads.
    explicit HttpTestServer(Handler handler);
    // Stops listening, ends open connections and joins every thread.
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(std::string_view path) const;
    // Requests fully read so far (before their reply is sent).
    std::vector<HttpTestRequest> received() const;
    size_t received_count() const;

private:
    void accept_loop();
    void serve(int fd);
    bool read_request(int fd, HttpTestRequest& req);

    Handler handler_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mu_;
    std::condition_variable stop_cv_;
    std::vector<HttpTestRequest> received_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace qvtest

#pragma once
// The development backend: the event log the game posts to, the remote configuration document,
// promotion pictures and a Date header on every answer, on loopback by default. Fault modes per
// path let tests make it answer status 0, HTTP 500, drop the connection, answer too late or send
// a malformed document.
//
//     devserver::DevServer server(options);
//     server.Start(error);   // listening; server.port() says where
//     ...
//     server.Stop();

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/devserver/EventStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace devserver {

// How a path misbehaves.
enum class FaultMode {
    None,       // answers normally
    Status0,    // answers 200 with {"status":0}; an event is not stored
    Http500,    // answers HTTP 500; an event is not stored
    Drop,       // closes the connection in the middle of the answer; an event is not stored
    Hang,       // stores an event, then answers only after the hang time
    Malformed,  // answers a cut-off JSON document
};

// The mode named "none", "status0", "http500", "drop", "hang" or "malformed"; false otherwise.
bool ParseFaultMode(const std::string& name, FaultMode& mode);

class DevServer {
public:
    struct Options {
        // Address to listen on (loopback unless asked otherwise).
        std::string host = "127.0.0.1";
        // Port; 0 takes a free one.
        int port = 8787;
        // Event database file (":memory:" for none).
        std::string dbPath = "quelvane-devserver.db";
        // Remote configuration file (a flat JSON object); empty: the embedded sample. Read at each
        // request, so an edit shows at the game's next fetch.
        std::string configPath;
        // Folder of promotion pictures served under /promo/; empty: generated pictures.
        std::string promoDir;
        // How long a hanging path waits before it answers.
        int hangMs = 30'000;
    };

    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Opens the database and starts listening on its own threads. False with `error` set.
    bool Start(std::string& error);
    // Stops listening, wakes hanging answers and joins the threads.
    void Stop();
    // The port listened on (after Start).
    int port() const { return port_; }
    // "http://host:port".
    std::string origin() const;

    // Makes requests to `path` (exact, or a prefix when it ends in '*') misbehave, `count` times
    // (-1: until changed).
    void SetFault(const std::string& path, FaultMode mode, int count = -1);
    // Events stored so far.
    const EventStore& events() const { return store_; }

    // The embedded sample configuration ("{base}" stands for the server's origin).
    static const char* SampleConfig();

private:
    struct Fault {
        FaultMode mode = FaultMode::None;
        int count = -1;
    };
    FaultMode takeFault(const std::string& path);
    void routes();
    void onEvent(const httplib::Request& req, httplib::Response& res);
    void onConfig(const httplib::Request& req, httplib::Response& res);
    void onPromo(const httplib::Request& req, httplib::Response& res);
    void onAdminFault(const httplib::Request& req, httplib::Response& res);
    // Applies a fault that ends the answer here; true when it did.
    bool answerFault(FaultMode mode, httplib::Response& res, bool event);
    // Waits the hang time (cut short by Stop).
    void hang();

    Options options_;
    EventStore store_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mu_;
    std::condition_variable stopping_cv_;
    bool stopping_ = false;
    std::map<std::string, Fault> faults_;
};

}  // namespace devserver

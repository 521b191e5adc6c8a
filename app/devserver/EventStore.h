#pragma once
// The development backend's event table on SQLite: every accepted event with its kind, device,
// logId, query and body. An event whose (device, logId) was stored before is not stored again.

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

struct sqlite3;

namespace devserver {

class EventStore {
public:
    // One event as it arrived.
    struct Event {
        std::string kind;       // path segment ("login", "logResource", ...)
        std::string device;     // the query's deviceid
        bool hasLogId = false;  // whether the request carried a logId
        int64_t logId = 0;
        std::string query;  // the query text as sent
        std::string body;   // the JSON body, decoded from the form encoding
        int64_t receivedMs = 0;
    };

    EventStore() = default;
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // Opens (or creates) the database file; ":memory:" keeps it in memory. False with `error` set.
    bool Open(const std::string& path, std::string& error);
    // Stores `e` unless its (device, logId) is already stored: true when stored, false for a repeat
    // or an error (`error` set then).
    bool Insert(const Event& e, bool& repeated, std::string& error);
    // Every stored event (of `kind` when not empty), oldest first, as a JSON array.
    nlohmann::json List(const std::string& kind) const;
    // Number of stored events.
    int64_t Count() const;

private:
    mutable std::mutex mu_;
    sqlite3* db_ = nullptr;
};

}  // namespace devserver

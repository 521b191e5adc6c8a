#pragma once
// The backend event log client. It builds each event's address and JSON body and keeps every event
// that has not been delivered in a queue mirrored by "log.dat" in the data folder.
//
// This build has no request runner yet, so no event is ever sent: an event that would be sent is
// queued as not delivered, exactly as a failed delivery would leave it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/platform/MyEventLog.h"
#include "sdk/platform/ObjectLog.h"

namespace Myapi {

class LogEventApi {
public:
    // Base address of the event log used until "mem_url_log" holds another one.
    static constexpr const char* kDefaultLogUrl = "https://log.quelvane.example/api";
    // Name of the queue file in the data folder.
    static constexpr const char* kQueueFile = "log.dat";

    // The one client; created (and the queue file read) on first use.
    static LogEventApi& Instance();
    // Forgets the client, so the next Instance() starts afresh (tests: a new process).
    static void ResetForTests();

    // Platform name sent with every event.
    std::string platform = "ANDROID";
    // Undelivered events, oldest first.
    std::vector<ObjectLog> listQueueLog;

    // Logs one resource change (every balance change made with logging on).
    void logResource(int lv, std::string_view flowtype, std::string_view itemtype, int itemid,
                     std::string_view currency, int64_t amount, int64_t vaB, int64_t vaA,
                     std::string_view des);
    // The full address of an event of kind `eventlog`, query included.
    std::string getbaseParam(MyEventLog eventlog) const;
    // Hands a new event over for delivery (dropped when "mem_flag_log" is not 1).
    void LogEvent(MyEventLog eventLog, const std::string& jsonData);

private:
    LogEventApi();
    void loadQueue();
    void appendToFile(const ObjectLog& entry);
};

}  // namespace Myapi

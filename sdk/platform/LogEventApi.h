#pragma once
// The backend event log client. It turns game events into small JSON documents, posts each to an
// event-specific path of the backend and keeps every event that has not been accepted in a queue
// mirrored by "log.dat" in the data folder.
//
// An event is written to the queue before its request starts and leaves it only when the server
// has accepted it (an answer whose "status" member is 1), so a crash or a quit mid-request loses
// nothing. The queue is drained one entry at a time, oldest first; entries are matched by their
// unique logId, which also goes with each request ("X-Log-Id") so the server can store a resent
// entry once. With no backend address (or one that is not http(s)) every send fails and events
// stay queued.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/platform/MyEventLog.h"
#include "sdk/platform/ObjectLog.h"

namespace Myapi {

class LogEventApi {
public:
    // Base address of the event log while "mem_url_log" holds none: none (the game is offline).
    static constexpr const char* kDefaultLogUrl = "";
    // Name of the queue file in the data folder.
    static constexpr const char* kQueueFile = "log.dat";
    // Request header that carries an entry's logId.
    static constexpr const char* kLogIdHeader = "X-Log-Id";
    // Queued entries tried this often and older than kMaxAgeMs are dropped at load.
    static constexpr int32_t kMaxTries = 4;
    static constexpr int64_t kMaxAgeMs = 259200000;  // 3 days

    // The one client; created (and the queue file read) on first use.
    static LogEventApi& Instance();
    // Forgets the client, so the next Instance() starts afresh (tests: a new process).
    static void ResetForTests();

    // Platform name sent with every event.
    std::string platform = "ANDROID";
    // Undelivered events, oldest first.
    std::vector<ObjectLog> listQueueLog;

    // Logs the login: the country code.
    void logLogin();
    // Logs one resource change (every balance change made with logging on).
    void logResource(int lv, std::string_view flowtype, std::string_view itemtype, int itemid,
                     std::string_view currency, int64_t amount, int64_t vaB, int64_t vaA,
                     std::string_view des);
    // Logs an interstitial or rewarded ad shown at `where`, numbered by "gameResCountAds".
    void LogAds(AdsTypeLog typeLog, const std::string& where);
    // Logs a level's outcome (not called by this game).
    void logLevel(int lv, std::string_view gameMode, TypeDif typeDif, LevelPassStatus passLevelStatus,
                  std::string_view where);
    // Logs a purchase (not called by this game). The purchase token is never sent.
    void logInApp(std::string_view productId, std::string_view transactionId, std::string_view purchaseToken,
                  std::string_view currencyCode, double price, std::string_view where);
    // Logs a play session (not called by this game).
    void logSessionMode(int lv, std::string_view mode, int64_t startTime, int64_t endTime, int64_t duration);
    // Sends the oldest queued event not already on its way; one drain runs at a time.
    void pushMemLog();

    // The full address of an event of kind `eventlog`, query values percent-encoded.
    std::string getbaseParam(MyEventLog eventlog) const;
    // Queues a new event and sends it (dropped when "mem_flag_log" is not 1).
    void LogEvent(MyEventLog eventLog, const std::string& jsonData);

    // Whether any request of this client is on its way.
    bool sending() const { return !inFlight_.empty(); }
    // Whether a drain request is on its way.
    bool draining() const { return draining_; }
    // Whether `text` is an answer that accepts an event: a JSON object whose "status" is the integer 1.
    static bool IsAccepted(std::string_view text);

private:
    LogEventApi();
    void loadQueue();
    bool saveQueue();
    int64_t nextLogId();
    void send(int64_t logId, bool fromDrain);
    void onAnswer(int64_t logId, bool fromDrain, bool ok, const std::string& text);
    ObjectLog* find(int64_t logId);

    static std::shared_ptr<LogEventApi>& holder();

    std::set<int64_t> inFlight_;
    bool draining_ = false;
    int64_t lastLogId_ = 0;
};

}  // namespace Myapi

#pragma once
// The analytics service as the phone would provide it, for two senders: the analytics SDK and the
// engine's own analytics (the mirror), each line tagged with its sender. Events and user properties
// are appended as JSON lines (one object per line: sender, kind, name, parameters or value, and a
// timestamp in UTC milliseconds) to a file such as "analytics.jsonl" in the data folder, and the
// latest ones are kept in memory for tests and the simulator.
//
// Names are checked as the analytics SDK checks them: an event or parameter name has 1-40 characters
// (a user property name 1-24), letters, digits and '_' only, starts with a letter and does not start
// with a reserved prefix ("firebase_", "google_", "ga_"). A bad name is dropped and logged once.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace host::services {

// A parameter value: an integer, a number or a text.
using ParamValue = std::variant<int64_t, double, std::string>;
// Event parameters by name.
using Params = std::map<std::string, ParamValue>;

// Who sent a record.
enum class AnalyticsSender { Sdk, Engine };

// One accepted record.
struct AnalyticsRecord {
    AnalyticsSender sender = AnalyticsSender::Sdk;
    bool isUserProperty = false;
    std::string name;
    Params params;      // events
    std::string value;  // user properties
    int64_t timeMs = 0;
};

class AnalyticsService {
public:
    // Records kept in memory at most (older ones are dropped from memory, not from the file).
    static constexpr size_t kKeptRecords = 4096;
    // A file larger than this when first opened is moved aside to "<file>.1".
    static constexpr uintmax_t kRotateBytes = uintmax_t{16} << 20;

    // Appends to `file` (none: memory only). A file that cannot be opened is logged once.
    explicit AnalyticsService(std::filesystem::path file = {});

    // Logs an event; false when its name is refused (parameters with bad names are dropped).
    bool LogEvent(AnalyticsSender sender, std::string_view name, const Params& params, int64_t timeMs);
    // Sets a user property; false when its name is refused or the value is over 36 characters.
    bool SetUserProperty(AnalyticsSender sender, std::string_view name, std::string_view value,
                         int64_t timeMs);

    // The latest accepted records, oldest first.
    std::deque<AnalyticsRecord> records() const;
    // Names refused so far.
    std::set<std::string> refusedNames() const;

    // Whether `name` passes the event (and parameter) name rules; `why` gets the reason when not.
    static bool IsValidEventName(std::string_view name, std::string* why = nullptr);
    // Whether `name` passes the user property name rules.
    static bool IsValidUserPropertyName(std::string_view name, std::string* why = nullptr);

private:
    bool refuse(std::string_view what, std::string_view name, const std::string& why);
    void write(const AnalyticsRecord& record);

    mutable std::mutex mu_;
    std::filesystem::path path_;
    std::ofstream out_;
    bool fileFailed_ = false;
    std::deque<AnalyticsRecord> records_;
    std::set<std::string> refused_;
};

}  // namespace host::services

#include "sdk/platform/LogEventApi.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/device/DataFolder.h"
#include "engine/log/Log.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/platform/SdkClock.h"

namespace Myapi {

namespace {

constexpr std::string_view kSeparator = ";s;";
// Queued events older than this are dropped at load once they were tried 4 times.
constexpr int64_t kMaxAgeMs = 259200000;  // 3 days
constexpr int32_t kMaxTries = 4;

std::unique_ptr<LogEventApi>& holder() {
    static std::unique_ptr<LogEventApi> instance;
    return instance;
}

// Appends `text` for a quoted JSON member: quotes, backslashes and control characters are escaped,
// so a reason text can neither break the document nor the one-line-per-event queue file.
void append_json_text(std::string& out, std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    static constexpr char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xf];
                } else {
                    out += ch;
                }
        }
    }
}

template <class T>
bool parse_decimal(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Splits a queue line into exactly four pieces; false when it has another count.
bool split_line(std::string_view line, std::string_view (&parts)[4]) {
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t at = line.find(kSeparator, start);
        const std::string_view piece =
            line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (count == 4) return false;
        parts[count++] = piece;
        if (at == std::string_view::npos) break;
        start = at + kSeparator.size();
    }
    return count == 4;
}

std::string queue_line(const ObjectLog& e) {
    std::string line = std::to_string(e.logId);
    line += kSeparator;
    line += std::to_string(e.tryCount);
    line += kSeparator;
    line += e.url;
    line += kSeparator;
    line += e.jsonData;
    return line;
}

}  // namespace

LogEventApi& LogEventApi::Instance() {
    auto& h = holder();
    if (!h) h.reset(new LogEventApi());
    return *h;
}

void LogEventApi::ResetForTests() {
    holder().reset();
}

LogEventApi::LogEventApi() {
    loadQueue();
}

void LogEventApi::loadQueue() {
    const auto path = engine::data_folder() / kQueueFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path);
    if (!in) {
        engine::log::warning("quillo: ex=cannot read " + path.string());
        return;
    }
    listQueueLog.clear();
    const int64_t now = zephra::sdk::SdkNowUtcMs();
    std::string line;
    size_t skipped = 0;
    while (std::getline(in, line)) {
        std::string_view parts[4];
        ObjectLog entry;
        if (!split_line(line, parts) || !parse_decimal(parts[0], entry.logId) ||
            !parse_decimal(parts[1], entry.tryCount)) {
            if (!line.empty()) ++skipped;
            continue;
        }
        if (entry.tryCount >= kMaxTries && now - entry.logId > kMaxAgeMs) continue;
        entry.url.assign(parts[2]);
        entry.jsonData.assign(parts[3]);
        listQueueLog.push_back(std::move(entry));
    }
    if (skipped > 0)
        engine::log::warning("quillo: skipped " + std::to_string(skipped) + " unreadable lines of " +
                             path.string());
}

std::string LogEventApi::getbaseParam(MyEventLog eventlog) const {
    auto& store = zephra::sdk::PlayerPrefsBase::Instance();
    // The device values belong to the platform bridge; until it exists they are read from the keys
    // it keeps them under. An all-zero (tracking-limited) advertising id counts as none.
    std::string adsId = store.getString("key_ads_identify", "");
    if (adsId.rfind("00000000-0000", 0) == 0) adsId.clear();
    const std::string deviceId = adsId.size() > 2 ? adsId : std::string();
    std::string url = store.getString("mem_url_log", kDefaultLogUrl);
    url += '/';
    url += EventName(eventlog);
    url += "?gameid=0";
    url += "&deviceid=" + deviceId;
    url += "&version=3";
    url += "&platform=" + platform;
    url += "&country=" + store.getString("mem_countryCode", "");
    url += "&createTime=" + std::to_string(zephra::sdk::SdkNowUtcMs() / 1000);
    return url;
}

void LogEventApi::logResource(int lv, std::string_view flowtype, std::string_view itemtype, int itemid,
                              std::string_view currency, int64_t amount, int64_t vaB, int64_t vaA,
                              std::string_view des) {
    std::string json = "{\"level\":" + std::to_string(lv) + ",\"flowType\":\"";
    append_json_text(json, flowtype);
    json += "\",\"itemType\":\"";
    append_json_text(json, itemtype);
    json += "\",\"itemId\":" + std::to_string(itemid) + ",\"currency\":\"";
    append_json_text(json, currency);
    json += "\",\"amount\":" + std::to_string(amount);
    json += ",\"valueBefore\":" + std::to_string(vaB);
    json += ",\"valueAfter\":" + std::to_string(vaA);
    json += ",\"dictionaryDetail\":\"";
    append_json_text(json, des);
    json += "\"}";
    LogEvent(MyEventLog::logResource, json);
}

void LogEventApi::LogEvent(MyEventLog eventLog, const std::string& jsonData) {
    std::string url = getbaseParam(eventLog);
    if (zephra::sdk::PlayerPrefsBase::Instance().getInt("mem_flag_log", 1) != 1) return;
    // No request runner in this build: the event stays undelivered, like a failed delivery.
    engine::log::info("quillo: LogEvent new err: no sender in this build, " + EventName(eventLog) +
                      " queued");
    ObjectLog entry;
    entry.logId = zephra::sdk::SdkNowUtcMs();
    entry.url = std::move(url);
    entry.jsonData = jsonData;
    entry.tryCount = 0;
    appendToFile(entry);
    // Kept in memory even when the file cannot be written, so it can still go out this session.
    listQueueLog.push_back(std::move(entry));
}

void LogEventApi::appendToFile(const ObjectLog& entry) {
    const auto path = engine::data_folder() / kQueueFile;
    std::ofstream out(path, std::ios::app);
    if (out) out << queue_line(entry) << '\n';
    out.flush();
    if (!out) engine::log::error("quillo: ex=cannot write " + path.string() + ": " + std::strerror(errno));
}

}  // namespace Myapi

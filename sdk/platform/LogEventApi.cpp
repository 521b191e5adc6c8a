/*
 * Builds one JSON document per game event and delivers it through a queue kept in memory and on
 * disk. The log methods call LogEvent, which stores the entry and passes its id to send; the
 * answer comes back through onAnswer, which removes an accepted entry and calls pushMemLog for the
 * next waiting one. inFlight_ and draining_ keep an entry from being sent twice at once and drains
 * from overlapping. Changes to listQueueLog are followed by saveQueue, so the file keeps up with
 * the list.
 */
#include "sdk/platform/LogEventApi.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/Scene.h"
#include "engine/device/DataFolder.h"
#include "engine/device/DeviceInfo.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/web/WebClient.h"
#include "progression/GameRes.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/platform/ApiManager.h"
#include "sdk/platform/LogQueueFile.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "sdk/platform/SdkClock.h"

namespace Myapi {

namespace {

// Highest logId ever issued on this installation (decimal text), so ids stay unique when the
// clock is turned back.
constexpr const char* kLastIdKey = "mem_log_last_id";

zephra::sdk::PlayerPrefsBase& store() {
    return zephra::sdk::PlayerPrefsBase::Instance();
}

// Compact JSON text of `doc`; bad UTF-8 is replaced, and ';' (which only occurs inside strings)
// is written as its escape so the text always fits a queue line.
std::string dump(const engine::OrderedJson& doc) {
    const std::string text = doc.dump(-1, ' ', false, engine::OrderedJson::error_handler_t::replace);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ';')
            out += "\\u003b";
        else
            out += c;
    }
    return out;
}

std::string text(std::string_view s) {
    return std::string(s);
}

}  // namespace

// Shared ownership lets send keep a weak pointer, so an answer that comes after ResetForTests
// finds no client and is dropped.
std::shared_ptr<LogEventApi>& LogEventApi::holder() {
    static std::shared_ptr<LogEventApi> instance;
    return instance;
}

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

// Runs once, from the constructor. A missing file just means an empty queue.
void LogEventApi::loadQueue() {
    const auto path = engine::data_folder() / kQueueFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::vector<ObjectLog> entries;
    size_t skipped = 0;
    if (!LogQueueFile::Load(path, entries, skipped)) {
        engine::log::warning("quillo: ex=cannot read " + path.string());
        return;
    }
    listQueueLog.clear();
    const int64_t now = zephra::sdk::SdkNowUtcMs();
    for (ObjectLog& entry : entries) {
        // Both limits must be passed: an entry with 4 tries that is 2 days old stays, and so does
        // one with 3 tries that is 5 days old. The age can be taken from logId because ids are
        // issued from the clock in milliseconds. A dropped entry stays in the file until the next
        // save.
        if (entry.tryCount >= kMaxTries && now - entry.logId > kMaxAgeMs) continue;
        // A repeated id (an edited file) would make two entries one: keep the first.
        if (find(entry.logId)) continue;
        lastLogId_ = std::max(lastLogId_, entry.logId);
        listQueueLog.push_back(std::move(entry));
    }
    if (skipped > 0)
        engine::log::warning("quillo: skipped " + std::to_string(skipped) + " unreadable lines of " +
                             path.string());
}

bool LogEventApi::saveQueue() {
    std::string error;
    if (LogQueueFile::Save(engine::data_folder() / kQueueFile, listQueueLog, error)) return true;
    engine::log::error("quillo: ex=" + error);
    return false;
}

// Gives an id above all issued before, even for two events in the same millisecond. With the clock
// at 1000, lastLogId_ at 1500 and a stored id of 1700 the result is 1701. An empty or non-numeric
// stored value leaves stored at 0.
int64_t LogEventApi::nextLogId() {
    int64_t stored = 0;
    const std::string last = store().getString(kLastIdKey, "");
    std::from_chars(last.data(), last.data() + last.size(), stored);
    int64_t id = zephra::sdk::SdkNowUtcMs();
    id = std::max({id, lastLogId_ + 1, stored + 1});
    lastLogId_ = id;
    store().setString(kLastIdKey, std::to_string(id));
    return id;
}

// The pointer goes into listQueueLog and is good only until an entry is added or removed.
ObjectLog* LogEventApi::find(int64_t logId) {
    for (ObjectLog& e : listQueueLog)
        if (e.logId == logId) return &e;
    return nullptr;
}

std::string LogEventApi::getbaseParam(MyEventLog eventlog) const {
    // The advertising id when it is usable, else the device identifier. An all-zero
    // (tracking-limited) advertising id counts as none.
    std::string deviceId = store().getString("key_ads_identify", "");
    if (deviceId.rfind("00000000-0000", 0) == 0) deviceId.clear();
    // One or two characters count as no id at all. Without a dispatcher the parameter is sent
    // empty.
    if (deviceId.size() <= 2) {
        deviceId.clear();
        if (auto* d = zephra::sdk::MainThreadDispatcher::Instance)
            deviceId = d->scene().system<engine::DeviceInfo>().device_id();
    }
    std::string url = store().getString("mem_url_log", kDefaultLogUrl);
    // The base address goes in without percent-encoding, so a separator or line break in it would
    // break the queue line. Once cleared, the result starts with "/", which send turns down while
    // the entry stays queued.
    if (!LogQueueFile::FitsInLine(url)) {
        engine::log::warning("quillo: LogEvent: the log address cannot be used");
        url.clear();
    }
    url += '/';
    url += EventName(eventlog);
    url += "?gameid=0";
    url += "&deviceid=" + engine::WebClient::PercentEncode(deviceId);
    url += "&version=3";
    url += "&platform=" + engine::WebClient::PercentEncode(platform);
    url += "&country=" + engine::WebClient::PercentEncode(store().getString("mem_countryCode", ""));
    // Seconds, fixed when the event is made; a resend uses the stored address and so keeps the
    // first time.
    url += "&createTime=" + std::to_string(zephra::sdk::SdkNowUtcMs() / 1000);
    return url;
}

bool LogEventApi::IsAccepted(std::string_view answer) {
    // With exceptions off, bad JSON gives a discarded value. The number type is checked too, so
    // "1", 1.0 and true do not accept an event.
    const auto doc = engine::Json::parse(answer, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    const auto it = doc.find("status");
    return it != doc.end() && (it->is_number_integer() || it->is_number_unsigned()) &&
           it->get<int64_t>() == 1;
}

void LogEventApi::logLogin() {
    engine::OrderedJson doc;
    doc["country"] = store().getString("mem_countryCode", "");
    LogEvent(MyEventLog::login, dump(doc));
}

void LogEventApi::logResource(int lv, std::string_view flowtype, std::string_view itemtype, int itemid,
                              std::string_view currency, int64_t amount, int64_t vaB, int64_t vaA,
                              std::string_view des) {
    engine::OrderedJson doc;
    doc["level"] = lv;
    doc["flowType"] = text(flowtype);
    doc["itemType"] = text(itemtype);
    doc["itemId"] = itemid;
    doc["currency"] = text(currency);
    doc["amount"] = amount;
    doc["valueBefore"] = vaB;
    doc["valueAfter"] = vaA;
    doc["dictionaryDetail"] = text(des);
    LogEvent(MyEventLog::logResource, dump(doc));
}

void LogEventApi::LogAds(AdsTypeLog typeLog, const std::string& where) {
    // The first ad gets number 1. The counter goes up before LogEvent looks at the logging flag,
    // so ads shown while logging is off are counted as well.
    const int count = store().getInt("gameResCountAds", 1);
    store().setInt("gameResCountAds", count + 1);
    engine::OrderedJson doc;
    doc["level"] = zephra::sdk::GameRes::LevelCommon();
    doc["typeAd"] = AdsTypeName(typeLog);
    doc["where"] = where;
    doc["count"] = count;
    LogEvent(MyEventLog::logAd, dump(doc));
}

void LogEventApi::logLevel(int lv, std::string_view gameMode, TypeDif typeDif,
                           LevelPassStatus passLevelStatus, std::string_view where) {
    engine::OrderedJson doc;
    doc["level"] = lv;
    doc["mode"] = text(gameMode);
    doc["levelDifficulty"] = TypeDifName(typeDif);
    // Seconds played on the level so far (the level timer).
    doc["duration"] = std::to_string(static_cast<int64_t>(zephra::sdk::GameRes::duarationPlayLv));
    doc["passLevelStatus"] = LevelPassStatusName(passLevelStatus);
    doc["where"] = text(where);
    LogEvent(MyEventLog::logLevel, dump(doc));
}

void LogEventApi::logInApp(std::string_view productId, std::string_view transactionId, std::string_view,
                           std::string_view currencyCode, double price, std::string_view where) {
    engine::OrderedJson doc;
    doc["level"] = zephra::sdk::GameRes::LevelCommon();
    doc["productId"] = text(productId);
    doc["transactionId"] = text(transactionId);
    // The member holds its own name, never the token.
    doc["purchaseToken"] = "purchaseToken";
    doc["currencyCode"] = text(currencyCode);
    // JSON has no form for infinity or NaN, so such a price is sent as 0.
    if (std::isfinite(price))
        doc["price"] = price;
    else
        doc["price"] = 0;
    doc["where"] = text(where);
    LogEvent(MyEventLog::logInApp, dump(doc));
}

void LogEventApi::logSessionMode(int lv, std::string_view mode, int64_t startTime, int64_t endTime,
                                 int64_t duration) {
    engine::OrderedJson doc;
    doc["level"] = lv;
    doc["mode"] = text(mode);
    doc["startTime"] = startTime;
    doc["endTime"] = endTime;
    doc["duration"] = duration;
    LogEvent(MyEventLog::logSessionMode, dump(doc));
}

void LogEventApi::LogEvent(MyEventLog eventLog, const std::string& jsonData) {
    std::string url = getbaseParam(eventLog);
    // An event dropped here uses up no id and never reaches the queue.
    if (store().getInt("mem_flag_log", 1) != 1) return;
    ObjectLog entry;
    entry.logId = nextLogId();
    entry.url = std::move(url);
    // A body that cannot stand in a line (a caller's raw text) is sent as a JSON text instead.
    entry.jsonData = LogQueueFile::FitsInLine(jsonData) ? jsonData : dump(engine::OrderedJson(jsonData));
    // Only pushMemLog raises the count, so this first send is not one of the kMaxTries.
    entry.tryCount = 0;
    const int64_t id = entry.logId;
    // Queued before the request starts: a crash from here on cannot lose it. When the file cannot
    // be written the entry is still kept (and sent) for this session.
    listQueueLog.push_back(std::move(entry));
    saveQueue();
    send(id, false);
}

void LogEventApi::pushMemLog() {
    if (listQueueLog.empty()) return;
    // One drain at a time: the running one goes on when its answer comes.
    if (draining_) return;
    // Takes the first entry with no request on its way: with ids 10 and 11 queued and 10 in
    // flight, it picks 11.
    ObjectLog* next = nullptr;
    for (ObjectLog& e : listQueueLog) {
        if (!inFlight_.count(e.logId)) {
            next = &e;
            break;
        }
    }
    if (!next) return;
    engine::log::info("pushMemLog");
    // Counted and saved before the request, so a try cut short by a crash still counts.
    next->tryCount += 1;
    const int64_t id = next->logId;
    saveQueue();
    // Must be set before send, which can answer at once and clear it through onAnswer. Set
    // afterwards, it would stay true and block later drains.
    draining_ = true;
    send(id, true);
}

void LogEventApi::send(int64_t logId, bool fromDrain) {
    const ObjectLog* e = find(logId);
    if (!e) return;
    // Marked before the early exits below, as each of them ends in onAnswer, which takes the mark
    // off again.
    inFlight_.insert(logId);
    // Copies, because e points into a list that an answer may change.
    const std::string url = e->url;
    const std::string body = e->jsonData;
    std::weak_ptr<LogEventApi> self = holder();
    auto answer = [self, logId, fromDrain](bool ok, const std::string& text) {
        if (auto api = self.lock()) api->onAnswer(logId, fromDrain, ok, text);
    };
    // The test is case-sensitive and also catches an empty base address. The failure is reported
    // at once, inside this call.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        answer(false, "no usable log address");
        return;
    }
    if (!ApiManager::Instance) {
        answer(false, "no request runner");
        return;
    }
    ApiManager::Instance->postRequest(url, body, {{kLogIdHeader, std::to_string(logId)}}, answer);
}

// Ends a request, whether it was sent or turned down in send. A refused entry stays queued and no
// further one is started, so a dead server does not cause an endless run of requests.
void LogEventApi::onAnswer(int64_t logId, bool fromDrain, bool ok, const std::string& text) {
    inFlight_.erase(logId);
    // Cleared before pushMemLog below, which would otherwise return at once and end the drain
    // after one entry.
    if (fromDrain) draining_ = false;
    const bool accepted = ok && IsAccepted(text);
    if (!accepted) {
        engine::log::info(fromDrain ? "LogEvent try err" : "LogEvent new err");
        return;
    }
    engine::log::info(fromDrain ? "LogEvent try ok" : "LogEvent new ok");
    // Searched by id, since entries may have been added or removed while the request ran. If the
    // save then fails, the file still holds the entry, and the next start sends it again under the
    // same logId.
    const auto it = std::find_if(listQueueLog.begin(), listQueueLog.end(),
                                 [logId](const ObjectLog& e) { return e.logId == logId; });
    if (it != listQueueLog.end()) {
        listQueueLog.erase(it);
        saveQueue();
    }
    pushMemLog();
}

}  // namespace Myapi

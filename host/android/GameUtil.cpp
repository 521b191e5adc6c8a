/*
 * Answers calls made by method name with typed arguments, and sends string messages back later
 * from one worker thread. CallStatic records a call and rejects it when it is switched to fail or
 * does not fit the signature table; dispatch then answers at once, drives the app-open ad or
 * queues a message. PostMessage fills the queue for dispatch, the ad and outside callers, and run
 * delivers by due time to the sink. mu_ guards the queue, the call record and the counters,
 * sink_mu_ guards the sink, and no path holds both.
 */
#include "host/android/GameUtil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "engine/log/Log.h"

// POSIX leaves this declaration to the program. OpenWithDesktop passes it on so that the child
// inherits session variables such as DISPLAY.
extern char** environ;

namespace host::android {

namespace {

// There is no kind for null, so a null argument fails the check in CallStatic for each method in
// the table.
enum class Kind { Bool, Int, String };

// The methods the utility class offers and the arguments each takes (the activity is implied).
const std::map<std::string, std::vector<Kind>, std::less<>>& signatures() {
    // The transparent comparator lets CallStatic look up a string_view without building a string.
    // A method added here also needs a branch in dispatch; without one the call succeeds and
    // answers null.
    static const std::map<std::string, std::vector<Kind>, std::less<>> table = {
        {"getLanguageCode", {}},
        {"getCountryCode", {Kind::Bool}},
        {"getAdsIdentify", {}},
        {"configAppOpenAd", {Kind::Int, Kind::Int, Kind::Int, Kind::Int, Kind::String}},
        {"setRemoveAds4OpenAds", {Kind::Int}},
        {"showAppOpenAd", {Kind::Bool}},
        {"isOpenAdLoaded", {}},
        {"setAllowShowOpen", {Kind::Bool}},
        {"appReview", {}},
        {"ShowconsentCMP", {Kind::Bool}},
        {"getFreeMem", {}},
        {"vibrate", {Kind::Int, Kind::Int}},
        // Framework calls made by the bridge itself: the share intent and opening a link.
        {"share", {Kind::String, Kind::String, Kind::String, Kind::String, Kind::Bool, Kind::String}},
        {"openURL", {Kind::String}},
    };
    return table;
}

// The kinds must match exactly, with no conversion: an int 1 does not pass for a bool. dispatch
// relies on this, since its std::get calls would throw on another alternative.
bool matches(Kind k, const JavaValue& v) {
    switch (k) {
        case Kind::Bool:
            return std::holds_alternative<bool>(v);
        case Kind::Int:
            return std::holds_alternative<int>(v);
        case Kind::String:
            return std::holds_alternative<std::string>(v);
    }
    return false;
}

// Strings are quoted, so in a log line the text "true" can be told from the bool true.
std::string describe(const JavaValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const std::string* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
    return "null";
}

int machine_free_mem_mb() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    std::string unit;
    // Reads the file as triples such as "MemAvailable: 8388608 kB", which gives 8192 MB. The
    // wanted line stands near the top, ahead of the lines without a unit that would shift the
    // triples.
    while (in >> key >> kb >> unit) {
        // The cap is applied while the value is still 64 bits wide, so the cast to int cannot
        // overflow.
        if (key == "MemAvailable:") return static_cast<int>(std::min<long long>(kb / 1024, 1 << 30));
    }
    return 0;
}

// A link the desktop opener may be given: http(s), or the store's own page of a package id.
bool openable(const std::string& url) {
    if (url.size() > 2048) return false;
    // Unsigned, because a plain char may be signed and bytes above 0x7f would then compare as
    // negative and be refused as control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    auto starts = [&](std::string_view p) { return url.compare(0, p.size(), p) == 0; };
    if (starts("http://") || starts("https://")) return url.size() > (starts("https://") ? 8u : 7u);
    constexpr std::string_view kStore = "market://details?id=";
    if (!starts(kStore)) return false;
    std::string_view id = std::string_view(url).substr(kStore.size());
    // Only the id may follow, so a further parameter such as "&x=1" is refused because of the '&'
    // and '='.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '.';
    });
}

}  // namespace

GameUtil::GameUtil(Settings settings) : settings_(std::move(settings)) {
    worker_ = std::thread([this] { run(); });
    // Built from settings_, since the parameter has been moved from. The ad may post from here on,
    // because the queue members are already constructed.
    open_ad_ = std::make_unique<AppOpenAdStandIn>(
        settings_.open_ad, [this](std::string object, std::string method, std::string arg,
                                  std::chrono::milliseconds delay) {
            PostMessage(std::move(object), std::move(method), std::move(arg), delay);
        });
}

GameUtil::~GameUtil() {
    {
        // The flag is set under the lock; otherwise run could test it, miss the notification and
        // then wait for good, and the join would hang.
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

JavaValue GameUtil::CallStatic(std::string_view method, std::span<const JavaValue> args) {
    {
        std::lock_guard lock(mu_);
        // Dropping half at once keeps the cost of erasing from the front rare: at 4096 records the
        // oldest 2048 go, and the new call makes 2049.
        if (calls_.size() >= kKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + kKeptCalls / 2);
        calls_.push_back(CallRecord{std::string(method), std::vector<JavaValue>(args.begin(), args.end())});
        // Tested after recording, so a call that fails here or in the checks below still shows up
        // in calls().
        if (failing_.count(method) || failing_.count("*")) {
            throw CallFailed("java.lang.RuntimeException in GameUtil." + std::string(method));
        }
    }
    auto sig = signatures().find(method);
    if (sig == signatures().end())
        throw CallFailed("java.lang.NoSuchMethodError: GameUtil." + std::string(method));
    bool ok = sig->second.size() == args.size();
    for (size_t i = 0; ok && i < args.size(); ++i) ok = matches(sig->second[i], args[i]);
    if (!ok)
        throw CallFailed("java.lang.NoSuchMethodError: GameUtil." + std::string(method) + " (arguments)");
    // mu_ must be free by now: dispatch posts messages, PostMessage takes mu_, and a std::mutex
    // cannot be locked twice by one thread.
    return dispatch(method, args);
}

JavaValue GameUtil::dispatch(std::string_view method, std::span<const JavaValue> args) {
    if (method == "getLanguageCode") return settings_.language;
    if (method == "getCountryCode") {
        // A known country goes back twice, as the result now and as a message after answer_delay.
        // The bool argument has no effect here.
        if (!settings_.country.empty())
            PostMessage("GameHelper", "HandleGetCountryCode", settings_.country, settings_.answer_delay);
        return settings_.country;
    }
    if (method == "getAdsIdentify") {
        if (!settings_.ads_id.empty())
            PostMessage("GameHelper", "HandleGetAdsIdentify", settings_.ads_id, settings_.answer_delay);
        return {};
    }
    // The utility class's own app-open ad.
    if (method == "isOpenAdLoaded") return open_ad_->isLoaded();
    if (method == "configAppOpenAd") {
        open_ad_->configure(std::get<int>(args[0]), std::get<int>(args[1]), std::get<int>(args[2]),
                            std::get<int>(args[3]), std::get<std::string>(args[4]));
        return {};
    }
    if (method == "showAppOpenAd") {
        open_ad_->show(std::get<bool>(args[0]));
        return {};
    }
    if (method == "setAllowShowOpen") {
        open_ad_->setAllowShow(std::get<bool>(args[0]));
        return {};
    }
    if (method == "setRemoveAds4OpenAds") {
        open_ad_->setRemoveAds(std::get<int>(args[0]));
        return {};
    }
    if (method == "getFreeMem")
        return settings_.free_mem_mb >= 0 ? settings_.free_mem_mb : machine_free_mem_mb();
    if (method == "vibrate") {
        engine::log::info("android: vibrate amplitude=" + describe(args[0]) + " length=" + describe(args[1]));
        return {};
    }
    if (method == "share") {
        engine::log::info("android: share subject=" + describe(args[1]) + " body=" + describe(args[0]) +
                          " url=" + describe(args[2]) + " type=" + describe(args[3]));
        return {};
    }
    if (method == "openURL") {
        const std::string& url = std::get<std::string>(args[0]);
        // Without an opener the link is only logged, yet the caller is told it was opened.
        if (!settings_.opener) {
            engine::log::info("android: open link " + url);
            return true;
        }
        return settings_.opener(url);
    }
    if (method == "appReview") engine::log::info("android: in-app review requested");
    if (method == "ShowconsentCMP") engine::log::info("android: consent form requested");
    return {};
}

void GameUtil::SetMessageSink(MessageSink sink) {
    // Waits for a delivery in progress, so a sink must not call this from inside itself: it would
    // wait for its own end.
    std::lock_guard lock(sink_mu_);
    sink_ = std::move(sink);
}

void GameUtil::PostMessage(std::string object, std::string method, std::string arg,
                           std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(mu_);
        pending_.push_back(Pending{std::chrono::steady_clock::now() + delay, next_seq_++, std::move(object),
                                   std::move(method), std::move(arg)});
    }
    // Wakes run even if it is waiting for an earlier message, as the new one may be due first.
    // With one message due at 200 ms and another posted at 50 ms with a delay of 10 ms, run picks
    // again and waits until 60 ms.
    cv_.notify_all();
}

void GameUtil::run() {
    std::unique_lock lock(mu_);
    while (!stop_) {
        if (pending_.empty()) {
            cv_.wait(lock);
            continue;
        }
        auto next =
            std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
                // The sequence number settles equal due times, so such messages leave in the order
                // they were posted.
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
        if (next->due > std::chrono::steady_clock::now()) {
            // A copy: a message posted while waiting may move the pending list.
            const auto due = next->due;
            cv_.wait_until(lock, due);
            continue;
        }
        // Taken out before unlocking, because a post during delivery may reallocate the list and
        // invalidate the iterator. With mu_ released, the sink itself may call CallStatic or
        // PostMessage.
        Pending msg = std::move(*next);
        pending_.erase(next);
        lock.unlock();
        {
            std::lock_guard sink_lock(sink_mu_);
            if (sink_) sink_(msg.object, msg.method, msg.arg);
        }
        lock.lock();
        // Counted after the sink has returned, and also when no sink was set and the message was
        // dropped.
        ++sent_;
    }
}

void GameUtil::FailMethod(std::string method) {
    std::lock_guard lock(mu_);
    failing_.insert(std::move(method));
}

std::vector<CallRecord> GameUtil::calls() const {
    std::lock_guard lock(mu_);
    return calls_;
}

std::vector<CallRecord> GameUtil::calls_of(std::string_view method) const {
    std::lock_guard lock(mu_);
    std::vector<CallRecord> out;
    for (const CallRecord& c : calls_) {
        if (c.method == method) out.push_back(c);
    }
    return out;
}

int GameUtil::messages_sent() const {
    std::lock_guard lock(mu_);
    return sent_;
}

std::string GameUtil::LocaleLanguage() {
    const char* value = nullptr;
    // The first variable that is set and not empty decides, even when it yields no language:
    // LC_ALL=C gives "" although LANG may name one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            value = v;
            break;
        }
    }
    if (!value) return "";
    std::string lang;
    // Stops at the first non-letter, so "en_US.UTF-8" becomes "en" and "C.UTF-8" becomes "c",
    // which is turned into "" below.
    for (const char* p = value; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
        lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    if (lang == "c" || lang == "posix" || lang.size() < 2 || lang.size() > 3) return "";
    return lang;
}

bool GameUtil::OpenWithDesktop(const std::string& url) {
    // Besides the form of the link, this ensures that it starts with a known scheme, so xdg-open
    // cannot take it for an option.
    if (!openable(url)) {
        engine::log::warning("android: link refused by the opener");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    // The spawn interface wants writable pointers and a closing null. Both strings outlive the
    // call, so nothing needs copying.
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The error comes back as the result, not through errno. Success means only that the opener
    // started; its exit status is not looked at.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        engine::log::warning("android: could not start xdg-open (error " + std::to_string(rc) + ")");
        return false;
    }
    // The opener hands the link to the desktop and exits; reap it without holding up the caller.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

std::string GameUtil::RandomAdvertisingId() {
    std::random_device rd;
    std::uniform_int_distribution<int> digit(0, 15);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int group : {8, 4, 4, 4, 12}) {
        // The id is empty only before the first group, so four dashes join the 32 digits into 36
        // characters.
        if (!id.empty()) id.push_back('-');
        for (int i = 0; i < group; ++i) id.push_back(kHex[digit(rd)]);
    }
    return id;
}

}  // namespace host::android

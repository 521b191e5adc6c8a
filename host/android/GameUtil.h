#pragma once
// The Android side of the phone as the game's bridge sees it: the maker's utility class with its
// static methods, called by name with a few plain arguments, and the messages it sends back to
// scene objects by method name.
//
// This stand-in records every call with its arguments, answers the language and the free memory at
// once and sends the country code and the advertising identifier later (about 200 ms by default)
// from its own thread, the way the real utility class answers from Java threads. Vibration and
// sharing are logged; links are handed to an opener (the desktop's own, or none).
//
// A call that fails on the Android side (an unknown method, an argument of the wrong kind, or a
// method switched to fail) throws CallFailed, as a Java exception reaches the caller of a JNI call.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "host/android/AppOpenAdStandIn.h"

namespace host::android {

// One argument or result of a call: nothing, a bool, an int or a string.
using JavaValue = std::variant<std::monostate, bool, int, std::string>;

// One call as the Android side received it (the current activity is implied, not recorded).
struct CallRecord {
    std::string method;
    std::vector<JavaValue> args;
};

// A call the Android side failed.
class CallFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A message sent back to a scene object: object name, method name, one string argument.
using MessageSink =
    std::function<void(std::string_view object, std::string_view method, std::string_view arg)>;

// Opens a link outside the game; answers whether the opener could be started.
using LinkOpener = std::function<bool(const std::string& url)>;

class GameUtil {
public:
    // What the stand-in answers and how.
    struct Settings {
        // Country code sent back when asked ("" means the device cannot tell: no answer is sent).
        std::string country{};
        // Language code answered at once ("" means the device reports none).
        std::string language = "en";
        // Advertising identifier sent back when asked ("" means none is sent).
        std::string ads_id{};
        // Delay of the answers sent from the Android side's thread.
        std::chrono::milliseconds answer_delay{200};
        // Free memory answered by "getFreeMem", in megabytes; negative reads the machine's.
        int free_mem_mb = -1;
        // Opens links ("openURL"); none only logs them.
        LinkOpener opener{};
        // The utility class's own app-open ad (load delay, fill, countdown).
        AppOpenAdStandIn::Settings open_ad{};
    };

    explicit GameUtil(Settings settings);
    // Joins the Android side's thread; answers not yet sent are dropped.
    ~GameUtil();
    GameUtil(const GameUtil&) = delete;
    GameUtil& operator=(const GameUtil&) = delete;

    // Calls the static method `method`; throws CallFailed when the call fails. Any thread.
    JavaValue CallStatic(std::string_view method, std::span<const JavaValue> args);
    JavaValue CallStatic(std::string_view method, std::initializer_list<JavaValue> args) {
        return CallStatic(method, std::span<const JavaValue>(args.begin(), args.size()));
    }

    // Where messages go (null: they are dropped). Replacing or clearing it waits for a message being
    // delivered, so after it returns the old sink is never called again. Any thread.
    void SetMessageSink(MessageSink sink);
    // Sends a message from the Android side's thread after `delay` (as the platform does on its own).
    void PostMessage(std::string object, std::string method, std::string arg,
                     std::chrono::milliseconds delay);

    // The app lost (false) or regained (true) the front: the life-cycle messages and, on return, the
    // app-open ad by its configured mode. Any thread.
    void AppFocusChanged(bool focused) { open_ad_->appFocusChanged(focused); }
    // The utility class's own app-open ad (for the screen that draws it and for fault switches).
    AppOpenAdStandIn& appOpenAd() { return *open_ad_; }

    // Makes every later call of `method` fail ("*" for every method).
    void FailMethod(std::string method);
    // Calls kept in the record at most (the oldest are dropped).
    static constexpr size_t kKeptCalls = 4096;
    // Calls received so far (the latest kKeptCalls), oldest first.
    std::vector<CallRecord> calls() const;
    // Calls of one method received so far.
    std::vector<CallRecord> calls_of(std::string_view method) const;
    // Messages sent to the sink so far.
    int messages_sent() const;

    // The language of the process locale (LC_ALL, LC_MESSAGES, LANG), lower case; "" when unknown.
    static std::string LocaleLanguage();
    // Opens `url` with the desktop's opener (xdg-open), started with an argument vector and no shell;
    // only http(s) and market:// links are passed on.
    static bool OpenWithDesktop(const std::string& url);
    // A fresh random identifier in the usual 8-4-4-4-12 hex form.
    static std::string RandomAdvertisingId();

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        uint64_t seq;
        std::string object, method, arg;
    };

    void run();
    JavaValue dispatch(std::string_view method, std::span<const JavaValue> args);

    Settings settings_;
    mutable std::mutex mu_;  // calls, failing, pending, stop
    std::condition_variable cv_;
    std::vector<CallRecord> calls_;
    std::set<std::string, std::less<>> failing_;
    std::vector<Pending> pending_;
    uint64_t next_seq_ = 0;
    bool stop_ = false;
    std::mutex sink_mu_;  // held while a message is delivered
    MessageSink sink_;
    int sent_ = 0;  // guarded by mu_
    std::thread worker_;
    // Last: gone (its thread joined) before the message queue it posts to.
    std::unique_ptr<AppOpenAdStandIn> open_ad_;
};

}  // namespace host::android

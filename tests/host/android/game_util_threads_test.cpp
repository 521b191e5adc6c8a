// The Android side stand-in: every call recorded with its arguments, at-once answers, answers sent
// later from its own thread by method name, failing calls, and the guarantee of detaching a sink.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/android/GameUtil.h"

namespace {

using host::android::CallFailed;
using host::android::GameUtil;
using host::android::JavaValue;

struct Messages {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::string> got;
    std::thread::id from;

    // The arguments are views, so their text is copied before the call returns. The lock is
    // released before notifying, so the woken thread need not wait for it.
    void add(std::string_view o, std::string_view m, std::string_view a) {
        {
            std::lock_guard lock(mu);
            got.push_back(std::string(o) + "." + std::string(m) + "(" + std::string(a) + ")");
            from = std::this_thread::get_id();
        }
        cv.notify_all();
    }
    // Returns false if fewer than n messages have come after 10 s. Messages that arrived before
    // the call count too.
    bool wait_for(size_t n) {
        std::unique_lock lock(mu);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return got.size() >= n; });
    }
};

TEST(GameUtilTest, AnswersAndRecordedCalls) {
    Messages box;
    GameUtil util({.country = "VN",
                   .language = "vi",
                   .ads_id = "ad-1",
                   .answer_delay = std::chrono::milliseconds(0),
                   .free_mem_mb = 300});
    util.SetMessageSink([&](auto o, auto m, auto a) { box.add(o, m, a); });
    EXPECT_EQ(util.CallStatic("getLanguageCode", {}), JavaValue(std::string("vi")));
    EXPECT_EQ(util.CallStatic("getFreeMem", {}), JavaValue(300));
    EXPECT_EQ(util.CallStatic("isOpenAdLoaded", {}), JavaValue(false));
    util.CallStatic("getCountryCode", {false});
    util.CallStatic("getAdsIdentify", {});
    util.CallStatic("configAppOpenAd", {1, 2, 0, 30, std::string("unit")});
    // Only the country and the id are answered by message, so two are expected from the six calls;
    // the others answer at once or send nothing.
    ASSERT_TRUE(box.wait_for(2));
    {
        std::lock_guard lock(box.mu);
        EXPECT_EQ(box.got, (std::vector<std::string>{"GameHelper.HandleGetCountryCode(VN)",
                                                     "GameHelper.HandleGetAdsIdentify(ad-1)"}));
        EXPECT_NE(box.from, std::this_thread::get_id());
    }
    auto config = util.calls_of("configAppOpenAd");
    ASSERT_EQ(config.size(), 1u);
    EXPECT_EQ(config[0].args, (std::vector<JavaValue>{1, 2, 0, 30, std::string("unit")}));
    EXPECT_EQ(util.calls().size(), 6u);
}

TEST(GameUtilTest, UnknownCountryOrIdSendsNothing) {
    Messages box;
    GameUtil util({.country = "", .ads_id = "", .answer_delay = std::chrono::milliseconds(0)});
    util.SetMessageSink([&](auto o, auto m, auto a) { box.add(o, m, a); });
    EXPECT_EQ(util.CallStatic("getCountryCode", {false}), JavaValue(std::string()));
    util.CallStatic("getAdsIdentify", {});
    // The marker is posted last and without delay, so an answer from either call above would stand
    // before it. Waiting for one message and finding only the marker shows that they sent none,
    // without a fixed sleep.
    util.PostMessage("GameHelper", "marker", "", std::chrono::milliseconds(0));
    ASSERT_TRUE(box.wait_for(1));
    std::lock_guard lock(box.mu);
    EXPECT_EQ(box.got, std::vector<std::string>{"GameHelper.marker()"});
}

TEST(GameUtilTest, FailingCallsThrowLikeJavaExceptions) {
    GameUtil util({});
    EXPECT_THROW(util.CallStatic("noSuchMethod", {}), CallFailed);
    // vibrate takes two numbers: a string in place of the first is refused, and so is a single
    // argument.
    EXPECT_THROW(util.CallStatic("vibrate", {std::string("70"), 40}), CallFailed);
    EXPECT_THROW(util.CallStatic("vibrate", {70}), CallFailed);
    EXPECT_NO_THROW(util.CallStatic("vibrate", {70, 40}));
    util.FailMethod("vibrate");
    EXPECT_THROW(util.CallStatic("vibrate", {70, 40}), CallFailed);
    // The forced failure applies to the named method only.
    EXPECT_NO_THROW(util.CallStatic("appReview", {}));
}

// Detaching must wait for a sink call in progress. The flag is set only after SetMessageSink has
// returned, so a sink that sees it set was running too late.
TEST(GameUtilTest, AfterDetachingTheOldSinkIsNeverCalled) {
    std::atomic<int> calls{0};
    std::atomic<bool> detached{false};
    std::atomic<bool> lateCall{false};
    GameUtil util({});
    util.SetMessageSink([&](auto, auto, auto) {
        ++calls;
        if (detached) lateCall = true;
    });
    for (int i = 0; i < 200; ++i)
        util.PostMessage("GameHelper", "m", std::to_string(i), std::chrono::milliseconds(0));
    while (calls == 0) std::this_thread::yield();
    // At least one message has arrived by now, so the sink is taken away while the thread is at
    // work on the queue.
    util.SetMessageSink(nullptr);
    detached = true;
    for (int i = 0; i < 5000 && util.messages_sent() < 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // All 200 messages are counted even without a sink, so the thread did go on after the
    // detaching and had the chance to make a late call.
    EXPECT_EQ(util.messages_sent(), 200);
    EXPECT_FALSE(lateCall);
}

TEST(GameUtilTest, LocaleLanguage) {
    struct Case {
        const char* lang;
        const char* want;
    };
    const char* saved[3];
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string keep[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]);
        // The text is copied because the pointer from getenv may not survive the changes below;
        // afterwards saved only tells whether the variable was set. All three are removed so that
        // LANG alone decides.
        if (saved[i]) keep[i] = saved[i];
        unsetenv(names[i]);
    }
    // The language is the part before the underscore, in lower case: EN_us gives en. The C and
    // POSIX locales name no language and give an empty string.
    for (const Case& c : {Case{"vi_VN.UTF-8", "vi"}, Case{"C", ""}, Case{"POSIX", ""}, Case{"de", "de"},
                          Case{"EN_us", "en"}}) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(GameUtil::LocaleLanguage(), c.want) << c.lang;
    }
    unsetenv("LANG");
    EXPECT_EQ(GameUtil::LocaleLanguage(), "");
    // Puts back only the variables that were set before; the others are already unset.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) setenv(names[i], keep[i].c_str(), 1);
    }
}

}  // namespace

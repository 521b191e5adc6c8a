#pragma once
// The attribution hook. This build is connected to no attribution service: LogEvent does nothing
// beyond keeping a record of its calls.
//
// Our own addition: the record (RecordedEvents) exists only so tests and the headless simulator can
// see what would have been reported; nothing else reads it.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace zephra::sdk {

// The attribution events by number: the ad events of listEvent, the return on a new day, and the
// resource changes the resource store reports (6 gained, 7 spent).
enum class AdjustEventName : int {
    AdsFull = 0,
    AdsGift = 1,
    AdsTotal = 2,
    Retention = 3,
    ResourceEarn = 6,
    ResourceSpend = 7,
};

// One attribution event and its tokens (no tokens in this build).
struct MyAdjustEvent {
    std::string name;
    std::string TokenAndroid;
    std::string TokenIOS;
    // The token used on this platform (Android).
    const std::string& getEventToken() const { return TokenAndroid; }
};

class AdjustHelper final : public engine::Component {
public:
    // One call of LogEvent, as recorded.
    struct RecordedEvent {
        int nameEvent = 0;
        std::map<std::string, std::string> dicparam;
    };

    // The helper of the running scene; null when none exists.
    static AdjustHelper* Instance;

    // Whether an attribution service was started (never in this build).
    bool isInit = false;
    // Whether deferred deep links would be opened.
    bool launchDeferredDeeplink = true;
    // App tokens of the attribution service (placeholders: no service in this build).
    std::string appTokenAndroid = "app_token_android";
    std::string appTokenIOS = "app_token_ios";
    // The attribution events with a record of their own, by AdjustEventName (empty tokens: no
    // service in this build).
    std::vector<MyAdjustEvent> listEvent = {
        {"AdsFull", "", ""}, {"AdsGift", "", ""}, {"AdsTotal", "", ""}, {"Retention", "", ""}};

    // Becomes the Instance when there is none yet.
    void Awake() override;
    // Gives up the Instance.
    void OnDestroy() override;
    // Never updated.
    bool wants_update() const override { return false; }

    // Reports event number `nameEvent` with its parameters: recorded, not sent (no service here).
    static void LogEvent(int nameEvent, const std::map<std::string, std::string>& dicparam);
    // Reports a named event with its parameters.
    static void LogEvent(AdjustEventName nameEvent, const std::map<std::string, std::string>& dicparam = {}) {
        LogEvent(static_cast<int>(nameEvent), dicparam);
    }
    // The record of a named event, or null when it has none (the resource events).
    const MyAdjustEvent* eventOf(AdjustEventName nameEvent) const;
    // The latest calls of LogEvent (up to 512), oldest first.
    static const std::vector<RecordedEvent>& RecordedEvents();
    // Forgets the recorded calls (a fresh process state for tests).
    static void ClearRecordedEvents();
};

}  // namespace zephra::sdk

#pragma once
// The SDK's start-up and life-cycle object. This build has no splash screen, first-opening ad or
// rating popup yet: loading counts as finished in the first frame, when the end-of-loading
// callbacks run once, in registration order.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

namespace zephra::sdk {

// An ordered list of callbacks without arguments that can be added to and removed from.
class CallbackList {
public:
    // Adds a callback; answers an id for remove().
    int add(std::function<void()> cb) {
        entries_.emplace_back(++next_id_, std::move(cb));
        return next_id_;
    }
    void remove(int id) {
        std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
    }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    // Runs every callback once, in order, and empties the list.
    void run_once() {
        auto list = std::move(entries_);
        entries_.clear();
        for (auto& e : list) {
            if (e.second) e.second();
        }
    }

private:
    std::vector<std::pair<int, std::function<void()>>> entries_;
    int next_id_ = 0;
};

class SDKManager final : public engine::Component {
public:
    // The one instance; set when created, cleared when destroyed.
    static SDKManager* Instance;
    // Run once when loading has finished; one registered after that is never run.
    static CallbackList CBFinishloadDing;

    // The ad-wait overlay (scene); child 1 is a wait indicator.
    engine::Handle<engine::GameObject> PopupShowFirstAds;
    // This launch is the first on a new calendar day.
    bool flagNewDay = false;
    // Frames spent with game time stopped by a first-opening ad.
    int flagTimeScale = 0;
    // Server time (minutes) and the device time (minutes) when it was fetched; -1 until then.
    int timeOnline = -1;
    int timeWhenGetOnline = -1;
    // Remaining frames of the ad-wait overlay.
    int isShowWaitShowfull = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the ad-wait overlay with its wait indicator (child 1) for 90 frames.
    void showWait4ShowFull();
    // Hides the ad-wait overlay if its 90-frame countdown is running.
    void closeWaitShowFull();
    // Loading has finished: runs the registered callbacks once.
    void onSplashFinishLoding();
    // Whether the rating popup is due at this level. No rating popup exists yet: false.
    bool isShowRate(int level) const;
    // Opens the rating popup. None exists yet: logs and answers false.
    bool showRate();
    // Whether loading has finished.
    static bool loadingFinished() { return s_finished; }

private:
    // Sends the login event after 2.05 s and drains the backend queue 5 s later (unscaled time).
    engine::Routine loginRoutine();
    // Whether today's local date is later than the stored last new day (stores it when so).
    bool checkNewDay();

    static inline bool s_finished = false;
};

}  // namespace zephra::sdk

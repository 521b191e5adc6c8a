#pragma once
// The SDK's start-up and life-cycle object: counts the launch, records the install version,
// decides whether a new calendar day has begun, shows the splash for three seconds, then runs the
// end-of-loading callbacks once and keeps trying a first-opening ad until its wait runs out. It
// owns the ad-wait overlay shown before an interstitial, the stuck-pause escape, the login routine
// of the backend event log, and the rating, update and no-connection popups.
//
// Game time it stops for an ad is given back as it was: the scale in force before the ad paused
// the game is restored on close, and a scale the ad code did not set is never touched.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "sdk/platform/DeveloperConsole.h"

namespace zephra::sdk {

class SplashLoadingCtr;
class PopupRateCtl;
class UpdateGameController;
class PopupNoConnectionCtr;

// An ordered list of callbacks without arguments that can be added to and removed from.
class CallbackList {
public:
    // Adds a callback; answers an id for remove().
    int add(std::function<void()> cb) {
        entries_.emplace_back(++next_id_, std::move(cb));
        return next_id_;
    }
    // Drops the callback with this id (unknown ids are ignored).
    void remove(int id) {
        std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
    }
    // Drops every callback.
    void clear() { entries_.clear(); }
    // Callbacks waiting.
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

// Attribution sources of the installation.
enum class MediaSourceType : int32_t {
    googleadwords_int = 0,
    mintegral_int = 1,
    applovin_int = 2,
    Facebook_Ads = 3,
    unityads_int = 4,
    af_cross_promotion = 5,
    ironsource_int = 6,
    bytedanceglobal_int = 7,
    restricted = 8,
    Apple_Search_Ads = 9,
    UnKnown = 10,
};

class SDKManager final : public engine::Component {
public:
    // Resource paths of the SDK's popups.
    static constexpr const char* kPathSplash = "Popup/PopupSplashLoading";
    static constexpr const char* kPathRate = "Popup/PopupRate";
    static constexpr const char* kPathUpdate = "Popup/PopupUpdate";
    static constexpr const char* kPathNoConnection = "Popup/PopupNotConnection";
    // Levels of the rating popup when none are stored.
    static constexpr const char* kDefaultRateLevels = ",3,6,10,30,35,40,";
    // Frames of game time stopped by a first-opening ad before a touch may release it.
    static constexpr int kStuckPauseFrames = 201;

    // The one instance; set when created, cleared when destroyed.
    static SDKManager* Instance;
    // Run once when loading has finished; one registered after that is never run.
    static CallbackList CBFinishloadDing;
    // Told true when a first-opening ad pauses the game, false when it gives it back.
    std::function<void(bool)> CBPauseGame;

    // Show the splash at start (scene).
    bool isShowSplashLoading = false;
    // Restrict the engine log to errors and hide the developer console (scene).
    bool isDisableLog = false;
    // Parent of the splash (scene).
    engine::Handle<engine::GameObject> CanvasLoading;
    // The ad-wait overlay (scene); child 1 is a wait indicator.
    engine::Handle<engine::GameObject> PopupShowFirstAds;
    // Parent of the update prompt (scene).
    engine::Handle<engine::GameObject> canvasUpdate;
    // The splash made at start (gone once it finished).
    engine::Handle<SplashLoadingCtr> splashLoadingCtr;

    // An ad may be shown for the first opening.
    bool isAllowShowFirstOpen = true;
    // The first-opening ad has not been shown yet.
    bool isAdsShowFirsted = true;
    // Seconds spent waiting for a first-opening ad; 1000 and 10000 end the wait.
    float tcheckFirstShow = 0.0f;
    // Time of the last check of the wait; -1 before the first.
    float tpreCheck = -1.0f;
    // 1 while the overlay counts down before a first-opening interstitial.
    int stateShowFirstAds = 0;
    // That countdown, in unscaled seconds.
    float timeCount4ShowFirstAds = 0.0f;
    // Frames spent with game time stopped by a first-opening ad (0 = not stopped by it).
    int flagTimeScale = 0;
    // Remaining frames of the ad-wait overlay.
    int isShowWaitShowfull = 0;
    // This launch is the first on a new calendar day.
    bool flagNewDay = false;
    // Server time (minutes) and the device time (minutes) when it was fetched; -1 until then.
    int timeOnline = -1;
    int timeWhenGetOnline = -1;
    // Attribution source and campaign.
    MediaSourceType mediaType = MediaSourceType::UnKnown;
    std::string mediaCampain;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the ad-wait overlay with its wait indicator (child 1) for 90 frames.
    void showWait4ShowFull();
    // Shows the ad-wait overlay without its indicator and without a countdown.
    void showWaitCommon();
    // Hides the ad-wait overlay if its 90-frame countdown is running.
    void closeWaitShowFull();
    // Loading has finished: runs the registered callbacks once, then tries the first-opening ad.
    void onSplashFinishLoding();
    // Tries the first-opening ad now; true when one is on screen.
    bool doShowFirst(bool isSetAllowShowFirst, bool isAllow);
    // The first-opening ad is on screen: the wait ends and no further try is made.
    void onFirstAdShow();

    // Stops game time for an ad, remembering the scale in force (once; a second call keeps it).
    void pauseGameForAd();
    // Gives game time back after an ad: the remembered scale when the ad code stopped it,
    // nothing otherwise.
    void resumeGameAfterAd();
    // Whether game time is currently stopped by the ad code.
    bool gamePausedByAd() const { return pausedByAd_; }

    // Cross-promotion list at start: the stored list, its click expiry and the current promotion.
    void loadMoreGame();
    // Fetches the stored games' missing pictures into the image cache, one at a time.
    void downMoreGame();

    // The log switch: with isDisableLog the engine log keeps errors only and the developer console
    // is hidden; otherwise every message (info and up; debug tracing only with QV_LOG_LEVEL=debug)
    // is logged, unless QV_LOG_LEVEL chose a level, and the console is shown.
    void applyLogSwitch();
    // The developer console this object shows or hides.
    const DeveloperConsole& developerConsole() const { return developerConsole_; }

    // The app went to the background (true) or came back (false).
    void OnApplicationPause(bool paused);

    // Whether the rating popup is due at this level ("mem_lv_showrate").
    bool isShowRate(int level) const;
    // Opens the rating popup; false when the player has already rated or it cannot be made.
    bool showRate();
    // Opens the update prompt for version `verup` (status 2: no close button).
    void showUpdate(int verup, int status, const std::string& gameid, const std::string& link,
                    const std::string& title, const std::string& des);
    // True with network access, or while the launch count and level are below their thresholds;
    // otherwise shows the no-connection warning and answers false.
    bool checkConnection(const std::string& title, const std::string& msg);
    // Shows the no-connection warning.
    void showPopupNotConnection(const std::string& title, const std::string& msg);

    // The popups made so far (null until first use).
    PopupRateCtl* popupRate() const { return popupRate_.get(); }
    UpdateGameController* popupUpdate() const { return popupUpdate_.get(); }
    PopupNoConnectionCtr* popupNoConnection() const { return popupNoConnection_.get(); }

    // Whether loading has finished.
    static bool loadingFinished() { return s_finished; }
    // A fresh process state: loading not finished, no retention event sent yet.
    static void ResetForTests() {
        s_finished = false;
        s_retentionSent = false;
        CBFinishloadDing.clear();
    }
    // Whether the device counts as a tablet (the popups' first child is then scaled to 0.9).
    bool isTablet() const;

private:
    // Sends the login event after 2.05 s and drains the backend queue 5 s later (unscaled time).
    engine::Routine loginRoutine();
    // Whether today's local date is later than the stored last new day (stores it when so).
    bool checkNewDay();
    // The first-opening wait, one frame.
    void updateFirstOpenWait(float dt);
    // The in-house open ad's callbacks and its stored campaign.
    void addCbMyOpenAds();
    void loadMyOpenAds();
    // Overlay on or off (nothing when there is no overlay).
    void setOverlay(bool active);
    // The ad code no longer holds game time: restores the remembered scale when it did.
    void releaseAdPause();
    // A popup made from a template under `parent`, stretched over it; null (logged) when it
    // cannot be made.
    engine::GameObject* makePopup(const char* path, engine::GameObject* parent);

    engine::Handle<PopupRateCtl> popupRate_;
    engine::Handle<UpdateGameController> popupUpdate_;
    engine::Handle<PopupNoConnectionCtr> popupNoConnection_;
    bool pausedByAd_ = false;
    float scaleBeforeAd_ = 1.0f;
    DeveloperConsole developerConsole_;

    static inline bool s_finished = false;
    static inline bool s_retentionSent = false;
};

}  // namespace zephra::sdk

/*
 * Runs the start-up sequence, the first-opening ad and the shared rate, update and no-connection
 * popups. Awake claims the single instance and resets the state, Start puts up the splash and
 * starts the services, and onSplashFinishLoding runs the waiting callbacks and makes a first ad
 * attempt. Update then polls for an ad until the configured wait runs out. pauseGameForAd and
 * releaseAdPause save and restore the time scale around an ad, while flagTimeScale counts the
 * frames spent frozen.
 */
#include "ui/SDKManager.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/TemplateRegistry.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "progression/GameRes.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/ObjectAdsCf.h"
#include "sdk/ads/admobmy/SdkUtil.h"
#include "sdk/ads/openads/MyOpenAdsManager.h"
#include "sdk/platform/AdjustHelper.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/GameHelper.h"
#include "sdk/platform/LogEventApi.h"
#include "ui/PopupNoConnectionCtr.h"
#include "ui/PopupRateCtl.h"
#include "ui/SplashLoadingCtr.h"
#include "ui/UpdateGameController.h"

namespace zephra::sdk {

namespace {
// Values of tcheckFirstShow that end the first-opening wait.
constexpr float kWaitOff = 1000.0f;
// Both values work by failing the tcheckFirstShow < wait test, so they hold for configured waits
// of up to 1000 seconds.
constexpr float kWaitDone = 10000.0f;

// The first-opening settings of the current ad configuration, or none.
const ObjectAdsCf* adsConfig() {
    // A missing AdsHelper and a missing configuration both come back as null, so callers need a
    // single test.
    AdsHelper* ads = AdsHelper::Instance;
    return ads ? ads->currConfig.get() : nullptr;
}
}  // namespace

SDKManager* SDKManager::Instance = nullptr;
CallbackList SDKManager::CBFinishloadDing;

void SDKManager::applyLogSwitch() {
    if (isDisableLog) {
        // The disabled case returns before QV_LOG_LEVEL is looked at, so the scene's switch wins
        // here.
        engine::log::set_min_level(engine::log::Level::Error);
        developerConsole_.setVisible(false);
        return;
    }
    // Every message the game writes: info, warnings and errors; a restriction left by an earlier
    // switch is lifted. The engine's debug tracing formats text inside the frame, so it stays a
    // choice of the process (QV_LOG_LEVEL=debug, or a tool or test that asked for it), and a level
    // chosen by QV_LOG_LEVEL (quiet soak runs, start-up benchmarks) wins over the scene's switch.
    if (!std::getenv("QV_LOG_LEVEL") &&
        static_cast<int>(engine::log::min_level()) > static_cast<int>(engine::log::Level::Info))
        engine::log::set_min_level(engine::log::Level::Info);
    developerConsole_.setVisible(true);
}

void SDKManager::Awake() {
    applyLogSwitch();
    // A duplicate destroys its object and leaves before it can count a launch or reset shared
    // state. Start, Update, OnApplicationPause and OnDestroy repeat the Instance test so that a
    // duplicate does nothing there either.
    if (Instance && Instance != this) {
        scene().Destroy(&gameObject());
        return;
    }
    Instance = this;
    s_finished = false;
    auto& prefs = PlayerPrefsBase::Instance();
    const int launches = prefs.getInt("mem_gl_count_play", 0);
    prefs.setInt("mem_gl_count_play", launches + 1);
    // Written only when the stored launch count was 0; later launches just read it, with -1
    // standing for no value.
    if (launches == 0) prefs.setInt("mem_ver_app_ins", 3);
    engine::log::info("quillo: ver app install=" + std::to_string(prefs.getInt("mem_ver_app_ins", -1)));
    const int media = engine::prefs().GetInt("mem_mediatype", static_cast<int>(MediaSourceType::UnKnown));
    // The stored number is checked before the cast: 11 or -1 gives UnKnown.
    mediaType = media >= 0 && media <= 10 ? static_cast<MediaSourceType>(media) : MediaSourceType::UnKnown;
    mediaCampain = engine::prefs().GetString("mem_mediacampain", "");
    // Old level key of an earlier layout: never lowers the normal level.
    GameRes::transLevelOld2New();
    flagTimeScale = 0;
    CBPauseGame = nullptr;
    isShowWaitShowfull = 0;
    stateShowFirstAds = 0;
    isAllowShowFirstOpen = true;
    isAdsShowFirsted = true;
    timeOnline = timeWhenGetOnline = -1;
    // Kept in a field for Start, because checkNewDay stores today's date and a second call on the
    // same day returns false.
    flagNewDay = checkNewDay();
}

bool SDKManager::checkNewDay() {
    auto& prefs = PlayerPrefsBase::Instance();
    const engine::LocalDate today = scene().clock().local_date();
    const int y = prefs.getInt("mem_year_4new", -1);
    const int m = prefs.getInt("mem_month_4new", -1);
    const int d = prefs.getInt("mem_day_4new", -1);
    // Year decides first, then month, then day: a stored 31 December is older than 1 January of
    // the next year although its month and day are larger. The -1 defaults make a first launch a
    // new day. A clock set back gives false and leaves the stored date alone.
    const bool newDay = y < today.year || (y == today.year && m < today.month) ||
                        (y == today.year && m == today.month && d < today.day);
    if (!newDay) return false;
    engine::log::info("quillo: SdkManager new day");
    prefs.setInt("mem_day_4new", today.day);
    prefs.setInt("mem_month_4new", today.month);
    prefs.setInt("mem_year_4new", today.year);
    return true;
}

void SDKManager::setOverlay(bool active) {
    if (engine::GameObject* overlay = PopupShowFirstAds.get()) overlay->SetActive(active);
}

void SDKManager::showWait4ShowFull() {
    engine::GameObject* overlay = PopupShowFirstAds.get();
    if (!overlay) return;
    overlay->SetActive(true);
    const auto& children = overlay->transform().children();
    // The overlay's second child is shown for this wait and hidden by showWaitCommon; the size
    // test covers an overlay without one.
    if (children.size() > 1) children[1]->gameObject().SetActive(true);
    // Update takes one off per frame and hides the overlay at 0, about 1.5 s at 60 frames per
    // second, if nothing closes it sooner.
    isShowWaitShowfull = 90;
}

void SDKManager::showWaitCommon() {
    engine::GameObject* overlay = PopupShowFirstAds.get();
    if (!overlay) return;
    // Starts no countdown of its own, so the overlay stays until another path hides it, such as
    // resumeGameAfterAd.
    overlay->SetActive(true);
    const auto& children = overlay->transform().children();
    if (children.size() > 1) children[1]->gameObject().SetActive(false);
}

void SDKManager::closeWaitShowFull() {
    // Acts only while the countdown runs, so an overlay raised for another purpose is left up.
    if (isShowWaitShowfull <= 0) return;
    isShowWaitShowfull = 0;
    setOverlay(false);
}

void SDKManager::Start() {
    if (Instance != this) return;
    // The scene sets its fields after creation: its log switch holds from the first frame.
    applyLogSwitch();
    engine::log::info("quillo: device id=" + scene().system<engine::DeviceInfo>().device_id());
    if (AdsHelper::isRemoveAds() == 1) {
        engine::log::info("quillo: sdkmanager removeads not show first");
        // At this value updateFirstOpenWait returns at once, so Update does not poll for an ad.
        // The verdicts 0 and 1 below have the same effect.
        tcheckFirstShow = kWaitOff;
    } else if (AdsHelper* ads = AdsHelper::Instance) {
        const int verdict = ads->isShowOpenAds(true);
        if (verdict == 0 || verdict == 1) {
            engine::log::info("quillo: sdkmanager isshowopen=" + std::to_string(verdict));
            tcheckFirstShow = kWaitOff;
        }
    }
    engine::GameObject* parent = CanvasLoading.get();
    engine::GameObject* splash = nullptr;
    if (isShowSplashLoading && parent)
        splash = engine::TemplateRegistry::of(scene()).instantiate(kPathSplash, &parent->transform());
    SplashLoadingCtr* ctr = splash ? splash->GetComponent<SplashLoadingCtr>() : nullptr;
    if (ctr) {
        splashLoadingCtr = engine::Handle<SplashLoadingCtr>(ctr);
        ctr->showLoading(3.0f, 0, 2.0f);
    } else {
        if (isShowSplashLoading) engine::log::warning("quillo: splash could not be made; loading ends now");
        // With the splash switched off or not created, loading must end here, or the callbacks in
        // CBFinishloadDing would keep waiting.
        onSplashFinishLoding();
    }
    StartCoroutine(loginRoutine());
    loadMoreGame();
    downMoreGame();
    addCbMyOpenAds();
    loadMyOpenAds();
    if (flagNewDay && !s_retentionSent) {
        s_retentionSent = true;
        engine::log::info("quillo: Adjust Helper log retention");
        AdjustHelper::LogEvent(AdjustEventName::Retention);
    }
}

void SDKManager::loadMoreGame() {
    CrossPromo::loadMoreGame();
}

void SDKManager::downMoreGame() {
    CrossPromo::downMoreGame();
}

void SDKManager::addCbMyOpenAds() {
    MyOpenAdsManager::addCbMyOpenAds();
}

void SDKManager::loadMyOpenAds() {
    MyOpenAdsManager::loadMyOpenAds();
}

// The waits add up: the login is logged about 2.05 s after Start and the stored log is pushed
// about 5 s later. They use real time, so a time scale of 0 during an ad does not hold them up.
engine::Routine SDKManager::loginRoutine() {
    co_await engine::wait_realtime(0.05f);
    co_await engine::wait_realtime(2.0f);
    Myapi::LogEventApi::Instance().logLogin();
    co_await engine::wait_realtime(5.0f);
    Myapi::LogEventApi::Instance().pushMemLog();
}

void SDKManager::onSplashFinishLoding() {
    if (s_finished) return;
    // Set before the callbacks run, so one that calls back into this method returns at the test
    // above.
    s_finished = true;
    engine::log::info("quillo: sdk loading finished");
    CBFinishloadDing.run_once();
    doShowFirst(false, false);
    const ObjectAdsCf* cf = adsConfig();
    // This comes after the first attempt and governs the later ones: unless the setting is 2,
    // updateFirstOpenWait keeps counting time but no longer tries an ad.
    if (!cf || cf->OpenAdIsShowFirstOpen != 2) isAllowShowFirstOpen = false;
}

void SDKManager::pauseGameForAd() {
    // The scale is saved on the first call only. The overlay path pauses here and again in
    // doShowFirst; a second save would store 0, and the release would leave the game frozen.
    if (!pausedByAd_) {
        scaleBeforeAd_ = scene().time().timeScale;
        pausedByAd_ = true;
    }
    scene().time().timeScale = 0.0f;
}

void SDKManager::releaseAdPause() {
    // Without a pause of its own there is no saved scale to restore, so a scale set elsewhere is
    // not overwritten.
    if (!pausedByAd_) return;
    pausedByAd_ = false;
    scene().time().timeScale = scaleBeforeAd_;
}

void SDKManager::resumeGameAfterAd() {
    setOverlay(false);
    // Read before the next two lines clear both marks. The listener is told to resume only if
    // there was a pause, and after the time scale is back.
    const bool held = pausedByAd_ || flagTimeScale >= 1;
    flagTimeScale = 0;
    releaseAdPause();
    if (held && CBPauseGame) CBPauseGame(false);
}

bool SDKManager::doShowFirst(bool isSetAllowShowFirst, bool isAllow) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "quillo: doShowFirst isSetAllowShowFirst=%s, isAllow=%s, isAdsShowFirsted=%s",
                  isSetAllowShowFirst ? "True" : "False", isAllow ? "True" : "False",
                  isAdsShowFirsted ? "True" : "False");
    engine::log::info(line);
    // True means the first ad is still to come: Awake sets it and onFirstAdShow clears it, after
    // which this method returns false straight away.
    if (!isAdsShowFirsted) return false;
    AdsHelper* ads = AdsHelper::Instance;
    if (!ads || ads->isShowFulled) {
        // The overlay path may already have covered the screen and stopped time, so giving up has
        // to undo both.
        setOverlay(false);
        releaseAdPause();
        return false;
    }
    // isAllow counts only together with isSetAllowShowFirst; the calls in this class pass false
    // for both and leave the permission as it is.
    if (isSetAllowShowFirst) isAllowShowFirstOpen = isAllow;
    // Bought ad removal: no first-opening ad and no request to the Android side.
    GameHelper* helper = AdsHelper::isRemoveAds() == 1 ? nullptr : GameHelper::Instance;
    if (helper && helper->showAppOpenAdFirst()) {
        engine::log::info("quillo: doShowFirst show");
        // A value of 1 starts the frame count in Update that lets a press end a pause which has
        // lasted too long.
        flagTimeScale = 1;
        pauseGameForAd();
        if (CBPauseGame) CBPauseGame(true);
        return true;
    }
    engine::log::info("quillo: doShowFirst not show");
    setOverlay(false);
    flagTimeScale = 0;
    releaseAdPause();
    return false;
}

void SDKManager::onFirstAdShow() {
    // Ends the polling, while the flag below blocks further doShowFirst calls.
    tcheckFirstShow = kWaitDone;
    isAdsShowFirsted = false;
}

void SDKManager::updateFirstOpenWait(float dt) {
    const ObjectAdsCf* cf = adsConfig();
    // Without a configuration the wait is 0, so a tcheckFirstShow of 0 or more returns below
    // without advancing.
    const float wait = cf ? static_cast<float>(cf->OpenAdTimeWaitShowFirst) : 0.0f;
    if (!(tcheckFirstShow < wait)) return;
    tcheckFirstShow += dt;
    AdsHelper* ads = AdsHelper::Instance;
    if (ads && ads->isShowFulled) tcheckFirstShow = kWaitDone;
    if (!ads || !cf) return;
    // Availability is tested about every half second, plus once when the wait ends. With a wait of
    // 5.2 s the last test comes as soon as 5.2 is passed, however little time has gone by since
    // the previous one.
    if (!(tcheckFirstShow - tpreCheck >= 0.5f || tcheckFirstShow >= wait)) return;
    tpreCheck = tcheckFirstShow;
    if (!isAllowShowFirstOpen) return;
    const int type = cf->OpenAdShowtype;
    const bool timeUp = tcheckFirstShow >= wait;
    // Types 0, 2 and 4 wait for a loaded app-open ad. Type 2 also accepts a full ad from 12 s on
    // and makes one attempt when time is up; types 0 and 4 then simply stop. The remaining types
    // look for a full ad, and among them type 3 still makes an attempt at the end.
    if (type == 0 || type == 2 || type == 4) {
        if (GameHelper::isOpenAdLoaded()) {
            tcheckFirstShow = kWaitDone;
            doShowFirst(false, false);
        } else if (timeUp && type == 2) {
            stateShowFirstAds = 0;
            doShowFirst(false, false);
        } else if (!timeUp && type == 2 && tcheckFirstShow >= 12.0f && ads->isFull4Show(true, true, true)) {
            tcheckFirstShow = kWaitDone;
            doShowFirst(false, false);
        }
    } else if (ads->isFull4Show(true, true, true)) {
        tcheckFirstShow = kWaitDone;
        // Hands over to Update, which keeps the overlay up for one second and then calls
        // doShowFirst. The game is already paused during that second.
        stateShowFirstAds = 1;
        setOverlay(true);
        pauseGameForAd();
        timeCount4ShowFirstAds = 0.0f;
        engine::log::info("quillo: sdkmanager wait show first ok");
    } else if (timeUp && type == 3) {
        tcheckFirstShow = kWaitDone;
        doShowFirst(false, false);
    }
}

void SDKManager::Update() {
    if (Instance != this) return;
    const engine::Time& t = time();
    if (GameRes::timeStartGame >= 1) GameRes::duarationPlayLv += t.deltaTime;
    updateFirstOpenWait(t.deltaTime);
    if (stateShowFirstAds == 1) {
        // Unscaled time is needed because the time scale is 0 while this overlay is up.
        timeCount4ShowFirstAds += t.unscaledDeltaTime;
        if (timeCount4ShowFirstAds >= 1.0f) {
            stateShowFirstAds = 0;
            doShowFirst(false, false);
        }
    }
    if (flagTimeScale >= 1 && t.timeScale == 0.0f) {
        // Counts frames only while time really stands still. From kStuckPauseFrames on, a held
        // press or touch resumes the game, so an ad that never reports its end cannot freeze it
        // for good.
        ++flagTimeScale;
        if (flagTimeScale >= kStuckPauseFrames && scene().system<engine::Input>().GetMouseButton()) {
            engine::log::debug("ads SDKManager flagTimeScale resumegame");
            flagTimeScale = 0;
            if (pausedByAd_) {
                releaseAdPause();
            } else {
                // No scale was saved for this pause, so normal speed is the fallback.
                scene().time().timeScale = 1.0f;
            }
            setOverlay(false);
        }
    }
    // The first test stops the counter at 0, so the overlay is hidden once per countdown.
    if (isShowWaitShowfull >= 1 && --isShowWaitShowfull == 0) setOverlay(false);
}

void SDKManager::OnApplicationPause(bool paused) {
    if (Instance != this) return;
    engine::log::info(std::string("quillo: SDKManager OnApplicationPause=") + (paused ? "True" : "False"));
    // Runs on leaving and on returning alike, so the waiting overlay does not outlast either
    // change.
    closeWaitShowFull();
}

void SDKManager::OnDestroy() {
    // A duplicate destroyed in Awake must not clear the live manager's Instance or its pending
    // callbacks.
    if (Instance != this) return;
    Instance = nullptr;
    s_finished = false;
    CBFinishloadDing.clear();
}

// ---- rating, update and no-connection popups ----

bool SDKManager::isTablet() const {
    const engine::Vec2 size = engine::ui::UiSystem::Of(scene()).screenSize();
    return SdkUtil::isiPad(static_cast<int>(size.x), static_cast<int>(size.y));
}

engine::GameObject* SDKManager::makePopup(const char* path, engine::GameObject* parent) {
    if (!parent) {
        engine::log::warning(std::string("quillo: no parent for ") + path + "; popup not shown");
        return nullptr;
    }
    engine::GameObject* g = engine::TemplateRegistry::of(scene()).instantiate(path, &parent->transform());
    if (!g) return nullptr;
    // On tablets the popup's first child is drawn at 90 percent; the root keeps its scale.
    if (isTablet() && !g->transform().children().empty())
        g->transform().children()[0]->localScale = engine::Vec3{0.9f, 0.9f, 1.0f};
    return g;
}

bool SDKManager::isShowRate(int level) const {
    std::string list = engine::prefs().GetString("mem_lv_showrate", kDefaultRateLevels);
    if (list.empty()) return false;
    // Commas at both ends let whole numbers match: "5,10" becomes ",5,10,", where level 10 is
    // found as ",10," but level 1 is not. An empty list has returned already, so front and back
    // are valid.
    if (list.front() != ',') list.insert(list.begin(), ',');
    if (list.back() != ',') list.push_back(',');
    char needle[16];
    std::snprintf(needle, sizeof needle, ",%d,", level);
    return list.find(needle) != std::string::npos;
}

bool SDKManager::showRate() {
    if (engine::prefs().GetInt("is_show_rate", 0) == 1) return false;
    // Created on first use and kept in a handle; later calls show the same popup. It goes under
    // the overlay's parent, and SetAsLastSibling then puts it behind no sibling in the draw order.
    if (!popupRate_) {
        engine::GameObject* overlay = PopupShowFirstAds.get();
        engine::Transform* parent = overlay ? overlay->transform().parent() : nullptr;
        engine::GameObject* g = makePopup(kPathRate, parent ? &parent->gameObject() : nullptr);
        PopupRateCtl* ctl = g ? g->GetComponent<PopupRateCtl>() : nullptr;
        if (!ctl) return false;
        popupRate_ = engine::Handle<PopupRateCtl>(ctl);
    }
    engine::GameObject& g = popupRate_->gameObject();
    g.transform().SetAsLastSibling();
    g.SetActive(true);
    if (auto* rect = g.GetComponent<engine::ui::RectTransform>()) rect->Stretch();
    engine::log::info("quillo: rate popup shown");
    return true;
}

void SDKManager::showUpdate(int verup, int status, const std::string& gameid, const std::string& link,
                            const std::string& title, const std::string& des) {
    // The popup is made once under canvasUpdate; each call then passes its new texts to the
    // existing one.
    if (!popupUpdate_) {
        engine::GameObject* g = makePopup(kPathUpdate, canvasUpdate.get());
        UpdateGameController* ctl = g ? g->GetComponent<UpdateGameController>() : nullptr;
        if (!ctl) return;
        popupUpdate_ = engine::Handle<UpdateGameController>(ctl);
    }
    popupUpdate_->showUpdate(verup, status, gameid, link, title, des);
}

bool SDKManager::checkConnection(const std::string& title, const std::string& msg) {
    if (scene().system<engine::DeviceInfo>().online()) return true;
    engine::Prefs& prefs = engine::prefs();
    const int launches = prefs.GetInt("mem_gl_count_play", 0);
    const int countThreshold = prefs.GetInt("cf_count_open_checkcon", 10);
    const int levelThreshold = prefs.GetInt("cf_lv_checkcon", 50);
    // True means the game may go on, not that the device is online. With the defaults, an offline
    // player with 3 launches at level 12 passes, while 10 launches or level 50 is enough to bring
    // up the popup and return false.
    if (launches < countThreshold && GameRes::LevelCommon() < levelThreshold) return true;
    showPopupNotConnection(title, msg);
    return false;
}

void SDKManager::showPopupNotConnection(const std::string& title, const std::string& msg) {
    if (!popupNoConnection_) {
        engine::GameObject* overlay = PopupShowFirstAds.get();
        engine::Transform* parent = overlay ? overlay->transform().parent() : nullptr;
        engine::GameObject* g = makePopup(kPathNoConnection, parent ? &parent->gameObject() : nullptr);
        PopupNoConnectionCtr* ctl = g ? g->GetComponent<PopupNoConnectionCtr>() : nullptr;
        if (!ctl) return;
        popupNoConnection_ = engine::Handle<PopupNoConnectionCtr>(ctl);
    }
    engine::GameObject& g = popupNoConnection_->gameObject();
    g.transform().SetAsLastSibling();
    // Activated before show, so the texts are handed to a popup that is already active.
    g.SetActive(true);
    popupNoConnection_->show(title, msg);
}

}  // namespace zephra::sdk

#include "sim/SimBot.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiProbe.h"
#include "game/BaseEnemy.h"
#include "game/EnemyController.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "host/adnet/AdScreen.h"
#include "progression/ItemUpgrade.h"
#include "scene/GameScene.h"
#include "sdk/ads/AdsHelper.h"
#include "ui/PopupRateCtl.h"
#include "ui/SDKManager.h"
#include "ui/UIInGame.h"

namespace Quelvane {

namespace {
constexpr int64_t kTapPointer = 1;
constexpr int64_t kStickPointer = 2;
constexpr const char* kPlayPath = "Canvas/Screens/MainUI/BtnPlay";
constexpr const char* kContinuePath = "Canvas/Screens/ResultUI/Panel/BtnContinue";
constexpr const char* kPausePath = "Canvas/Screens/UIInGame/BtnPause";
constexpr const char* kHomePath = "Canvas/Screens/UIInGame/StopPopup/Panel/BtnHome";
constexpr const char* kComboPaths[3] = {"Canvas/Screens/UIInGame/Combo/BtnCombo1",
                                        "Canvas/Screens/UIInGame/Combo/BtnCombo2",
                                        "Canvas/Screens/UIInGame/Combo/BtnCombo3"};
constexpr const char* kBonusPath = "Canvas/Screens/ResultUI/Panel/BtnClaimBonus";
// Frames the bot gives a bonus ad to start and, after it closed, its reward to arrive.
constexpr int kAdSettleFrames = 90;
// Frames between two requests of an ad-gated combo skill.
constexpr int64_t kAdComboPauseFrames = 600;
// The longest the bot waits on the result screen for a bonus ad (a minute of frames).
constexpr int kResultPatienceFrames = 60 * 60;

// Upgrade group of each feature, as the HUD lays them out.
int groupOf(GameEnum::Features f) {
    switch (f) {
        case GameEnum::Features::DamagePlayer:
        case GameEnum::Features::AttackSpeed:
        case GameEnum::Features::RangeAttack:
        case GameEnum::Features::DamageMetters:
            return 0;
        case GameEnum::Features::CriticalChance:
        case GameEnum::Features::CriticalMultiplier:
        case GameEnum::Features::ExperiencePerEnemy:
            return 1;
        default:
            return 2;
    }
}

// Features that change play; the bot spends its stars on these only.
bool actsInPlay(GameEnum::Features f) {
    switch (f) {
        case GameEnum::Features::DamagePlayer:
        case GameEnum::Features::AttackSpeed:
        case GameEnum::Features::RangeAttack:
        case GameEnum::Features::HealthPlayer:
        case GameEnum::Features::HealthRegen:
            return true;
        default:
            return false;
    }
}
}  // namespace

SimBot::SimBot(engine::Scene& scene, GameSceneRefs& refs, std::string kind)
    : scene_(scene), refs_(refs), kind_(std::move(kind)) {}

bool SimBot::KnownKind(const std::string& kind) {
    return kind == "tapper" || kind == "idle";
}

void SimBot::SetAds(std::vector<host::adnet::AdScreenSource*> sources, bool skipRewarded) {
    ads_.clear();
    for (host::adnet::AdScreenSource* s : sources)
        if (s) ads_.push_back(s);
    skipRewarded_ = skipRewarded;
}

bool SimBot::watchAd() {
    host::adnet::AdScreenSource* source = nullptr;
    host::adnet::FullScreenAd ad;
    for (host::adnet::AdScreenSource* s : ads_) {
        ad = s->fullScreenAd();
        if (ad.up) {
            source = s;
            break;
        }
    }
    if (!source) {
        ++framesSinceAd_;
        return false;
    }
    framesSinceAd_ = 0;
    if (skipRewarded_ && ad.format == host::adnet::AdFormat::Rewarded && !ad.rewardEarned) {
        // Close, then confirm closing without the reward, as a player in a hurry would.
        if (ad.asking) {
            if (source->answerClose(true)) ++stats_.rewardedSkipped;
        } else {
            source->pressClose();
        }
    }
    return true;
}

bool SimBot::HandleResult() {
    if (watchAd()) return false;
    // The lose sequence runs a moment before the screen comes in.
    engine::GameObject* screen = scene_.Find(kContinuePath);
    if (!screen || !screen->activeInHierarchy()) return false;
    ++resultFrames_;
    if (kind_ != "idle" && !bonusTried_) {
        engine::GameObject* bonus = scene_.Find(kBonusPath);
        if (bonus && bonus->activeInHierarchy() && press(kBonusPath)) {
            bonusTried_ = true;
            ++stats_.bonusPresses;
            resultFrames_ = 0;
            return false;
        }
        if (resultFrames_ < kAdSettleFrames) return false;  // the screen may still be coming in
        bonusTried_ = true;
    }
    // Give a bonus ad time to come up and, once it is gone, its reward time to arrive.
    if (stats_.bonusPresses > 0 && resultFrames_ < kResultPatienceFrames) {
        zephra::sdk::AdsHelper* ads = zephra::sdk::AdsHelper::Instance;
        const bool showing = ads && ads->isAdsShowing;
        if (showing || resultFrames_ < kAdSettleFrames || framesSinceAd_ < kAdSettleFrames) return false;
    }
    return PressContinue();
}

void SimBot::ResetRunStats() {
    stats_ = BotRunStats{};
    bonusTried_ = false;
    resultFrames_ = 0;
    framesSinceAd_ = kAdSettleFrames;
    GameController* gc = GameController::Instance;
    lastStar_ = gc ? gc->totalStar : 0;
    runStart_ = scene_.time().time;
}

bool SimBot::press(const char* path) {
    return engine::ui::UiProbe::PressButton(scene_, path);
}

bool SimBot::PressPlay() {
    closeRatePopup();
    return press(kPlayPath);
}

bool SimBot::closeRatePopup() {
    zephra::sdk::SDKManager* sdk = zephra::sdk::SDKManager::Instance;
    zephra::sdk::PopupRateCtl* rate = sdk ? sdk->popupRate() : nullptr;
    if (!rate || !rate->gameObject().activeInHierarchy()) return false;
    return press("Canvas/PopupRate/Panel/BtnClose");
}
bool SimBot::PressContinue() {
    return press(kContinuePath);
}

bool SimBot::LeaveThroughPause() {
    releaseStick();
    if (!press(kPausePath)) return false;
    return press(kHomePath);
}

bool SimBot::screenPointOf(engine::Vec3 world, engine::Vec2& screen) const {
    engine::Camera* cam = refs_.archer.camera;
    if (!cam) return false;
    float depth = 0;
    if (!cam->WorldToScreenPoint(world, screen, depth)) return false;
    return screen.x >= 0 && screen.y >= 0 && screen.x < static_cast<float>(cam->pixelWidth) &&
           screen.y < static_cast<float>(cam->pixelHeight);
}

void SimBot::BeforeStep() {
    ++frame_;
    GameController* gc = GameController::Instance;
    if (tapHeld_) {
        engine::RoutePointerUp(scene_, kTapPointer, scene_.system<engine::Input>().mousePosition());
        tapHeld_ = false;
    }
    if (watchAd()) {
        releaseStick();
        return;
    }
    if (closeRatePopup()) return;
    if (!gc || gc->stateGame != GameEnum::GameState::Ingame || kind_ == "idle") {
        releaseStick();
        return;
    }
    Player* player = gc->player.get();
    if (!player) return;
    if (player->m_IsRun) {
        steer();
    } else {
        releaseStick();
        if (frame_ % 45 == 0) tapEnemy();
    }
    if (frame_ % 30 == 7) buyUpgrade();
    if (frame_ % 20 == 3) fireCombo();
}

void SimBot::AfterStep() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    int star = gc->totalStar;
    if (star > lastStar_) stats_.starsEarned += star - lastStar_;
    lastStar_ = star;
    Player* player = gc->player.get();
    if (player && player->m_IsRun && stats_.towerFallSeconds < 0) {
        stats_.towerFallSeconds = scene_.time().time - runStart_;
    }
}

void SimBot::tapEnemy() {
    EnemyController* ec = refs_.enemies;
    Player* player = GameController::Instance ? GameController::Instance->player.get() : nullptr;
    if (!ec || !player) return;
    // The live enemy nearest the archer, if it is on screen.
    engine::Vec3 me = player->transform().position();
    BaseEnemy* best = nullptr;
    float bestD = 1e30f;
    for (const auto& h : ec->m_ListEnemy) {
        BaseEnemy* e = h.get();
        if (!e || !e->gameObject().activeInHierarchy() || e->isDead()) continue;
        float d = (e->transform().position() - me).sqrMagnitude();
        if (d < bestD) {
            bestD = d;
            best = e;
        }
    }
    if (!best) return;
    engine::Vec2 p;
    if (!screenPointOf(best->transform().position() + engine::Vec3{0, 0.9f, 0}, p)) return;
    if (engine::RoutePointerDown(scene_, kTapPointer, p)) {
        // A widget was there: let go without acting on it.
        engine::RoutePointerUp(scene_, kTapPointer, {-1000, -1000});
        return;
    }
    tapHeld_ = true;
    ++stats_.taps;
}

void SimBot::buyUpgrade() {
    GameController* gc = GameController::Instance;
    UIInGame* hud = refs_.screens.hud;
    if (!gc || !hud) return;
    Player* player = gc->player.get();
    if (!player || player->m_IsRun) return;
    // The HUD lists its rows in the order they stand in its tree (a scene test holds it to that),
    // so the cheapest row and the first of equal ones are the ones a walk of the tree would find.
    ItemUpgrade* pick = nullptr;
    for (const auto& h : hud->itemsUpgrade) {
        ItemUpgrade* row = h.get();
        if (!row || !actsInPlay(row->features)) continue;
        if (row->moneyBuyInGame > gc->totalStar) continue;
        if (!pick || row->moneyBuyInGame < pick->moneyBuyInGame) pick = row;
    }
    if (!pick) return;
    // Open the row's group, buy, close the panel again: the same presses a player makes.
    const int g = groupOf(pick->features);
    const std::string tab = "Canvas/Screens/UIInGame/Bottom/Tabs/BtnGroup" + std::to_string(g);
    if (!press(tab.c_str())) return;
    int before = gc->totalStar;
    engine::ui::Button* buy = pick->buyBtn.get();
    if (buy && engine::ui::UiProbe::PressObject(buy->gameObject())) {
        int spent = before - gc->totalStar;
        if (spent > 0) {
            stats_.starsSpent += spent;
            ++stats_.upgradesBought;
        }
    }
    lastStar_ = gc->totalStar;
    press(tab.c_str());
}

void SimBot::fireCombo() {
    GameController* gc = GameController::Instance;
    UIInGame* hud = refs_.screens.hud;
    if (!gc || !hud) return;
    // Skills 1 and 2 (each through a rewarded ad), taking turns, then the ultimate. After asking
    // for an ad the bot leaves skills 1 and 2 alone for a while: with no ad ready the button stays
    // lit, and a player would not tap it three times a second.
    auto ready = [&](int i) {
        engine::ui::Button* b = hud->comboBtns[static_cast<size_t>(i)].get();
        return b && b->interactable && b->gameObject().activeInHierarchy();
    };
    if (frame_ >= adComboFrame_) {
        for (int i : {nextAdCombo_, 1 - nextAdCombo_}) {
            if (!ready(i) || !press(kComboPaths[i])) continue;
            ++stats_.combosFired;
            nextAdCombo_ = 1 - i;
            adComboFrame_ = frame_ + kAdComboPauseFrames;
            return;
        }
    }
    if (ready(2) && press(kComboPaths[2])) ++stats_.combosFired;
}

void SimBot::steer() {
    engine::ui::Joystick* stick = refs_.screens.joystick;
    if (!stick || !stick->gameObject().activeInHierarchy()) return;
    auto* rt = stick->gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rt) return;
    engine::ui::Rect r = rt->screenRect();
    engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    if (!stickHeld_) {
        stickCentre_ = centre;
        stickHeld_ = engine::RoutePointerDown(scene_, kStickPointer, centre);
        if (!stickHeld_) {
            engine::RoutePointerUp(scene_, kStickPointer, centre);
            return;
        }
    }
    // Walk a slow circle: keeps the archer moving and inside the barrier.
    steerAngle_ += 0.02f;
    float reach = r.width * 0.3f;
    engine::Vec2 to{stickCentre_.x + std::cos(steerAngle_) * reach,
                    stickCentre_.y + std::sin(steerAngle_) * reach};
    engine::RoutePointerMove(scene_, kStickPointer, to);
}

void SimBot::releaseStick() {
    if (!stickHeld_) return;
    engine::RoutePointerUp(scene_, kStickPointer, stickCentre_);
    stickHeld_ = false;
}

}  // namespace Quelvane

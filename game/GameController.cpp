/*
 * Runs the session: it switches between menu, play and loss, and keeps the run's level, kills,
 * stars, coins and spawn pacing. LoadGame resets that state and starts a run. Kills then arrive
 * through CheckUpLevel, which raises the level and speeds up spawning, and hits arrive through
 * CheckLose, which takes the player's health. When health runs out with m_IsRun set, GameLose
 * starts a coroutine that waits and shows the result screen only if that same run is still lost.
 * Enemies and the spawner find this object through Instance and act only while stateGame is
 * Ingame.
 */
#include "game/GameController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "game/AudioManager.h"
#include "game/EnemyController.h"
#include "game/Player.h"
#include "progression/GameRes.h"
#include "progression/QuestManager.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/platform/FIRhelper.h"
#include "ui/ResultUI.h"
#include "ui/SDKManager.h"
#include "ui/UIInGame.h"
#include "ui/UIManager.h"
#include "ui/UIName.h"

namespace Quelvane {

using zephra::sdk::AdsHelper;
using zephra::sdk::GameRes;
using zephra::sdk::Level_type;
using zephra::sdk::SDKManager;
using GameState = GameEnum::GameState;

// Null before the first Awake and after the registered controller is destroyed, so callers test
// it.
GameController* GameController::Instance = nullptr;

namespace {

void SetShown(const engine::Handle<engine::GameObject>& obj, bool shown) {
    if (auto* o = obj.get()) o->SetActive(shown);
}

// "start_game_lv{0:000}": at least three digits, sign first.
std::string StartGameEvent(int level) {
    char buf[48];
    if (level < 0) {
        // The sign is written by hand because a width of 3 would count it: -5 gives "-005" here,
        // while %03d would give "-05". Widening first keeps the negation of the lowest int from
        // overflowing.
        std::snprintf(buf, sizeof buf, "start_game_lv-%03lld", -static_cast<long long>(level));
    } else {
        std::snprintf(buf, sizeof buf, "start_game_lv%03d", level);
    }
    return buf;
}

}  // namespace

void GameController::Awake() {
    if (Instance && Instance != this) {
        engine::log::warning(
            "GameController: a second controller was created; the first one stays in charge");
        return;
    }
    Instance = this;
    // The simulation always steps 1/60 s, which is the 60 frames per second the game asks for.
    SDKManager::CBFinishloadDing.add([] {
        // Looks the controller up when called instead of capturing this, so a call after its
        // destruction does nothing.
        if (GameController::Instance) GameController::Instance->OnFinishLoading();
    });
}

void GameController::OnDestroy() {
    // A second controller that was never registered must not clear the first one's pointer.
    if (Instance == this) Instance = nullptr;
}

void GameController::OnFinishLoading() {
    if (auto* ads = AdsHelper::Instance) {
        ads->showBanner(zephra::sdk::AD_BANNER_POS::TOP, zephra::sdk::App_Open_ad_Orien::Orien_Portraid, -1,
                        0);
    } else {
        engine::log::warning("GameController: no ad orchestrator for the top banner");
    }
    if (auto* audio = AudioManager::Instance) audio->PlayMusic("Menu", 1.0f, true);
    LoadEnvir();
}

UIInGame* GameController::hud() const {
    if (!UIManager::Instance) return nullptr;
    return UIManager::Instance->GetUI<UIInGame>(UIName::GAMEPLAY);
}

void GameController::LoadEnvir() {
    const int level = GameRes::GetLevel(Level_type::Normal);
    int shown = 0;
    // Levels up to 7 show environment 0, levels 8 to 11 show environment 1, and from 12 on one of
    // the two is drawn, as Range leaves out its upper bound here.
    if (level < 8) {
        shown = 0;
    } else if (level < 12) {
        shown = 1;
    } else {
        shown = scene().random().Range(0, 2);
    }
    for (int i = 0; i < 2; ++i) SetShown(enviroments[static_cast<size_t>(i)], i == shown);
}

void GameController::LoadGame() {
    Player* p = player.get();
    if (!p) {
        engine::log::error("GameController: LoadGame without an archer in the scene; the run does not start");
        return;
    }
    // Tells an IE_Lose still waiting from an earlier run that its run is over.
    ++runSerial_;
    loseStarted_ = false;
    runKills_ = 0;
    LoadEnvir();
    stateGame = GameState::Ingame;
    p->Init();
    totalCoin = 0;
    totalStar = 0;
    levelInGame = 1;
    // Has to follow the reset of levelInGame, which SetEnemyLimit reads.
    if (auto* ec = enemyController.get()) ec->SetEnemyLimit();
    timeGenEnemy = 1.5f;
    numEnemy = 1;
    m_RequireEnemy = 15;
    m_CurrEnemy = 0;
    upFillCombo = 0.05f;
    // Enemies read this on their first activation as the smallest attack range they may have.
    boundTower = 2.5f;
    timeCombo = 3.0f;
    SetShown(wall, false);
    if (UIManager::Instance) {
        UIManager::Instance->ShowUI(UIName::GAMEPLAY, false, true);
    } else {
        engine::log::error("GameController: no screen manager; the run has no HUD");
    }
    if (auto* h = hud()) {
        h->Init();
        h->UpdateLevel(1);
    }
    SetShown(tower, true);
    zephra::sdk::FIRhelper::logEvent(StartGameEvent(GameRes::GetLevel(Level_type::Normal)));
    if (auto* audio = AudioManager::Instance) audio->PlayMusic("InGames", 0.5f, true);
}

void GameController::OnMenu() {
    if (auto* audio = AudioManager::Instance) audio->PlayMusic("Menu", 1.0f, true);
    if (auto* ads = AdsHelper::Instance) {
        static const std::string kWhere = "back_menu";
        ads->showFull(false, GameRes::LevelCommon() - 1, false, false, kWhere, true, true, nullptr);
    }
    // A lose sequence still in its wait finds this state and skips the result screen.
    stateGame = GameState::Menu;
    if (UIManager::Instance) UIManager::Instance->ShowUI(UIName::MAIN, true, true);
    if (auto* ec = enemyController.get()) ec->Init();
    if (auto* p = player.get()) p->OnMenu();
    SetShown(tower, true);
    SetShown(wall, false);
    if (SDKManager::Instance && SDKManager::Instance->isShowRate(GameRes::GetLevel(Level_type::Normal))) {
        StartCoroutine(IE_ShowRate());
    }
}

engine::Routine GameController::IE_ShowRate() {
    co_await engine::wait(1.0f);
    if (SDKManager::Instance) SDKManager::Instance->showRate();
}

void GameController::UpdateCoin(int _coin) {
    totalCoin += _coin;
    if (auto* h = hud()) h->UpdateCoin(totalCoin);
}

void GameController::UpdateStar(int _star) {
    // Widened so that a huge gain or cost cannot overflow the total.
    const long long sum = static_cast<long long>(totalStar) + _star;
    // A cost arrives as a negative amount and the total stops at 0: 3 stars and a cost of 5 leave
    // 0.
    totalStar = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
    if (auto* h = hud()) h->UpdateStar(totalStar);
}

void GameController::UpdateHealthBar() {
    Player* p = player.get();
    if (!p) return;
    char text[32];
    // The text drops the fraction but the fill keeps it: 7.5 of 10 reads "7/10" at a fill of 0.75.
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(p->currHealthPlayer), p->HealthPlayer);
    const float fill = p->HealthPlayer > 0 ? p->currHealthPlayer / static_cast<float>(p->HealthPlayer) : 0.0f;
    if (auto* h = hud()) h->UpdateHealthBar(text, fill);
}

void GameController::CheckLose(int _damage) {
    if (stateGame != GameState::Ingame) return;
    Player* p = player.get();
    if (!p) {
        engine::log::error("GameController: a hit arrived with no archer in the scene; ignored");
        return;
    }
    p->currHealthPlayer -= static_cast<float>(_damage);
    if (p->currHealthPlayer <= 0.0f) {
        p->currHealthPlayer = 0.0f;
        // Empty health loses the run only when m_IsRun is set; otherwise the tower is swapped for
        // the wall and the state stays Ingame here.
        if (p->m_IsRun) {
            GameLose();
        } else {
            p->OnDestroyTower();
            SetShown(tower, false);
            SetShown(wall, true);
        }
    }
    // Runs after both branches, so the bar shows the health they leave behind.
    UpdateHealthBar();
}

void GameController::CheckUpLevel() {
    m_CurrEnemy += 1;
    // Counts the whole run, unlike m_CurrEnemy, which restarts at each level, and stops at the
    // largest int.
    if (runKills_ < std::numeric_limits<int>::max()) ++runKills_;
    QuestManager* quests = QuestManager::instance;
    if (quests) quests->OnKill();
    if (m_CurrEnemy < m_RequireEnemy) return;
    if (quests) {
        Player* p = player.get();
        quests->OnLevelPassed(
            p && p->HealthPlayer > 0 ? p->currHealthPlayer / static_cast<float>(p->HealthPlayer) : 0.0f);
    }
    levelInGame += 1;
    if (auto* ec = enemyController.get()) ec->SetEnemyLimit();
    // From 1.5 s the interval drops to 1.44 s at level 2, and the 17th level-up reaches the floor
    // of 0.5 s.
    timeGenEnemy = std::max(timeGenEnemy - 0.06f, 0.5f);
    // The saved level is only raised here, so a short run does not lower it.
    if (levelInGame > GameRes::GetLevel(Level_type::Normal))
        GameRes::SetLevel(Level_type::Normal, levelInGame);
    // Level 1 takes 15 kills, level 2 takes 25 and level 3 takes 35, each counted from zero.
    m_RequireEnemy += 10;
    m_CurrEnemy = 0;
    if (auto* h = hud()) h->UpdateLevel(levelInGame);
}

void GameController::GameLose() {
    // One lose sequence per run: a second one would show a second result screen.
    if (loseStarted_) {
        engine::log::warning("GameController: the lose sequence of this run has already started");
        return;
    }
    loseStarted_ = true;
    StartCoroutine(IE_Lose());
}

engine::Routine GameController::IE_Lose() {
    // Copied before the wait, because runSerial_ may have moved on when the coroutine resumes.
    const uint32_t run = runSerial_;
    if (auto* p = player.get()) p->Dead();
    // Set before the wait, so that spawning and enemy movement stop and CheckLose ignores later
    // strikes.
    stateGame = GameState::Lose;
    if (auto* ec = enemyController.get()) ec->AllVictory();
    co_await engine::wait(6.0f);
    // The player may have left through the pause popup (or started a new run) meanwhile: the
    // result screen of this run would then credit coins of a run that was given up, or end the
    // new one when it is closed.
    if (run != runSerial_ || stateGame != GameState::Lose) {
        engine::log::info("GameController: the lost run was left before its result screen; not shown");
        co_return;
    }
    if (UIManager::Instance) {
        UIManager::Instance->ShowUI<ResultUI>(UIName::LOSE, true, false);
    } else {
        engine::log::error("GameController: no screen manager for the result screen");
    }
}

}  // namespace Quelvane

// The archer's combo skills: the request (paid with a rewarded ad for skills 1 and 2, free for
// skill 3), the three scripted sequences and the volley of skill projectiles.

#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/TweenSystem.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/GameRes.h"
#include "progression/QuestManager.h"
#include "sdk/ads/AdsHelper.h"
#include "ui/UIInGame.h"

namespace Quelvane {

using engine::Vec3;
using zephra::sdk::AD_State;

namespace {

constexpr float kCrossFade = 0.1f;
constexpr float kVolleyInterval = 0.04f;

// The controller may not exist yet, or may have no HUD, so each caller tests the result before
// using it.
UIInGame* Hud() {
    GameController* gc = GameController::Instance;
    return gc ? gc->hud() : nullptr;
}

// Seconds that skills 1 and 3 stay active after their volley starts; without a controller they
// fall back to 3.
float TimeCombo() {
    GameController* gc = GameController::Instance;
    return gc ? gc->timeCombo : 3.0f;
}

}  // namespace

void Player::ComboSkill(int _id) {
    StartCoroutine(IE_ComboSkill(_id));
}

engine::Routine Player::IE_ComboSkill(int _id) {
    if (GameController* gc = GameController::Instance) gc->upFillCombo -= 0.005f;
    if (_id == 3) {
        co_await engine::next_frame();
        StartCoroutine(IE_Combo3());
        co_return;
    }
    if (_id != 1 && _id != 2) {
        engine::log::warning("Player: no combo skill " + std::to_string(_id));
        co_return;
    }
    zephra::sdk::AdsHelper* ads = zephra::sdk::AdsHelper::Instance;
    if (!ads) {
        engine::log::warning("Player: no ad orchestrator; combo skill " + std::to_string(_id) +
                             " not started");
        co_return;
    }
    static const std::string kWhere = "bonus_money_game_completed";
    // The ad network may answer long after this coroutine has ended, even once the archer is
    // destroyed, so the callback holds a handle and looks the archer up again.
    engine::Handle<Player> self(this);
    // One reward starts one skill, however often the network reports it.
    const int answer = ads->showGift(zephra::sdk::GameRes::LevelCommon(), kWhere,
                                     [self, _id, granted = false](AD_State state) mutable {
                                         if (state != AD_State::AD_REWARD_OK || granted) return;
                                         Player* p = self.get();
                                         if (!p) return;
                                         // Set only once the archer is found. The flag lives in
                                         // the callback itself, so a later request gets a fresh
                                         // one.
                                         granted = true;
                                         if (QuestManager* quests = QuestManager::instance)
                                             quests->OnAdWatched();
                                         p->StartCoroutine(_id == 1 ? p->IE_Combo1() : p->IE_Combo2());
                                         // Puts the full countdown back so that an in-run
                                         // interstitial does not follow closely on the rewarded
                                         // ad.
                                         p->timeShowAds = 47.0f;
                                     });
    if (answer != 0) {
        engine::log::info("Player: no rewarded ad for combo skill " + std::to_string(_id) + " (answer " +
                          std::to_string(answer) + "); nothing started");
    }
}

void Player::EndUltimate() {
    isUltimate = false;
    if (engine::GameObject* fire = headFire.get()) fire->transform().localScale = Vec3::one() * 1.5f;
    glowEffect = false;
}

// `elapsed` must point into the awaiting coroutine's own frame, which stays alive while it waits.
// `due` counts from the start of the sequence, not from the previous step: if 0.5 is reached at
// 0.51, a wait for 1.5 lasts only 0.99 s more. A time already passed returns without giving up a
// frame.
engine::Routine Player::SeqWait(float* elapsed, float due) {
    // A hair of slack so that a sum of frame steps that should reach `due` exactly does.
    while (*elapsed + 1e-4f < due) {
        co_await engine::next_frame();
        *elapsed += time().deltaTime;
    }
}

// Times are seconds from the start: animation at 0.5, effect object at 1.5, volley at 3.0, and the
// end at 6.0 when TimeCombo gives 3.
engine::Routine Player::IE_Combo1() {
    float t = 0.0f;
    if (UIInGame* hud = Hud()) hud->ResetCombo();
    isUltimate = true;
    co_await SeqWait(&t, 0.5f);
    CrossFadeAnim("Ultimate_1", kCrossFade);
    PlayOneShot("ComboCue_2", 0.5f);
    co_await SeqWait(&t, 1.5f);
    if (engine::GameObject* fx = m_FxUlti.get()) fx->SetActive(true);
    co_await SeqWait(&t, 3.0f);
    glowEffect = true;
    // Started as a separate coroutine with its own clock, so launching the shots does not hold
    // back the end of the skill.
    StartCoroutine(BulletUltiMove("SpaceGun", "LightUlti", 0.2f));
    co_await SeqWait(&t, 3.0f + TimeCombo());
    isUltimate = false;
    if (engine::GameObject* fx = m_FxUlti.get()) fx->SetActive(false);
    EndUltimate();
}

engine::Routine Player::IE_Combo2() {
    // Reads the position at each call, so the blasts follow an archer who moves during the skill.
    auto blast = [this] {
        PlayOneShot("etfx_explosion_nuke", 1.0f);
        engine::ObjectPool::of(scene()).spawn("Collider_Effect_14", transform().position());
    };
    float t = 0.0f;
    if (UIInGame* hud = Hud()) hud->ResetCombo();
    isUltimate = true;
    co_await SeqWait(&t, 0.5f);
    CrossFadeAnim("Ultimate_2", kCrossFade);
    PlayOneShot("ComboCue_2", 0.5f);
    co_await SeqWait(&t, 1.9f);
    engine::ObjectPool::of(scene()).spawn("Effect_14_Wave", transform().position());
    glowEffect = true;
    blast();
    // With the blast at 1.9 and the one at 3.9, these make five blasts half a second apart.
    const float later[] = {2.4f, 2.9f, 3.4f};
    for (float at : later) {
        co_await SeqWait(&t, at);
        blast();
    }
    co_await SeqWait(&t, 3.9f);
    blast();
    CrossFadeAnim("Idle", kCrossFade);
    // The archer is back in the idle animation for this last second, but aiming stays suspended
    // until EndUltimate.
    co_await SeqWait(&t, 4.9f);
    EndUltimate();
}

// The volley starts at 1.5 s, so with a TimeCombo of 3 the skill ends at 4.5 s.
engine::Routine Player::IE_Combo3() {
    float t = 0.0f;
    if (UIInGame* hud = Hud()) hud->ResetCombo();
    isUltimate = true;
    co_await SeqWait(&t, 0.5f);
    CrossFadeAnim("Ultimate_3", kCrossFade);
    PlayOneShot("ComboCue_2", 0.5f);
    co_await SeqWait(&t, 1.5f);
    glowEffect = true;
    StartCoroutine(BulletUltiMove("", "Effect_12_Meteo", 0.5f));
    co_await SeqWait(&t, 1.5f + TimeCombo());
    CrossFadeAnim("Idle", kCrossFade);
    EndUltimate();
}

// The strings are taken by value because callers pass temporaries that are gone by the time the
// coroutine resumes after its first wait.
engine::Routine Player::BulletUltiMove(std::string nameAudio, std::string nameFx, float timeMove) {
    engine::GameObject* points = m_PointsFxUlti.get();
    if (!points || !m_FxUlti) {
        engine::log::warning("Player: the skill volley has no origin or no target points");
        co_return;
    }
    const int n = points->transform().childCount();
    float t = 0.0f;
    for (int i = 0; i < n; ++i) {
        PlayOneShot(nameAudio, 1.0f);
        engine::Random& rng = scene().random();
        const float x = rng.Range(-3.0f, 3.0f);
        const float z = rng.Range(-3.0f, 3.0f);
        // Looked up again for each shot, since either object may have been destroyed during the
        // wait.
        engine::GameObject* fx = m_FxUlti.get();
        engine::GameObject* holder = m_PointsFxUlti.get();
        if (fx && holder) {
            // Shots start up to 3 units to either side of the effect on x and z, at its own
            // height, and converge on their target points.
            const Vec3 at = fx->transform().position() + Vec3{x, 0.0f, z};
            engine::GameObject* shot = engine::ObjectPool::of(scene()).spawn(nameFx, at);
            engine::Transform* aim = holder->transform().GetChild(i);
            if (shot && aim) {
                engine::TweenSystem::of(scene())
                    .move(shot->transform(), aim->position(), timeMove)
                    .set_ease(engine::Ease::Linear);
            }
        }
        // Due times are multiples of the interval, so frame rounding does not add up. At 60 frames
        // a second the second and third shots leave at about 0.050 and 0.083 s; after a 0.1 s
        // frame both leave in that frame. There is no wait after the last shot.
        if (i + 1 < n) co_await SeqWait(&t, kVolleyInterval * static_cast<float>(i + 1));
    }
}

}  // namespace Quelvane

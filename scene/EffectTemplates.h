#pragma once
// Registers the pooled effects, projectiles and pickups of a run with the scene's pool, each with
// its tag, trigger, visual and timed return.

#include <string_view>

#include "engine/core/Scene.h"

namespace Quelvane {

// Template names (the fixed ones are the game's own; the arrow and its impact are ours and are
// wired into Player.m_NameBullet and Player.m_NameFxBullet).
namespace fx {
inline constexpr std::string_view kStar = "Fx_Star";            // "+N" pop-up, timed return
inline constexpr std::string_view kCoin = "Coin";               // coin pickup, back on touching the archer
inline constexpr std::string_view kArrow = "Arrow";             // tag "Bullet", timed return when it misses
inline constexpr std::string_view kArrowHit = "Fx_Hit";         // arrow impact, timed return
inline constexpr std::string_view kExplosion = "Expolsion_Fx";  // tower fall, timed return
inline constexpr std::string_view kMagicAuraDead = "MagicAuraDead";  // archer death, timed return
inline constexpr std::string_view kLightUlti = "LightUlti";    // skill 1 projectile: "Bullet", ground burst
inline constexpr std::string_view kMeteo = "Effect_12_Meteo";  // skill 3 projectile: "Bullet", ground burst
inline constexpr std::string_view kWave = "Effect_14_Wave";    // skill 2 wave, timed return
inline constexpr std::string_view kWaveCollider =
    "Collider_Effect_14";                                         // skill 2 blast: "Bullet", timed return
inline constexpr std::string_view kLightBurst = "Fx_LightBurst";  // LightUlti's ground burst
inline constexpr std::string_view kMeteoBurst = "Fx_MeteoBurst";  // the meteor's ground burst
// Burst sounds of the two ground-burst projectiles.
inline constexpr std::string_view kLightBurstSound = "etfx_explosion_light";
inline constexpr std::string_view kMeteoBurstSound = "etfx_explosion_meteo";
}  // namespace fx

// Lifetimes (DespawnObj.m_TimeDisable) of the templates with a timed return, in seconds.
namespace fxlife {
inline constexpr float kStar = 1.0f;
inline constexpr float kArrow = 0.6f;
inline constexpr float kArrowHit = 0.5f;
inline constexpr float kExplosion = 2.0f;
inline constexpr float kMagicAuraDead = 4.0f;
inline constexpr float kSkillProjectile = 2.0f;
inline constexpr float kWave = 3.5f;
inline constexpr float kWaveCollider = 0.3f;
inline constexpr float kBurst = 1.0f;
}  // namespace fxlife

// Registers every template above with the scene's pool.
void RegisterEffectTemplates(engine::Scene& scene);
// Builds idle instances so a run starts warm (a few arrows, coins, pop-ups and effects).
void PreloadEffectTemplates(engine::Scene& scene);

}  // namespace Quelvane

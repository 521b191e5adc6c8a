/*
 * Builds the pooled objects of a run from a few stacked helpers. Base makes an inactive visual
 * object, Trigger and Lifetime add the touch sphere and the timed return, and Effect and
 * SkillProjectile combine them for the common cases. RegisterEffectTemplates gives the pool one
 * builder per name, and PreloadEffectTemplates asks for idle instances by those names, so
 * registration has to come first.
 */
#include "scene/EffectTemplates.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Visual.h"
#include "engine/render/VisualBloom.h"
#include "game/CheckBullet.h"
#include "game/Coin.h"
#include "game/DespawnObj.h"
#include "game/StarFx.h"
#include "scene/Layers.h"

namespace Quelvane {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec3;

// An inactive object with a visual, as every pooled template starts.
GameObject* Base(Scene& scene, std::string_view name, const char* mesh, Color color, Vec3 scale,
                 float emissive) {
    GameObject* obj = scene.CreateObject(std::string(name));
    // Switched off before components go on, so the fields callers set after Base returns are in
    // place by the time the object is first activated.
    obj->SetActive(false);
    obj->layer = Layers::Effect;
    auto* v = obj->AddComponent<engine::Visual>(mesh, color, scale);
    v->emissive = emissive;
    return obj;
}

void Lifetime(GameObject* obj, float seconds) {
    obj->AddComponent<DespawnObj>()->m_TimeDisable = seconds;
}

void Trigger(GameObject* obj, float radius) {
    auto* c = obj->AddComponent<engine::SphereCollider>();
    c->isTrigger = true;
    c->radius = radius;
}

// A timed effect that only shows.
GameObject* Effect(Scene& scene, std::string_view name, const char* mesh, Color color, float size,
                   float life) {
    GameObject* obj = Base(scene, name, mesh, color, Vec3{size, size, size}, 0.8f);
    Lifetime(obj, life);
    auto* bloom = obj->AddComponent<engine::VisualBloom>();
    bloom->lifeSeconds = life;
    // Growth takes 30% of the life but at most 0.25 s: the 0.5 s arrow hit grows for 0.15 s, while
    // the 2 s explosion would get 0.6 s and is capped.
    bloom->growSeconds = std::min(0.25f, life * 0.3f);
    return obj;
}

// A skill projectile: hurts the enemies it touches (tag "Bullet") and bursts on the ground.
GameObject* SkillProjectile(Scene& scene, std::string_view name, const char* mesh, Color color, float radius,
                            std::string_view sound, std::string_view burst) {
    // The visual scale is the trigger's diameter, so radius 0.6 gives 1.2 and the two change
    // together.
    GameObject* obj = Base(scene, name, mesh, color, Vec3{radius * 2, radius * 2, radius * 2}, 1.0f);
    obj->tag = Tags::Bullet;
    obj->layer = Layers::Bullet;
    Trigger(obj, radius);
    auto* check = obj->AddComponent<CheckBullet>();
    check->nameaudio = std::string(sound);
    // The burst is passed by template name, so it has to match one registered below.
    check->nameFx = std::string(burst);
    Lifetime(obj, fxlife::kSkillProjectile);  // one that never meets the ground still comes back
    return obj;
}

GameObject* BuildStar(Scene& scene) {
    GameObject* obj = Base(scene, fx::kStar, "star_popup", Color{1.0f, 0.85f, 0.1f}, Vec3::one(), 0.6f);
    auto* star = obj->AddComponent<StarFx>();
    // Points at the visual Base added to this same object, so Base has to run first.
    star->textFx = obj->GetComponent<engine::Visual>();
    star->textFx->label = "+0";
    Lifetime(obj, fxlife::kStar);
    return obj;
}

// The one builder without a Lifetime: no timer is set here for a coin that is never picked up.
GameObject* BuildCoin(Scene& scene) {
    GameObject* obj = Base(scene, fx::kCoin, "coin", Color{1.0f, 0.8f, 0.15f}, Vec3{0.6f, 0.6f, 0.15f}, 0.3f);
    obj->layer = Layers::Pickup;
    Trigger(obj, 0.4f);
    obj->AddComponent<Coin>();
    return obj;
}

GameObject* BuildArrow(Scene& scene) {
    GameObject* obj =
        Base(scene, fx::kArrow, "arrow", Color{0.85f, 0.8f, 0.65f}, Vec3{0.15f, 0.15f, 1.0f}, 0.2f);
    obj->tag = Tags::Bullet;
    obj->layer = Layers::Bullet;
    // Wider than the drawn shaft, radius 0.3 against a scale of 0.15, so a near pass still
    // touches.
    Trigger(obj, 0.3f);
    Lifetime(obj, fxlife::kArrow);  // an arrow that misses comes back by itself
    return obj;
}

// Skips Base because it has no visual, so it has to switch itself off. The 6.0 radius is half the
// 12.0 size of the wave effect, and the 0.3 s life ends the blast long before the 3.5 s picture.
GameObject* BuildWaveCollider(Scene& scene) {
    GameObject* obj = scene.CreateObject(std::string(fx::kWaveCollider));
    obj->SetActive(false);
    obj->tag = Tags::Bullet;
    obj->layer = Layers::Bullet;
    Trigger(obj, 6.0f);
    Lifetime(obj, fxlife::kWaveCollider);
    return obj;
}

}  // namespace

// Each name serves as both the pool key and the object's name; taking both from one fx constant
// keeps them equal.
void RegisterEffectTemplates(Scene& scene) {
    engine::ObjectPool& pool = engine::ObjectPool::of(scene);
    pool.add_template(std::string(fx::kStar), BuildStar);
    pool.add_template(std::string(fx::kCoin), BuildCoin);
    pool.add_template(std::string(fx::kArrow), BuildArrow);
    pool.add_template(std::string(fx::kArrowHit), [](Scene& s) {
        return Effect(s, fx::kArrowHit, "fx_hit", Color{1.0f, 0.9f, 0.5f}, 0.8f, fxlife::kArrowHit);
    });
    pool.add_template(std::string(fx::kExplosion), [](Scene& s) {
        return Effect(s, fx::kExplosion, "fx_explosion", Color{1.0f, 0.45f, 0.1f}, 4.5f, fxlife::kExplosion);
    });
    pool.add_template(std::string(fx::kMagicAuraDead), [](Scene& s) {
        return Effect(s, fx::kMagicAuraDead, "fx_magic_aura", Color{0.6f, 0.3f, 1.0f}, 3.0f,
                      fxlife::kMagicAuraDead);
    });
    pool.add_template(std::string(fx::kLightUlti), [](Scene& s) {
        return SkillProjectile(s, fx::kLightUlti, "fx_light_ulti", Color{0.5f, 0.9f, 1.0f}, 0.6f,
                               fx::kLightBurstSound, fx::kLightBurst);
    });
    pool.add_template(std::string(fx::kMeteo), [](Scene& s) {
        return SkillProjectile(s, fx::kMeteo, "fx_meteo", Color{1.0f, 0.35f, 0.05f}, 0.9f,
                               fx::kMeteoBurstSound, fx::kMeteoBurst);
    });
    pool.add_template(std::string(fx::kWave), [](Scene& s) {
        return Effect(s, fx::kWave, "fx_wave", Color{0.3f, 0.7f, 1.0f}, 12.0f, fxlife::kWave);
    });
    pool.add_template(std::string(fx::kWaveCollider), BuildWaveCollider);
    pool.add_template(std::string(fx::kLightBurst), [](Scene& s) {
        return Effect(s, fx::kLightBurst, "fx_light_burst", Color{0.6f, 0.95f, 1.0f}, 2.0f, fxlife::kBurst);
    });
    pool.add_template(std::string(fx::kMeteoBurst), [](Scene& s) {
        return Effect(s, fx::kMeteoBurst, "fx_meteo_burst", Color{1.0f, 0.5f, 0.1f}, 3.0f, fxlife::kBurst);
    });
}

// Bursts get the same count as their projectiles, since each projectile names one burst. The
// explosion, death aura and wave get no idle instances here.
void PreloadEffectTemplates(Scene& scene) {
    engine::ObjectPool& pool = engine::ObjectPool::of(scene);
    pool.preload(fx::kArrow, 8);
    pool.preload(fx::kArrowHit, 8);
    pool.preload(fx::kStar, 8);
    pool.preload(fx::kCoin, 24);
    pool.preload(fx::kLightUlti, 16);
    pool.preload(fx::kMeteo, 16);
    pool.preload(fx::kLightBurst, 16);
    pool.preload(fx::kMeteoBurst, 16);
    pool.preload(fx::kWaveCollider, 2);
}

}  // namespace Quelvane

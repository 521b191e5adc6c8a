/*
 * Ends a projectile when it touches an object tagged Ground: sound, optional effect, then return
 * to the pool.
 */
#include "game/CheckBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "game/AudioManager.h"

namespace Quelvane {

void CheckBullet::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Ground")) return;
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(nameaudio, 1.0f);
    engine::ObjectPool& pool = engine::ObjectPool::of(scene());
    if (!nameFx.empty()) pool.spawn(nameFx, transform().position());
    // Comes last, because the effect above is placed from this object's own transform.
    pool.despawn(&gameObject());
}

}  // namespace Quelvane

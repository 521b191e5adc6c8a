#include "game/DespawnObj.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"

namespace Quelvane {

void DespawnObj::OnEnable() {
    m_Remaining = m_TimeDisable > 0.0f ? m_TimeDisable : 0.0f;
}

void DespawnObj::OnDisable() {
    m_Remaining = -1.0f;
}

void DespawnObj::Update() {
    if (m_Remaining < 0.0f) return;
    m_Remaining -= time().deltaTime;
    // A small tolerance so a lifetime of whole frames ends on its last frame, not one later.
    if (m_Remaining <= 1e-5f) DelayDisable();
}

void DespawnObj::DelayDisable() {
    m_Remaining = -1.0f;
    engine::ObjectPool::of(scene()).despawn(&gameObject());
}

}  // namespace Quelvane

/*
 * Writes a signed star count into a pop-up's text and turns the pop-up every frame toward the
 * camera object kept from its first activation.
 */
#include "game/StarFx.h"

#include <charconv>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace Quelvane {

void StarFx::SetStars(int stars) {
    engine::Visual* text = textFx.get();
    if (!text) return;
    char buf[16];
    buf[0] = '+';
    auto res = std::to_chars(buf + 1, buf + sizeof(buf), stars);
    text->label.assign(buf, static_cast<size_t>(res.ptr - buf));
}

void StarFx::OnEnable() {
    if (m_HasLooked) return;
    m_HasLooked = true;
    if (engine::Camera* cam = engine::Camera::main(scene())) target = &cam->gameObject();
}

void StarFx::Update() {
    engine::GameObject* cam = target.get();
    if (!cam) return;
    const engine::Vec3 look = cam->transform().position() - transform().position();
    // With the camera almost at the pop-up there is no direction to face, so the last rotation
    // stays.
    if (look.sqrMagnitude() > 1e-10f) transform().setRotation(engine::Quat::LookRotation(look));
}

}  // namespace Quelvane

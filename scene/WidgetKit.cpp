/*
 * Creates scene objects with a rectangle and puts images, texts and buttons on them, so that
 * screen builders can describe a layout in single calls. Everything rests on node, which places a
 * rectangle of fixed size, and fill, which stretches one over its parent; label, button and icon
 * combine these with image and text. The returned pointers are for setting further properties or
 * storing in handles, and nothing here deletes them.
 */
#include "scene/WidgetKit.h"

#include "engine/ui/RectTransform.h"

namespace Quelvane::screens {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vec2;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

GameObject* node(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
    GameObject* g = scene.CreateObject(name, parent);
    g->AddComponent<RectTransform>()->Place(anchor, size, pos);
    return g;
}

// Mind the inset order: left, bottom, right, top.
GameObject* fill(Scene& scene, const char* name, Transform* parent, float left, float bottom, float right,
                 float top) {
    GameObject* g = scene.CreateObject(name, parent);
    g->AddComponent<RectTransform>()->Stretch(left, bottom, right, top);
    return g;
}

engine::ui::Image* image(GameObject* g, const std::string& sprite, Color color, bool raycast) {
    auto* img = g->AddComponent<engine::ui::Image>();
    img->sprite = sprite;
    img->color = color;
    // Decides whether the image catches presses. Decorations laid over a button should pass false,
    // or they may take its presses.
    img->raycastTarget = raycast;
    return img;
}

engine::ui::Text* text(GameObject* g, std::string value, int size, Color color, TextAnchor align, bool bold) {
    auto* t = g->AddComponent<engine::ui::Text>();
    t->text = std::move(value);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->bold = bold;
    return t;
}

engine::ui::Text* label(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                        std::string value, int fontSize, Color color, TextAnchor align, bool bold) {
    return text(node(scene, name, parent, anchor, size, pos), std::move(value), fontSize, color, align, bold);
}

engine::ui::Button* button(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 size,
                           Vec2 pos, const char* sprite, Color color, const std::string& caption,
                           int fontSize) {
    GameObject* g = node(scene, name, parent, anchor, size, pos);
    // Uses the default raycast setting, so the button's own image is what receives the press.
    image(g, sprite, color);
    auto* b = g->AddComponent<engine::ui::Button>();
    // The caption goes on a stretched child because this object already carries the button's
    // image. Without a caption no child is made, so the first child a caller adds is child 0.
    if (!caption.empty()) {
        text(fill(scene, "Label", &g->transform()), caption, fontSize, kWidgetWhite, TextAnchor::MiddleCenter,
             true);
    }
    return b;
}

engine::ui::Image* icon(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                        const char* sprite) {
    return image(node(scene, name, parent, anchor, size, pos), sprite, kWidgetWhite, false);
}

// The switch has no default, which lets compilers warn when a new feature lacks a label. A value
// outside the enum falls through to "?". The strings are literals, so the pointer stays valid and
// must not be freed.
const char* featureLabel(GameEnum::Features f) {
    using F = GameEnum::Features;
    switch (f) {
        case F::DamagePlayer:
            return "Damage";
        case F::AttackSpeed:
            return "Attack speed";
        case F::RangeAttack:
            return "Range";
        case F::DamageMetters:
            return "Damage / metre";
        case F::CriticalChance:
            return "Critical chance";
        case F::CriticalMultiplier:
            return "Critical power";
        case F::HealthPlayer:
            return "Health";
        case F::HealthRegen:
            return "Regeneration";
        case F::ExperiencePerEnemy:
            return "XP per enemy";
        case F::ExperiencePerLevel:
            return "XP per level";
    }
    return "?";
}

}  // namespace Quelvane::screens

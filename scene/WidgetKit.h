#pragma once
// Small builders the screen trees are made of: rectangles, images, texts, buttons and icons on
// the engine's widgets, and the labels of the upgradable features.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "game/GameEnum.h"

namespace Quelvane::screens {

inline constexpr engine::Color kWidgetWhite{1.0f, 1.0f, 1.0f, 1.0f};

// An object with a rectangle anchored at `anchor` of its parent (pivot there too), of `size`,
// moved by `pos`.
engine::GameObject* node(engine::Scene& scene, const char* name, engine::Transform* parent,
                         engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 pos = {0, 0});
// An object stretched over its parent, less the given insets.
engine::GameObject* fill(engine::Scene& scene, const char* name, engine::Transform* parent, float left = 0,
                         float bottom = 0, float right = 0, float top = 0);
// An image on `g`.
engine::ui::Image* image(engine::GameObject* g, const std::string& sprite, engine::Color color,
                         bool raycast = true);
// A text on `g`.
engine::ui::Text* text(engine::GameObject* g, std::string value, int size, engine::Color color = kWidgetWhite,
                       engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter,
                       bool bold = false);
// A text on its own object.
engine::ui::Text* label(engine::Scene& scene, const char* name, engine::Transform* parent,
                        engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 pos, std::string value,
                        int fontSize, engine::Color color = kWidgetWhite,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter,
                        bool bold = false);
// A button with a sprite and a centred caption (none when `caption` is empty).
engine::ui::Button* button(engine::Scene& scene, const char* name, engine::Transform* parent,
                           engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 pos, const char* sprite,
                           engine::Color color, const std::string& caption = {}, int fontSize = 48);
// An icon image on its own object (lets presses through).
engine::ui::Image* icon(engine::Scene& scene, const char* name, engine::Transform* parent,
                        engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 pos, const char* sprite);
// The label of a feature's upgrade row.
const char* featureLabel(GameEnum::Features f);

}  // namespace Quelvane::screens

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

// The palette every screen is drawn in.
namespace palette {
inline constexpr engine::Color kDim{0.0f, 0.0f, 0.0f, 0.65f};  // behind a popup
inline constexpr engine::Color kPanel{0.16f, 0.18f, 0.26f, 0.97f};
inline constexpr engine::Color kCard{0.24f, 0.27f, 0.38f, 1.0f};
inline constexpr engine::Color kBarBg{0.10f, 0.10f, 0.12f, 0.85f};
inline constexpr engine::Color kGreen{0.22f, 0.70f, 0.30f, 1.0f};
inline constexpr engine::Color kBlue{0.20f, 0.45f, 0.85f, 1.0f};
inline constexpr engine::Color kPurple{0.50f, 0.30f, 0.80f, 1.0f};
inline constexpr engine::Color kRed{0.85f, 0.20f, 0.20f, 1.0f};
inline constexpr engine::Color kGold{1.0f, 0.82f, 0.25f, 1.0f};
inline constexpr engine::Color kWhite = kWidgetWhite;
inline constexpr engine::Color kGrey{0.70f, 0.72f, 0.78f, 1.0f};
}  // namespace palette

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

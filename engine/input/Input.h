#pragma once
// Pointer (touch / mouse) and key state of one frame, fed by the front end or a bot before the
// frame is stepped. The UI sees a press first; `overUi` tells game code that a press went to a
// widget, so the arena ignores it (the touch still counts as "screen touched").

#include <array>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/math/Vec.h"

namespace engine {

// Keys the game and the front ends use.
enum class Key : int { Left = 0, Right, Up, Down, A, D, W, S, Escape, Space, Count };

class Input final : public SceneSystem {
public:
    // Runs last so game code sees this frame's edges during the whole frame.
    int order() const override { return 1000; }

    // Front end: pointer pressed at a screen point (pixels, top-left origin); `consumedByUi`
    // when a widget took the press.
    void PointerDown(Vec2 screen, bool consumedByUi);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    void SetKey(Key key, bool held);

    // Game code: the screen is touched (held) now.
    bool GetMouseButton() const { return held_; }
    // The touch began in this frame.
    bool GetMouseButtonDown() const { return down_; }
    // The touch ended in this frame.
    bool GetMouseButtonUp() const { return up_; }
    // The current (or last) pointer position in screen pixels.
    Vec2 mousePosition() const { return pos_; }
    // The current press began on a widget.
    bool overUi() const { return over_ui_; }
    bool GetKey(Key key) const { return keys_[static_cast<size_t>(key)]; }
    bool GetKeyDown(Key key) const { return keys_down_[static_cast<size_t>(key)]; }

    // Clears the per-frame edges at the end of each frame.
    void post_update(Scene&) override;

private:
    bool held_ = false, down_ = false, up_ = false, over_ui_ = false;
    Vec2 pos_{};
    std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
    std::array<bool, static_cast<size_t>(Key::Count)> keys_down_{};
};

}  // namespace engine

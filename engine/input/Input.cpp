/*
 * Turns pointer and key events into held state plus one-frame edges, which post_update clears.
 */
#include "engine/input/Input.h"

namespace engine {

void Input::PointerDown(Vec2 screen, bool consumedByUi) {
    pos_ = screen;
    held_ = true;
    down_ = true;
    over_ui_ = consumedByUi;
}

void Input::PointerMove(Vec2 screen) {
    pos_ = screen;
}

void Input::PointerUp(Vec2 screen) {
    pos_ = screen;
    if (held_) up_ = true;
    held_ = false;
}

void Input::SetKey(Key key, bool held) {
    auto i = static_cast<size_t>(key);
    // Only a change from released to held counts, so repeated reports of a held key raise no new
    // edge.
    if (held && !keys_[i]) keys_down_[i] = true;
    keys_[i] = held;
}

void Input::post_update(Scene&) {
    down_ = false;
    up_ = false;
    keys_down_.fill(false);
    if (!held_) over_ui_ = false;
}

}  // namespace engine

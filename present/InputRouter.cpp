/*
 * Turns SDL events into pointer, key and joystick state for one scene, and hands the caller an
 * action for what concerns the program itself. Positions go from window coordinates to drawn
 * pixels first, so the view must be set again after each layout change. Pointers reach the UI
 * before the engine's Input, which follows a single primary pointer while the UI gets them all.
 * Movement keys are also kept as bits in held_, from which the joystick axes are worked out anew
 * on each change.
 */
#include "present/InputRouter.h"

#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiSystem.h"

namespace present {

using engine::Key;
using engine::Vec2;

InputRouter::InputRouter(engine::Scene& scene) : scene_(scene) {}

// An unusable size is ignored and the last good view stays, so a window that briefly reports zero
// does not break the mapping.
void InputRouter::setView(const FrameLayout& layout, int windowWidth, int windowHeight) {
    if (layout.drawWidth <= 0 || layout.drawHeight <= 0 || layout.shown.w <= 0 || layout.shown.h <= 0 ||
        windowWidth <= 0 || windowHeight <= 0) {
        return;
    }
    layout_ = layout;
    windowW_ = windowWidth;
    windowH_ = windowHeight;
}

// The shown and drawn sizes are equal here, so points map one to one.
void InputRouter::setSize(int width, int height) {
    setView(FrameLayout{width, height, {0, 0, width, height}}, width, height);
}

// Fills `out` even when the answer is false, because moves and releases outside the picture still
// need a position. The right and bottom edges are exclusive: with a drawWidth of 608, x 607.5 is
// inside and 608 is not.
bool InputRouter::toDrawn(float wx, float wy, Vec2& out) const {
    layout_.toDrawn(wx, wy, out.x, out.y);
    return out.x >= 0 && out.y >= 0 && out.x < static_cast<float>(layout_.drawWidth) &&
           out.y < static_cast<float>(layout_.drawHeight);
}

void InputRouter::pointerDown(int64_t id, Vec2 p) {
    // The UI is asked first because Input is told whether the UI took the press.
    bool took = engine::ui::UiSystem::Of(scene_).input().PointerDown(id, p);
    // The first pointer down becomes primary and stays so until its own release. Later fingers
    // reach only the UI, and none is promoted when the primary lifts while they are still down.
    if (primary_ < 0) {
        primary_ = id;
        scene_.system<engine::Input>().PointerDown(p, took);
    }
}

void InputRouter::pointerMove(int64_t id, Vec2 p) {
    engine::ui::UiSystem::Of(scene_).input().PointerMove(id, p);
    if (id == primary_) scene_.system<engine::Input>().PointerMove(p);
}

void InputRouter::pointerUp(int64_t id, Vec2 p) {
    engine::ui::UiSystem::Of(scene_).input().PointerUp(id, p);
    // Releases of other pointers must not end the primary press in Input.
    if (id == primary_) {
        scene_.system<engine::Input>().PointerUp(p);
        primary_ = -1;
    }
}

void InputRouter::releaseAll() {
    engine::ui::UiSystem::Of(scene_).input().CancelAll();
    auto& input = scene_.system<engine::Input>();
    // There is no event to take a position from, so the press ends where Input last saw the
    // pointer.
    if (primary_ >= 0) input.PointerUp(input.mousePosition());
    primary_ = -1;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) input.SetKey(static_cast<Key>(k), false);
    // Cleared before the joysticks are updated, so they are given zero axes.
    held_ = 0;
    updateJoysticks();
}

void InputRouter::key(SDL_Keycode code, bool down) {
    auto& input = scene_.system<engine::Input>();
    // Each movement key keeps its own state: holding A and the left arrow and letting go of one
    // still moves left.
    struct Move {
        SDL_Keycode code;
        Key key;
        // This key's own flag in held_. Two keys for one direction have different flags.
        int bit;
    };
    static constexpr Move kMoves[] = {{SDLK_a, Key::A, kLeftA},  {SDLK_LEFT, Key::Left, kLeftArrow},
                                      {SDLK_d, Key::D, kRightD}, {SDLK_RIGHT, Key::Right, kRightArrow},
                                      {SDLK_w, Key::W, kUpW},    {SDLK_UP, Key::Up, kUpArrow},
                                      {SDLK_s, Key::S, kDownS},  {SDLK_DOWN, Key::Down, kDownArrow}};
    for (const Move& m : kMoves) {
        if (m.code != code) continue;
        input.SetKey(m.key, down);
        // With A and the left arrow down both bits are set; letting go of A clears only kLeftA, so
        // the horizontal axis stays at -1.
        held_ = down ? (held_ | m.bit) : (held_ & ~m.bit);
        updateJoysticks();
        return;
    }
    if (code == SDLK_ESCAPE) input.SetKey(Key::Escape, down);
    if (code == SDLK_SPACE) input.SetKey(Key::Space, down);
}

void InputRouter::updateJoysticks() {
    auto on = [this](int bits) { return (held_ & bits) != 0 ? 1.0f : 0.0f; };
    // Opposite directions cancel to 0, and two keys for one direction still count as 1. Diagonals
    // are passed on as (1, 1), without being normalized.
    Vec2 axes{on(kRightD | kRightArrow) - on(kLeftA | kLeftArrow),
              on(kUpW | kUpArrow) - on(kDownS | kDownArrow)};
    for (engine::Transform* root : scene_.roots()) setJoysticks(root->gameObject(), axes);
}

// Walks the whole subtree depth first and keeps no list, so a joystick added later is found at the
// next key change.
void InputRouter::setJoysticks(engine::GameObject& g, Vec2 axes) {
    if (auto* j = g.GetComponent<engine::ui::Joystick>()) j->SetKeyboardInput(axes);
    for (engine::Transform* ch : g.transform().children()) setJoysticks(ch->gameObject(), axes);
}

InputRouter::Action InputRouter::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as mouse events; they are handled as fingers.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Action::None;
            Vec2 p;
            const bool inside = toDrawn(static_cast<float>(e.button.x), static_cast<float>(e.button.y), p);
            // A release is passed on even outside the picture, or a drag that ends over a bar
            // would leave the pointer down. A press has to start inside.
            if (e.type == SDL_MOUSEBUTTONUP)
                pointerUp(0, p);
            else if (inside)
                pointerDown(0, p);
            return Action::None;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
            Vec2 p;
            toDrawn(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), p);
            // The mouse counts as a pointer only while its left button is held, so plain hovering
            // is not reported.
            if (e.motion.state & SDL_BUTTON_LMASK) pointerMove(0, p);
            return Action::None;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p;
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // coordinates before the mapping.
            const bool inside = toDrawn(e.tfinger.x * static_cast<float>(windowW_),
                                        e.tfinger.y * static_cast<float>(windowH_), p);
            // Masking keeps the id from being negative and adding 1 keeps it off 0, so a finger is
            // never mistaken for the mouse (0) or for no primary pointer (-1). Finger 0 becomes 1.
            int64_t id = 1 + (static_cast<int64_t>(e.tfinger.fingerId) & 0x3fffffffffffffffLL);
            if (e.type == SDL_FINGERDOWN) {
                if (inside) pointerDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                pointerMove(id, p);
            } else {
                pointerUp(id, p);
            }
            return Action::None;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11) return e.key.repeat ? Action::None : Action::ToggleFullscreen;
            if (e.key.keysym.sym == SDLK_F1) return e.key.repeat ? Action::None : Action::ToggleConsole;
            // Ctrl+Q quits from anywhere (fullscreen without a window manager has no close button).
            if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) return Action::Quit;
            // Held keys repeat their down event; only the first one counts, so holding Escape
            // answers Back once.
            if (e.key.repeat) return Action::None;
            key(e.key.keysym.sym, true);
            // Escape does both: the scene sees the key down and the caller gets Back.
            return e.key.keysym.sym == SDLK_ESCAPE ? Action::Back : Action::None;
        case SDL_KEYUP:
            key(e.key.keysym.sym, false);
            return Action::None;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Everything held is let go before the caller hears of the loss, so no key or
                    // pointer stays down while another window has the focus.
                    releaseAll();
                    return Action::FocusLost;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return Action::FocusGained;
                // SDL can send both events for one change, so Resized may come twice; following
                // the window again at an unchanged size replaces nothing.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    return Action::Resized;
                default:
                    return Action::None;
            }
        default:
            return Action::None;
    }
}

// Names match exactly, in lower case. A null or unknown name gives 0, which is SDLK_UNKNOWN.
SDL_Keycode InputRouter::KeyFromName(const char* name) {
    struct Entry {
        const char* name;
        SDL_Keycode code;
    };
    static constexpr Entry kKeys[] = {{"escape", SDLK_ESCAPE}, {"space", SDLK_SPACE}, {"left", SDLK_LEFT},
                                      {"right", SDLK_RIGHT},   {"up", SDLK_UP},       {"down", SDLK_DOWN},
                                      {"w", SDLK_w},           {"a", SDLK_a},         {"s", SDLK_s},
                                      {"d", SDLK_d},           {"f11", SDLK_F11},     {"f1", SDLK_F1}};
    for (const Entry& k : kKeys) {
        if (name && std::strcmp(name, k.name) == 0) return k.code;
    }
    return 0;
}

}  // namespace present

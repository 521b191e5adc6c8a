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

void InputRouter::setScale(float sx, float sy) {
    sx_ = (sx > 0 && std::isfinite(sx)) ? sx : 1.0f;
    sy_ = (sy > 0 && std::isfinite(sy)) ? sy : 1.0f;
}

void InputRouter::setSize(int width, int height) {
    if (width > 0 && height > 0) {
        width_ = width;
        height_ = height;
    }
}

void InputRouter::pointerDown(int64_t id, Vec2 p) {
    bool took = engine::ui::UiSystem::Of(scene_).input().PointerDown(id, p);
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
    if (id == primary_) {
        scene_.system<engine::Input>().PointerUp(p);
        primary_ = -1;
    }
}

void InputRouter::releaseAll() {
    engine::ui::UiSystem::Of(scene_).input().CancelAll();
    auto& input = scene_.system<engine::Input>();
    if (primary_ >= 0) input.PointerUp(input.mousePosition());
    primary_ = -1;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) input.SetKey(static_cast<Key>(k), false);
    left_ = right_ = up_ = down_ = false;
    updateJoysticks();
}

void InputRouter::key(SDL_Keycode code, bool down) {
    auto& input = scene_.system<engine::Input>();
    bool moves = true;
    switch (code) {
        case SDLK_a:
            input.SetKey(Key::A, down);
            left_ = down;
            break;
        case SDLK_LEFT:
            input.SetKey(Key::Left, down);
            left_ = down;
            break;
        case SDLK_d:
            input.SetKey(Key::D, down);
            right_ = down;
            break;
        case SDLK_RIGHT:
            input.SetKey(Key::Right, down);
            right_ = down;
            break;
        case SDLK_w:
            input.SetKey(Key::W, down);
            up_ = down;
            break;
        case SDLK_UP:
            input.SetKey(Key::Up, down);
            up_ = down;
            break;
        case SDLK_s:
            input.SetKey(Key::S, down);
            down_ = down;
            break;
        case SDLK_DOWN:
            input.SetKey(Key::Down, down);
            down_ = down;
            break;
        case SDLK_ESCAPE:
            input.SetKey(Key::Escape, down);
            moves = false;
            break;
        case SDLK_SPACE:
            input.SetKey(Key::Space, down);
            moves = false;
            break;
        default:
            moves = false;
            break;
    }
    if (moves) updateJoysticks();
}

void InputRouter::updateJoysticks() {
    Vec2 axes{(right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f), (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f)};
    for (engine::Transform* root : scene_.roots()) setJoysticks(root->gameObject(), axes);
}

void InputRouter::setJoysticks(engine::GameObject& g, Vec2 axes) {
    if (auto* j = g.GetComponent<engine::ui::Joystick>()) j->SetKeyboardInput(axes);
    for (engine::Transform* ch : g.transform().children()) setJoysticks(ch->gameObject(), axes);
}

InputRouter::Action InputRouter::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events; they are handled as fingers.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Action::None;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                pointerDown(0, {e.button.x * sx_, e.button.y * sy_});
            else
                pointerUp(0, {e.button.x * sx_, e.button.y * sy_});
            return Action::None;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
            if (e.motion.state & SDL_BUTTON_LMASK) pointerMove(0, {e.motion.x * sx_, e.motion.y * sy_});
            return Action::None;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p{e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_)};
            int64_t id = 1 + (static_cast<int64_t>(e.tfinger.fingerId) & 0x3fffffffffffffffLL);
            if (e.type == SDL_FINGERDOWN)
                pointerDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                pointerMove(id, p);
            else
                pointerUp(id, p);
            return Action::None;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11) return e.key.repeat ? Action::None : Action::ToggleFullscreen;
            if (e.key.repeat) return Action::None;
            key(e.key.keysym.sym, true);
            return e.key.keysym.sym == SDLK_ESCAPE ? Action::Back : Action::None;
        case SDL_KEYUP:
            key(e.key.keysym.sym, false);
            return Action::None;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    releaseAll();
                    return Action::FocusLost;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return Action::FocusGained;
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

SDL_Keycode InputRouter::KeyFromName(const char* name) {
    struct Entry {
        const char* name;
        SDL_Keycode code;
    };
    static constexpr Entry kKeys[] = {{"escape", SDLK_ESCAPE}, {"space", SDLK_SPACE}, {"left", SDLK_LEFT},
                                      {"right", SDLK_RIGHT},   {"up", SDLK_UP},       {"down", SDLK_DOWN},
                                      {"w", SDLK_w},           {"a", SDLK_a},         {"s", SDLK_s},
                                      {"d", SDLK_d},           {"f11", SDLK_F11}};
    for (const Entry& k : kKeys) {
        if (name && std::strcmp(name, k.name) == 0) return k.code;
    }
    return 0;
}

}  // namespace present

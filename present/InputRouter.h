#pragma once
// Turns SDL events into the scene's input: the mouse and fingers act as the touch screen, a press
// goes to the widgets first (engine::ui input routing) and then to engine::Input with whether a
// widget took it (the arena ignores those); WASD and the arrow keys move the on-screen joysticks
// and set engine::Input keys; Escape and Space are passed on as keys. Window events the program
// must act on (quit, F11, focus, size, Escape as the back key) come back as an Action.

#include <SDL.h>

#include <cstdint>

#include "engine/math/Vec.h"

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace present {

class InputRouter {
public:
    // What the program should do after an event.
    enum class Action { None, Quit, ToggleFullscreen, FocusLost, FocusGained, Resized, Back };

    explicit InputRouter(engine::Scene& scene);

    // Handles one event.
    Action handle(const SDL_Event& event);
    // Window coordinates to drawing pixels (when the two differ).
    void setScale(float sx, float sy);
    // Drawing size in pixels (touch positions arrive as fractions of it).
    void setSize(int width, int height);

    // A pointer (0 the mouse, fingers from 1) pressed, moved or released at a pixel position.
    void pointerDown(int64_t id, engine::Vec2 pixels);
    void pointerMove(int64_t id, engine::Vec2 pixels);
    void pointerUp(int64_t id, engine::Vec2 pixels);
    // A key went down or up (repeats ignored by handle()).
    void key(SDL_Keycode code, bool down);
    // Drops every held pointer and key without clicks (the window lost focus).
    void releaseAll();
    // The key name of the scripts ("escape", "space", "w", "left", "f11" ...) as an SDL key; 0 when unknown.
    static SDL_Keycode KeyFromName(const char* name);

private:
    void updateJoysticks();
    void setJoysticks(engine::GameObject& object, engine::Vec2 axes);

    engine::Scene& scene_;
    float sx_ = 1, sy_ = 1;
    int width_ = 540, height_ = 960;
    // The pointer that drives engine::Input (the first one held), or -1.
    int64_t primary_ = -1;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
};

}  // namespace present

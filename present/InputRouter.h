#pragma once
// Turns SDL events into the scene's input: the mouse and fingers act as the touch screen, a press
// goes to the widgets first (engine::ui input routing) and then to engine::Input with whether a
// widget took it (the arena ignores those); WASD and the arrow keys move the on-screen joysticks
// and set engine::Input keys; Escape and Space are passed on as keys. Window events the program
// must act on (quit, F11, focus, size, Escape as the back key) come back as an Action.

#include <SDL.h>

#include <cstdint>

#include "engine/math/Vec.h"
#include "present/FrameLayout.h"

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace present {

class InputRouter {
public:
    // What the program should do after an event.
    enum class Action { None, Quit, ToggleFullscreen, ToggleConsole, FocusLost, FocusGained, Resized, Back };

    explicit InputRouter(engine::Scene& scene);

    // Handles one event.
    Action handle(const SDL_Event& event);
    // Where the picture is shown in a window of windowWidth x windowHeight (its coordinates, which
    // mouse positions and, as fractions, touch positions come in). A press on the bars beside the
    // picture reaches nothing.
    void setView(const FrameLayout& layout, int windowWidth, int windowHeight);
    // The picture fills a window of width x height pixels, one to one.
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

    // A window point in drawn pixels; false when it lies outside the picture.
    bool toDrawn(float wx, float wy, engine::Vec2& out) const;

    engine::Scene& scene_;
    FrameLayout layout_{540, 960, {0, 0, 540, 960}};
    int windowW_ = 540, windowH_ = 960;
    // The pointer that drives engine::Input (the first one held), or -1.
    int64_t primary_ = -1;
    // Movement keys held, one bit each.
    enum : int {
        kLeftA = 1,
        kLeftArrow = 2,
        kRightD = 4,
        kRightArrow = 8,
        kUpW = 16,
        kUpArrow = 32,
        kDownS = 64,
        kDownArrow = 128
    };
    int held_ = 0;
};

}  // namespace present

#pragma once
// The desktop window and the picture it shows. Frames are drawn by SDL's software renderer into
// a surface of our own, then copied to the window: the same path with or without a display, so
// headless runs (SDL_VIDEODRIVER=dummy or offscreen, or no video at all) still draw and
// screenshots work. A window that cannot be made is logged and the program goes on offscreen.
// On a screen the picture follows FrameLayout: portrait in the middle of a wide window, with dark
// bars at the sides; offscreen (no window, or a dummy or offscreen video driver) it is drawn at
// exactly the size asked for.

#include <SDL.h>

#include <string>

#include "present/FrameLayout.h"

namespace present {

class GameWindow {
public:
    // How to open.
    struct Options {
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        std::string title = "Quelvane";
        // Whether the picture keeps its portrait shape in the window (FrameLayout) or is drawn at
        // the window's size: Auto fits it on a real screen only.
        enum class Fit { Auto, Always, Never };
        Fit fit = Fit::Auto;
    };

    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window (when video works) and the drawing surface; false only when not even an
    // offscreen surface can be made.
    bool open(const Options& options);
    // The renderer frames are drawn with (changes when the size changes).
    SDL_Renderer* renderer() const { return renderer_; }
    // The ARGB8888 surface that renderer draws into (changes with the renderer).
    SDL_Surface* surface() const { return surface_; }
    // The window, or null offscreen.
    SDL_Window* window() const { return window_; }
    // Whether the window is on a real screen (not a dummy or offscreen video driver).
    bool onScreen() const { return onScreen_; }
    // Size of the drawn picture in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // Where the picture is shown in the window, in the window's coordinates (mouse positions).
    const FrameLayout& layout() const { return layout_; }
    // The window's size in its coordinates (offscreen: the picture's size).
    int windowWidth() const { return windowW_; }
    int windowHeight() const { return windowH_; }

    // Fits the picture to a window of `width` x `height` (offscreen: makes it that size); true when
    // the renderer was replaced.
    bool resize(int width, int height);
    // Follows the window's current size; true when the renderer was replaced.
    bool syncToWindow();
    // Switches between windowed and desktop fullscreen.
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Copies the drawn frame to the window (nothing offscreen).
    void present();

private:
    bool makeSurface(int width, int height);
    void dropSurface();
    // The layout for a window of w x h (offscreen: the whole picture, unscaled).
    FrameLayout layoutFor(int w, int h) const;

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int windowW_ = 0;
    int windowH_ = 0;
    FrameLayout layout_;
    bool fullscreen_ = false;
    bool onScreen_ = false;
    bool fit_ = false;
    bool video_ = false;
    bool warnedPresent_ = false;
};

}  // namespace present

#pragma once
// The desktop window and the picture it shows. Frames are drawn by SDL's software renderer into
// a surface of our own, then copied to the window: the same path with or without a display, so
// headless runs (SDL_VIDEODRIVER=dummy or offscreen, or no video at all) still draw and
// screenshots work. A window that cannot be made is logged and the program goes on offscreen.

#include <SDL.h>

#include <string>

namespace present {

class GameWindow {
public:
    // How to open.
    struct Options {
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        std::string title = "Quelvane";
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
    int width() const { return width_; }
    int height() const { return height_; }

    // Makes the drawing surface `width` x `height`; true when the renderer was replaced.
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

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool fullscreen_ = false;
    bool video_ = false;
    bool warnedPresent_ = false;
};

}  // namespace present

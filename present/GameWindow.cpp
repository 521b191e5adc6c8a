#include "present/GameWindow.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace present {

namespace {
constexpr int kMinSide = 64;
constexpr int kMaxSide = 4096;
}  // namespace

GameWindow::~GameWindow() {
    dropSurface();
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::open(const Options& o) {
    int w = std::clamp(o.width, kMinSide, kMaxSide), h = std::clamp(o.height, kMinSide, kMaxSide);
    if (w != o.width || h != o.height) {
        engine::log::warning("window: size " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                             " is out of range; using " + std::to_string(w) + "x" + std::to_string(h));
    }
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video_) {
        engine::log::warning(std::string("window: no video (") + SDL_GetError() + "); drawing offscreen");
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ =
            SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {
            engine::log::warning(std::string("window: cannot open a window (") + SDL_GetError() +
                                 "); drawing offscreen");
        } else {
            fullscreen_ = o.fullscreen;
            SDL_SetWindowMinimumSize(window_, 180, 320);
            if (o.fullscreen) SDL_GetWindowSize(window_, &w, &h);
        }
    }
    return makeSurface(w, h);
}

bool GameWindow::makeSurface(int w, int h) {
    dropSurface();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        engine::log::error(std::string("window: cannot make the drawing surface: ") + SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        engine::log::error(std::string("window: cannot make the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    width_ = w;
    height_ = h;
    return true;
}

void GameWindow::dropSurface() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

bool GameWindow::resize(int w, int h) {
    w = std::clamp(w, kMinSide, kMaxSide);
    h = std::clamp(h, kMinSide, kMaxSide);
    if (renderer_ && w == width_ && h == height_) return false;
    int oldW = width_, oldH = height_;
    if (!makeSurface(w, h)) {
        engine::log::error("window: keeping the old size after a failed resize");
        makeSurface(oldW, oldH);
    }
    return true;
}

bool GameWindow::syncToWindow() {
    if (!window_) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return false;
    return resize(w, h);
}

void GameWindow::toggleFullscreen() {
    if (!window_) return;
    bool on = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::log::warning(std::string("window: cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
}

void GameWindow::present() {
    if (!window_ || !surface_) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    int rc = -1;
    if (target) {
        rc = (target->w == surface_->w && target->h == surface_->h)
                 ? SDL_BlitSurface(surface_, nullptr, target, nullptr)
                 : SDL_BlitScaled(surface_, nullptr, target, nullptr);
        if (rc == 0) rc = SDL_UpdateWindowSurface(window_);
    }
    if (rc != 0 && !warnedPresent_) {
        engine::log::warning(std::string("window: cannot show the frame: ") + SDL_GetError());
        warnedPresent_ = true;
    }
}

}  // namespace present

/*
 * Keeps a software-rendered surface in step with a window that may not exist. Opening settles
 * whether the picture is fitted, then goes through the same resize path that later window changes
 * use. That path stores the layout and replaces the surface and renderer together, only when the
 * drawn size changes. Presenting copies the surface to the window's own surface, so the renderer
 * never touches the window. Callers must fetch the renderer again whenever a resize reports true.
 */
#include "present/GameWindow.h"

#include <algorithm>
#include <cstring>

#include "engine/log/Log.h"

namespace present {

namespace {
constexpr int kMinSide = 64;
constexpr int kMaxSide = 4096;
// The bars beside a pillarboxed picture.
constexpr SDL_Color kBars{12, 14, 20, 255};
}  // namespace

// Goes in reverse order of creation: the renderer and its surface, the window, then the video
// subsystem, which is quit only if its start here succeeded.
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
    // A failure here is not fatal: window_ stays null, and the surface made below needs no video
    // driver.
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
            const char* driver = SDL_GetCurrentVideoDriver();
            onScreen_ = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
            // Must be settled before the resize below, because layoutFor reads fit_.
            fit_ = o.fit == Options::Fit::Always || (o.fit == Options::Fit::Auto && onScreen_);
            SDL_SetWindowMinimumSize(window_, 180, 320);
            int ww = 0, wh = 0;
            // The window may not get the size asked for, above all in desktop fullscreen, so the
            // real size replaces it when it is usable.
            SDL_GetWindowSize(window_, &ww, &wh);
            if (ww > 0 && wh > 0) {
                w = ww;
                h = wh;
            }
        }
    }
    resize(w, h);
    return renderer_ != nullptr;
}

FrameLayout GameWindow::layoutFor(int w, int h) const {
    if (fit_) return FrameLayout::For(w, h);
    FrameLayout whole;
    whole.drawWidth = w;
    whole.drawHeight = h;
    whole.shown = {0, 0, w, h};
    return whole;
}

// Drops the old pair first, so renderer_ and surface_ are either both set or both null afterwards.
// width_ and height_ change only on success.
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
    // The renderer draws into the surface, so it has to go before the surface is freed.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

bool GameWindow::resize(int w, int h) {
    w = std::clamp(w, kMinSide, kMaxSide);
    h = std::clamp(h, kMinSide, kMaxSide);
    const FrameLayout next = layoutFor(w, h);
    windowW_ = w;
    windowH_ = h;
    layout_ = next;
    // The layout is already stored, since the picture can move without changing size: going from
    // 1920 x 1080 to 2400 x 1080 keeps 608 x 1080 drawn but moves shown.x from 656 to 896.
    if (renderer_ && next.drawWidth == width_ && next.drawHeight == height_) return false;
    int oldW = width_, oldH = height_;
    if (!makeSurface(next.drawWidth, next.drawHeight)) {
        engine::log::error("window: keeping the old size after a failed resize");
        // The old surface is already gone, so keeping the old size means making it again. If that
        // fails too, renderer_ stays null and the next resize tries afresh.
        if (oldW > 0 && oldH > 0 && makeSurface(oldW, oldH)) {
            // Still shown where the new layout puts it, only at the old drawing size.
            layout_.drawWidth = oldW;
            layout_.drawHeight = oldH;
        }
    }
    return true;
}

bool GameWindow::syncToWindow() {
    if (!window_) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A window without a usable size leaves the current picture alone.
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
    // Changed only once SDL has agreed, so a failed switch leaves the flag true to the window. The
    // picture's size is not touched here; syncToWindow picks it up.
    fullscreen_ = on;
}

void GameWindow::present() {
    if (!window_ || !surface_) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    // Starts as a failure so that a missing window surface reaches the warning below as well.
    int rc = -1;
    if (target) {
        // The window surface is in pixels, which on a high-density screen are not the window's
        // coordinates: the same layout is worked out for it.
        SDL_Rect dst =
            fit_ ? FrameLayout::For(target->w, target->h).shown : SDL_Rect{0, 0, target->w, target->h};
        // Bars are repainted with each frame, as the picture's copy does not cover them. They are
        // only at the sides because the layout always uses the full height.
        if (dst.x > 0 || dst.w < target->w) {
            const Uint32 bars = SDL_MapRGB(target->format, kBars.r, kBars.g, kBars.b);
            SDL_Rect left{0, 0, dst.x, target->h};
            SDL_Rect right{dst.x + dst.w, 0, target->w - dst.x - dst.w, target->h};
            SDL_FillRect(target, &left, bars);
            SDL_FillRect(target, &right, bars);
        }
        rc = (dst.w == surface_->w && dst.h == surface_->h) ? SDL_BlitSurface(surface_, nullptr, target, &dst)
                                                            : SDL_BlitScaled(surface_, nullptr, target, &dst);
        if (rc == 0) rc = SDL_UpdateWindowSurface(window_);
    }
    // Warns once per window object, or a lasting failure would log on every frame.
    if (rc != 0 && !warnedPresent_) {
        engine::log::warning(std::string("window: cannot show the frame: ") + SDL_GetError());
        warnedPresent_ = true;
    }
}

}  // namespace present

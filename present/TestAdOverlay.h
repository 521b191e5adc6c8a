#pragma once
// The desktop's picture of the simulated mediation SDK's ads, drawn over the game: a full-screen
// test ad (clearly labelled as a test, the demand source that filled it, a countdown, a close
// button; a rewarded ad asks before closing early, since closing then gives no reward) and the
// banner as a labelled strip where the SDK puts its view. While a full-screen ad is up it takes
// every pointer and the back key, as the ad's own screen does on a phone; the banner takes the
// taps that land on it. It reads the SDK's state each frame and acts only through the SDK's user
// actions; the game's scene and widgets are not involved.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "host/adnet/AdScreen.h"
#include "present/FrameLayout.h"
#include "present/Painter.h"

namespace present {

class TextCache;

class TestAdOverlay {
public:
    // Where things are, in drawn pixels.
    struct Layout {
        SDL_FRect close{};     // close / countdown button, top right
        SDL_FRect creative{};  // the ad itself (a tap is a click)
        SDL_FRect progress{};  // countdown bar under the ad
        SDL_FRect dialog{};    // the early-close question
        SDL_FRect keep{};      // "Keep watching"
        SDL_FRect leave{};     // "Close ad"
    };

    // The stand-ins whose ads it shows (null entries are skipped); with none nothing is ever shown.
    explicit TestAdOverlay(std::vector<host::adnet::AdScreenSource*> sources);
    explicit TestAdOverlay(host::adnet::AdScreenSource* source)
        : TestAdOverlay(std::vector<host::adnet::AdScreenSource*>{source}) {}

    // The layout of a full-screen ad on a picture of w x h.
    static Layout LayoutFor(int w, int h);
    // Where a banner view goes on a picture of w x h at `dpi` (a banner is 50 dp tall; with a set
    // width it is that many dp wide plus a 4-pixel margin, else the whole width), as the banner
    // manager lays out its background.
    static SDL_FRect BannerRect(const host::adnet::BannerView& view, int w, int h, float dpi);
    // The density a picture w pixels wide stands for (a phone 360 dp wide).
    static float DpiFor(int w) { return 160.0f * static_cast<float>(w) / 360.0f; }

    // Reads the stand-ins' state for this frame (call once per drawn frame, before the others): the
    // first one with a full-screen ad up owns the screen, the first visible banner is drawn.
    void update();
    // Whether a full-screen ad covers the game now.
    bool covering() const { return ad_.up; }
    const host::adnet::FullScreenAd& ad() const { return ad_; }
    const host::adnet::BannerView& banner() const { return banner_; }

    // An SDL event: true when the overlay took it (the game must not see it). Pointer positions
    // are mapped into the picture through `layout`; fingers, which SDL gives as fractions of the
    // window, through the window's size too. Fingers are taken exactly like the mouse (the mouse
    // events SDL makes of them are left alone, as the input router does).
    bool handle(const SDL_Event& event, const FrameLayout& layout, int windowWidth, int windowHeight);
    // A pointer (0 the mouse, fingers from 1) pressed / released at a drawn-pixel position on a
    // picture of w x h; true when taken.
    bool pointerDown(engine::Vec2 p, int w, int h, int64_t id = 0);
    bool pointerUp(engine::Vec2 p, int w, int h, int64_t id = 0);
    // The back key: closes (or asks) like the close button; true when taken.
    bool back();

    // Draws the banner strip and the full-screen ad onto `renderer` (a picture of w x h).
    void draw(SDL_Renderer* renderer, TextCache& text, int w, int h);
    // The texts drawn by the last draw() (for tests and screenshots' checks).
    std::vector<std::string> drawnTexts() const {
        return {texts_.begin(), texts_.begin() + static_cast<std::ptrdiff_t>(textCount_)};
    }

private:
    enum class Target { None, Close, Creative, Keep, Leave, Banner, Elsewhere };
    Target hit(engine::Vec2 p, int w, int h) const;
    void act(Target t);
    void text(SDL_Renderer* r, TextCache& cache, const std::string& s, int px, bool bold, SDL_Color c,
              float cx, float cy);
    void drawFull(SDL_Renderer* r, TextCache& cache, int w, int h);
    void drawBanner(SDL_Renderer* r, TextCache& cache, int w, int h);

    std::vector<host::adnet::AdScreenSource*> sources_;
    // The source of the full-screen ad up now (null when none).
    host::adnet::AdScreenSource* active_ = nullptr;
    host::adnet::FullScreenAd ad_;
    host::adnet::BannerView banner_;
    Painter painter_;
    Target pressed_ = Target::None;
    bool pressHeld_ = false;
    int64_t pressId_ = 0;  // the pointer that holds the press
    // Texts of the last draw: the first textCount_ entries (kept, so a warm frame reuses them).
    std::vector<std::string> texts_;
    size_t textCount_ = 0;
    std::string scratch_;
};

}  // namespace present

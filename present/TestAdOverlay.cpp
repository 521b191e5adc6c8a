/*
 * Draws test ads over the game and turns mouse, touch and key events into calls on the ad's
 * source. update() copies the sources' state into ad_ and banner_; hit testing, input and drawing
 * work from those copies, so it must run first in a frame. A press is remembered by target and
 * pointer id and acts on release through act(), which calls the source and then refreshes the
 * copies. hit() and the drawing methods share LayoutFor() and BannerRect(), which keeps the touch
 * areas on the drawn shapes.
 */
#include "present/TestAdOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "present/TextCache.h"

namespace present {

namespace {

using host::adnet::AdFormat;
using host::adnet::BannerPosition;

// The right and bottom edges are outside, so two rectangles that share an edge never both contain
// a point, and one of zero size contains none.
bool inside(const SDL_FRect& r, engine::Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h;
}

// A colour of the demand source's own (the same source always gets the same one).
SDL_Color sourceColour(const std::string& source) {
    // A 32-bit FNV-1a hash, whose multiplication wraps by design. The cast to unsigned char keeps
    // bytes above 127 from being sign-extended where char is signed, which would change the colour
    // between platforms.
    uint32_t h = 2166136261u;
    for (char c : source) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    static constexpr SDL_Color kColours[] = {
        {38, 110, 220, 255}, {220, 70, 60, 255},  {40, 160, 90, 255},
        {150, 70, 200, 255}, {230, 140, 30, 255}, {20, 150, 170, 255},
    };
    // Different names can land on the same colour. Changing the number of colours changes which
    // one a name gets.
    return kColours[h % (sizeof kColours / sizeof kColours[0])];
}

constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kDim{190, 196, 214, 255};
constexpr SDL_Color kBlack{20, 20, 24, 255};
constexpr SDL_Color kBadge{255, 214, 64, 255};

}  // namespace

TestAdOverlay::TestAdOverlay(std::vector<host::adnet::AdScreenSource*> sources) {
    // Nulls are dropped here because update() calls through each pointer unchecked. The pointers
    // are not owned, so the sources must outlive the overlay.
    for (host::adnet::AdScreenSource* s : sources)
        if (s) sources_.push_back(s);
}

TestAdOverlay::Layout TestAdOverlay::LayoutFor(int w, int h) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Sizes in u are for a picture 540 wide and grow with the width: at 1080, u is 2, so the close
    // button is 128 square with 40 pixels of margin and starts at x = 912.
    const float u = fw / 540.0f;
    Layout l;
    const float button = 64.0f * u;
    l.close = {fw - button - 20.0f * u, 20.0f * u, button, button};
    l.creative = {fw * 0.08f, fh * 0.2f, fw * 0.84f, fh * 0.5f};
    // The bar hangs 18u under the creative, so its y repeats the creative's top and height; change
    // them together.
    l.progress = {fw * 0.08f, fh * 0.2f + fh * 0.5f + 18.0f * u, fw * 0.84f, 12.0f * u};
    l.dialog = {fw * 0.1f, fh * 0.36f, fw * 0.8f, fh * 0.26f};
    // Each button takes 44% of the dialog with 5% outer margins: keep ends at 49% and leave starts
    // at 51%, which leaves a 2% gap between them.
    const float bw = l.dialog.w * 0.44f, bh = 64.0f * u;
    const float by = l.dialog.y + l.dialog.h - bh - 24.0f * u;
    l.keep = {l.dialog.x + l.dialog.w * 0.05f, by, bw, bh};
    l.leave = {l.dialog.x + l.dialog.w * 0.95f - bw, by, bw, bh};
    return l;
}

SDL_FRect TestAdOverlay::BannerRect(const host::adnet::BannerView& view, int w, int h, float dpi) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Converts dp to pixels as dpi / 160. A picture 1080 wide counts as 480 dpi, so the strip is
    // 150 + 2 = 152 pixels tall, and a 320 dp banner is 960 + 4 = 964 wide and starts at x = 58.
    // Both sizes are capped at the picture's.
    const float height = std::min(fh, dpi * 50.0f / 160.0f + 2.0f);
    const float width = view.widthDp > 0 ? std::min(fw, dpi * view.widthDp / 160.0f + 4.0f) : fw;
    const float x = (fw - width) * 0.5f;
    const float y = view.position == BannerPosition::TopCenter ? 0.0f : fh - height;
    return {x, y, width, height};
}

void TestAdOverlay::update() {
    // Starts from defaults, so an ad or banner that has ended since the last call does not linger.
    active_ = nullptr;
    ad_ = {};
    banner_ = {};
    bool bannerFound = false;
    for (host::adnet::AdScreenSource* s : sources_) {
        // The two searches are independent: the full-screen ad and the banner may come from
        // different sources. The order of sources_ decides who wins, and a source after the winner
        // is no longer asked.
        if (!active_) {
            host::adnet::FullScreenAd a = s->fullScreenAd();
            if (a.up) {
                ad_ = std::move(a);
                active_ = s;
            }
        }
        if (!bannerFound) {
            host::adnet::BannerView b = s->bannerView();
            // A banner that is visible but not filled is passed over, so a later source can still
            // supply one.
            if (b.visible && b.filled) {
                banner_ = std::move(b);
                bannerFound = true;
            }
        }
    }
}

TestAdOverlay::Target TestAdOverlay::hit(engine::Vec2 p, int w, int h) const {
    // With a full-screen ad up no point gives None, which is what keeps presses from reaching the
    // game or the banner.
    if (ad_.up) {
        const Layout l = LayoutFor(w, h);
        // The question is modal: the close button and the creative under it do not respond until
        // it is answered.
        if (ad_.asking) {
            if (inside(l.keep, p)) return Target::Keep;
            if (inside(l.leave, p)) return Target::Leave;
            return Target::Elsewhere;
        }
        // Close is tested before the creative because they overlap on wide pictures. At 1920 x
        // 1080 the button reaches down to about y = 299 while the creative starts at y = 216, and
        // they share x from about 1621 to 1766.
        if (inside(l.close, p)) return Target::Close;
        if (inside(l.creative, p)) return Target::Creative;
        return Target::Elsewhere;
    }
    if (banner_.visible && banner_.filled && inside(BannerRect(banner_, w, h, DpiFor(w)), p))
        return Target::Banner;
    return Target::None;
}

void TestAdOverlay::act(Target t) {
    // Without a full-screen ad there is no source to call, so a tap on the banner is kept from the
    // game and does nothing more.
    if (!active_) return;
    switch (t) {
        case Target::Close:
            // Sent whatever canClose says; here that flag only changes what is drawn, and the
            // source decides what the press does.
            active_->pressClose();
            break;
        case Target::Creative:
            active_->pressAd();
            break;
        case Target::Keep:
            active_->answerClose(false);
            break;
        case Target::Leave:
            active_->answerClose(true);
            break;
        default:
            break;
    }
    // Reads the sources again at once, so the next event or draw sees the outcome, such as the
    // question being up, without waiting for the next frame.
    update();
}

bool TestAdOverlay::pointerDown(engine::Vec2 p, int w, int h, int64_t id) {
    const Target t = hit(p, w, h);
    if (t == Target::None) return false;
    // One press is held at a time. A second pointer going down on a target replaces the first,
    // whose release then acts on nothing.
    pressed_ = t;
    pressHeld_ = true;
    pressId_ = id;
    return true;
}

bool TestAdOverlay::pointerUp(engine::Vec2 p, int w, int h, int64_t id) {
    // A release that began outside the ad (or of another finger) still goes nowhere while it is up.
    if (!pressHeld_ || id != pressId_) return ad_.up;
    pressHeld_ = false;
    // The target is looked up again in the present state. If the question came up between press
    // and release, the point no longer gives Close, so the release does nothing.
    const Target t = hit(p, w, h);
    // Like a button: it acts when released over what was pressed.
    if (t == pressed_) act(t);
    pressed_ = Target::None;
    // Taken even when released elsewhere, because the game never saw this pointer go down.
    return true;
}

bool TestAdOverlay::back() {
    if (!ad_.up) return false;
    if (ad_.asking)
        act(Target::Keep);  // back on the question keeps watching
    else
        act(Target::Close);
    return true;
}

bool TestAdOverlay::handle(const SDL_Event& e, const FrameLayout& layout, int windowWidth, int windowHeight) {
    auto drawn = [&](float wx, float wy) {
        engine::Vec2 p;
        layout.toDrawn(wx, wy, p.x, p.y);
        return p;
    };
    auto fingerAt = [&] {
        return drawn(e.tfinger.x * static_cast<float>(windowWidth),
                     e.tfinger.y * static_cast<float>(windowHeight));
    };
    // The input router's ids: the mouse 0, fingers from 1 (read only from finger events).
    auto finger = [&] { return 1 + (static_cast<int64_t>(e.tfinger.fingerId) & 0x3fffffffffffffffLL); };
    // Targets are laid out in the drawn picture's pixels, so its size is used here and not the
    // window's.
    const int w = layout.drawWidth, h = layout.drawHeight;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // A touch's own mouse events: the finger events that come with them are the ones taken.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return ad_.up;
            const engine::Vec2 p = drawn(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // The pointer call stands first so that || cannot skip it: it updates the press state
            // even when the ad would take the event anyway.
            return (e.type == SDL_MOUSEBUTTONDOWN ? pointerDown(p, w, h, 0) : pointerUp(p, w, h, 0)) ||
                   ad_.up;
        }
        case SDL_MOUSEMOTION:
            // Motion is also taken while a mouse press that began on the banner is held, so the
            // game gets no drag without its start.
            return ad_.up || (pressHeld_ && pressId_ == 0 && e.motion.which != SDL_TOUCH_MOUSEID);
        case SDL_FINGERDOWN:
            return pointerDown(fingerAt(), w, h, finger()) || ad_.up;
        case SDL_FINGERUP:
            return pointerUp(fingerAt(), w, h, finger()) || ad_.up;
        case SDL_FINGERMOTION:
            return ad_.up || (pressHeld_ && pressId_ == finger());
        case SDL_KEYDOWN:
            if (!ad_.up) return false;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                // Key repeats are swallowed without acting. Otherwise holding the key on a
                // rewarded ad could raise the question and then answer it with the next repeat.
                if (e.key.repeat == 0) back();
            }
            return true;
        case SDL_KEYUP:
            return ad_.up;
        default:
            return false;
    }
}

// Draws s centred on (cx, cy). It is recorded before the cache is asked, so drawnTexts() lists it
// even when no texture can be made.
void TestAdOverlay::text(SDL_Renderer* r, TextCache& cache, const std::string& s, int px, bool bold,
                         SDL_Color c, float cx, float cy) {
    if (texts_.size() <= textCount_) texts_.emplace_back();
    texts_[textCount_++].assign(s);
    painter_.flush();  // shapes gathered so far go under the text
    const TextCache::Entry* e = cache.get(s, px, bold);
    if (!e || !e->texture) return;
    // Cached textures are white and shared between callers, and the tint stays on the texture, so
    // colour and alpha are set before each copy.
    SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(e->texture, c.a);
    const SDL_FRect dst{cx - static_cast<float>(e->width) * 0.5f, cy - static_cast<float>(e->height) * 0.5f,
                        static_cast<float>(e->width), static_cast<float>(e->height)};
    SDL_RenderCopyF(r, e->texture, nullptr, &dst);
}

void TestAdOverlay::draw(SDL_Renderer* renderer, TextCache& cache, int w, int h) {
    // Reset before the early returns, so drawnTexts() is empty after a draw that shows nothing.
    textCount_ = 0;
    if (!renderer || w <= 0 || h <= 0) return;
    if (!ad_.up && !(banner_.visible && banner_.filled)) return;
    painter_.set_renderer(renderer);
    painter_.set_pixels(nullptr, 0, 0, 0);
    // The full-screen ad wins over the banner, the same precedence as in hit().
    if (ad_.up)
        drawFull(renderer, cache, w, h);
    else
        drawBanner(renderer, cache, w, h);
    // text() flushes only the shapes queued before it; this sends those queued after the last
    // text.
    painter_.flush();
}

void TestAdOverlay::drawBanner(SDL_Renderer* r, TextCache& cache, int w, int h) {
    const SDL_FRect b = BannerRect(banner_, w, h, DpiFor(w));
    painter_.roundedRect(b, 0, SDL_Color{250, 250, 252, 255}, SDL_Color{222, 226, 236, 255});
    const SDL_Color accent = sourceColour(banner_.networkName);
    painter_.roundedRect({b.x, b.y + b.h - 3, b.w, 3}, 0, accent, accent);
    const float badge = b.h * 0.5f;
    // The badge is half the strip's height and 1.6 times as wide as tall, so its label is centred
    // 0.8 of that height from its left edge.
    painter_.roundedRect({b.x + 8, b.y + (b.h - badge) * 0.5f, badge * 1.6f, badge}, 4, kBadge, kBadge);
    const int px = std::max(9, static_cast<int>(b.h * 0.3f));
    text(r, cache, "AD", px, true, kBlack, b.x + 8 + badge * 0.8f, b.y + b.h * 0.5f);
    scratch_.assign("Test banner \xC2\xB7 ");
    scratch_ += banner_.networkName;
    text(r, cache, scratch_, px, false, kBlack, b.x + b.w * 0.5f + badge * 0.5f, b.y + b.h * 0.5f);
}

void TestAdOverlay::drawFull(SDL_Renderer* r, TextCache& cache, int w, int h) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Must stay the same scale as in LayoutFor(), or the texts no longer fit the rectangles.
    const float u = fw / 540.0f;
    const Layout l = LayoutFor(w, h);
    const bool rewarded = ad_.format == AdFormat::Rewarded;
    painter_.roundedRect({0, 0, fw, fh}, 0, SDL_Color{26, 30, 58, 255}, SDL_Color{10, 12, 26, 255});

    // The label that says what this is.
    const SDL_FRect badge{20 * u, 26 * u, 150 * u, 52 * u};
    painter_.roundedRect(badge, 10 * u, kBadge, kBadge);
    text(r, cache, "TEST AD", static_cast<int>(26 * u), true, kBlack, badge.x + badge.w * 0.5f,
         badge.y + badge.h * 0.5f);
    text(r, cache, rewarded ? "Rewarded video" : "Interstitial", static_cast<int>(24 * u), false, kDim,
         fw * 0.5f + 20 * u, badge.y + badge.h * 0.5f);

    // The creative: the demand source's name on its colour; a tap is a click.
    const SDL_Color c = sourceColour(ad_.networkName);
    painter_.roundedRect(l.creative, 22 * u, Painter::mix(c, kWhite, 0.15f), Painter::mix(c, kBlack, 0.35f));
    const float cx = l.creative.x + l.creative.w * 0.5f;
    text(r, cache, "Served by", static_cast<int>(26 * u), false, kWhite, cx,
         l.creative.y + l.creative.h * 0.3f);
    text(r, cache, ad_.networkName.empty() ? std::string("unknown source") : ad_.networkName,
         static_cast<int>(54 * u), true, kWhite, cx, l.creative.y + l.creative.h * 0.42f);
    text(r, cache, "A test ad of a simulated ad network: nothing real", static_cast<int>(17 * u), false,
         kWhite, cx, l.creative.y + l.creative.h * 0.6f);
    text(r, cache, ad_.clicked ? "Clicked" : "Tap the ad to click it", static_cast<int>(20 * u), false,
         Painter::mix(kWhite, c, 0.3f), cx, l.creative.y + l.creative.h * 0.86f);

    // Countdown bar and what it counts toward.
    painter_.roundedRect(l.progress, l.progress.h * 0.5f, SDL_Color{60, 66, 96, 255},
                         SDL_Color{60, 66, 96, 255});
    // Without a countdown the total becomes 1, which avoids dividing by zero. With 30 s in total
    // and 12 left the bar is 1 - 12/30 = 0.6 full; the clamp keeps it within its track.
    const double total = ad_.countdownSeconds > 0 ? ad_.countdownSeconds : 1.0;
    const float done = static_cast<float>(std::clamp(1.0 - ad_.remainingSeconds / total, 0.0, 1.0));
    if (done > 0)
        painter_.roundedRect({l.progress.x, l.progress.y, l.progress.w * done, l.progress.h},
                             l.progress.h * 0.5f, kBadge, kBadge);
    // Rounded up, so 4.2 s left shows as 5 and 0 appears only once the time has run out.
    const int left = static_cast<int>(std::ceil(ad_.remainingSeconds));
    char line[64];
    if (rewarded) {
        if (ad_.rewardEarned)
            std::snprintf(line, sizeof line, "Reward earned - you may close the ad");
        else
            std::snprintf(line, sizeof line, "Reward in %d s", left);
    } else {
        if (ad_.canClose)
            std::snprintf(line, sizeof line, "You may close the ad");
        else
            std::snprintf(line, sizeof line, "Close in %d s", left);
    }
    text(r, cache, line, static_cast<int>(24 * u), true, kWhite, fw * 0.5f, l.progress.y + 44 * u);
    text(r, cache, ad_.adUnitId, static_cast<int>(15 * u), false, kDim, fw * 0.5f, fh - 40 * u);

    // Close button: a countdown circle until an interstitial may be closed, then a cross.
    const bool closeLive = ad_.canClose;
    painter_.ellipse(l.close, closeLive ? SDL_Color{245, 245, 250, 255} : SDL_Color{70, 76, 104, 255},
                     closeLive ? SDL_Color{205, 208, 220, 255} : SDL_Color{50, 54, 80, 255});
    if (closeLive) {
        text(r, cache, "X", static_cast<int>(30 * u), true, kBlack, l.close.x + l.close.w * 0.5f,
             l.close.y + l.close.h * 0.5f);
    } else {
        std::snprintf(line, sizeof line, "%d", left);
        text(r, cache, line, static_cast<int>(26 * u), true, kWhite, l.close.x + l.close.w * 0.5f,
             l.close.y + l.close.h * 0.5f);
    }

    // The question is drawn last, over a translucent black veil that dims the whole ad.
    if (!ad_.asking) return;
    painter_.roundedRect({0, 0, fw, fh}, 0, SDL_Color{0, 0, 0, 150}, SDL_Color{0, 0, 0, 150});
    painter_.roundedRect(l.dialog, 18 * u, SDL_Color{250, 250, 252, 255}, SDL_Color{228, 230, 238, 255});
    text(r, cache, "Close this ad?", static_cast<int>(32 * u), true, kBlack, l.dialog.x + l.dialog.w * 0.5f,
         l.dialog.y + l.dialog.h * 0.22f);
    text(r, cache, "Closing now gives no reward.", static_cast<int>(22 * u), false, kBlack,
         l.dialog.x + l.dialog.w * 0.5f, l.dialog.y + l.dialog.h * 0.42f);
    painter_.roundedRect(l.keep, 14 * u, SDL_Color{70, 190, 100, 255}, SDL_Color{40, 150, 70, 255});
    painter_.roundedRect(l.leave, 14 * u, SDL_Color{200, 204, 214, 255}, SDL_Color{160, 164, 176, 255});
    text(r, cache, "Keep watching", static_cast<int>(20 * u), true, kWhite, l.keep.x + l.keep.w * 0.5f,
         l.keep.y + l.keep.h * 0.5f);
    text(r, cache, "Close ad", static_cast<int>(20 * u), true, kBlack, l.leave.x + l.leave.w * 0.5f,
         l.leave.y + l.leave.h * 0.5f);
}

}  // namespace present

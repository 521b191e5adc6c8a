/*
 * Works out the part of the picture a visible banner leaves free and passes it to the scene's UI
 * when it has changed, keeping it in last_ so that an unchanged frame sets nothing.
 */
#include "present/BannerInset.h"

#include "engine/ui/UiSystem.h"
#include "present/TestAdOverlay.h"

namespace present {

engine::ui::Rect BannerInset::SafeAreaFor(const host::adnet::BannerView& banner, int w, int h) {
    const float fw = static_cast<float>(w > 0 ? w : 0), fh = static_cast<float>(h > 0 ? h : 0);
    const engine::ui::Rect whole{0, 0, fw, fh};
    if (!banner.visible || !banner.filled || w <= 0 || h <= 0) return whole;
    const SDL_FRect strip = TestAdOverlay::BannerRect(banner, w, h, TestAdOverlay::DpiFor(w));
    // A strip as tall as the picture leaves nothing to lay out in: the widgets keep the picture.
    if (!(strip.h > 0) || strip.h >= fh) return whole;
    // On a 1920-high picture a strip of 150 leaves a height of 1770, starting at y = 150 for a top
    // banner and at 0 otherwise.
    if (banner.position == host::adnet::BannerPosition::TopCenter) return {0, strip.h, fw, fh - strip.h};
    return {0, 0, fw, fh - strip.h};
}

bool BannerInset::apply(engine::Scene& scene, const host::adnet::BannerView& banner, int w, int h) {
    if (w <= 0 || h <= 0) return false;
    const engine::ui::Rect safe = SafeAreaFor(banner, w, h);
    if (applied_ && safe.x == last_.x && safe.y == last_.y && safe.width == last_.width &&
        safe.height == last_.height)
        return false;
    engine::ui::UiSystem::Of(scene).SetSafeArea(safe);
    last_ = safe;
    applied_ = true;
    return true;
}

}  // namespace present

#pragma once
// Keeps a shown banner's strip clear of the game's widgets, as a phone game lays out around its
// banner: while the banner shows at the top (or bottom) of the picture, the UI's safe area loses
// the strip's height on that side; once it hides, the whole picture is the safe area again.

#include "engine/ui/Rect.h"
#include "host/adnet/AdScreen.h"

namespace engine {
class Scene;
}

namespace present {

class BannerInset {
public:
    // The safe area (pixels, origin top-left) of a picture w x h while `banner` is as given: the
    // picture less the banner's strip when a filled banner shows, else the whole picture.
    static engine::ui::Rect SafeAreaFor(const host::adnet::BannerView& banner, int w, int h);

    // Gives the scene's UI the safe area for this frame's banner on a picture of w x h, only when it
    // differs from the one given last; true when it gave one. Allocates nothing.
    bool apply(engine::Scene& scene, const host::adnet::BannerView& banner, int w, int h);
    // Forgets the area given last (the screen was fitted again, which resets its safe area).
    void invalidate() { applied_ = false; }
    // The area given last (the whole reference screen until one was given).
    const engine::ui::Rect& safeArea() const { return last_; }

private:
    engine::ui::Rect last_{};
    bool applied_ = false;
};

}  // namespace present

#pragma once
// The ring of dots on the wait overlay of full-screen ads: the brightest dot goes round in
// unscaled time (an ad sets the game's time scale to 0) and the others fade out behind it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace Quelvane {

class AdWaitSpinner final : public engine::Component {
public:
    // The dots, in order round the ring.
    std::vector<engine::Handle<engine::ui::Image>> dots;
    // Rounds of the bright dot per second.
    float turnsPerSecond = 1.0f;
    // Alpha of the dot farthest behind the bright one.
    float minAlpha = 0.2f;

    void Update() override;
    // The alpha of dot `index` of `count` when the bright dot stands at `lead` (0..count).
    static float AlphaOf(int index, int count, float lead, float minAlpha);
};

}  // namespace Quelvane

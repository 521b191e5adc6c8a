#include "scene/AdWaitSpinner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace Quelvane {

float AdWaitSpinner::AlphaOf(int index, int count, float lead, float minAlpha) {
    if (count <= 0) return minAlpha;
    const float n = static_cast<float>(count);
    // How far the dot lies behind the bright one, 0 (it is the bright one) to just under count.
    float behind = std::fmod(lead - static_cast<float>(index), n);
    if (behind < 0) behind += n;
    return std::max(minAlpha, 1.0f - behind / n);
}

void AdWaitSpinner::Update() {
    const int n = static_cast<int>(dots.size());
    if (n == 0) return;
    const double turns = scene().time().unscaledTime * static_cast<double>(turnsPerSecond);
    const float lead = static_cast<float>((turns - std::floor(turns)) * n);
    for (int i = 0; i < n; ++i)
        if (engine::ui::Image* dot = dots[static_cast<size_t>(i)].get())
            dot->color.a = AlphaOf(i, n, lead, minAlpha);
}

}  // namespace Quelvane

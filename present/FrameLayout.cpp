/*
 * Works out in whole pixels where the picture sits and how large it is drawn, then uses both sizes
 * to turn window points into picture points.
 */
#include "present/FrameLayout.h"

#include <algorithm>
#include <cstdint>

namespace present {

FrameLayout FrameLayout::For(int windowWidth, int windowHeight) {
    const int w = std::max(1, windowWidth), h = std::max(1, windowHeight);
    FrameLayout out;
    // Wider than 9:16 (w * 16 > h * 9): the width follows from the height.
    int shownW = w;
    // Compared as 64-bit products, so nothing is rounded or overflows int: 3840 x 2160 gives
    // shownW 1215 and shown.x 1312.
    if (int64_t{w} * kAspectH > int64_t{h} * kAspectW) {
        shownW = std::max(1, static_cast<int>((int64_t{h} * kAspectW + kAspectH / 2) / kAspectH));
    }
    out.shown = {(w - shownW) / 2, 0, shownW, h};
    out.drawWidth = shownW;
    out.drawHeight = h;
    if (h > kMaxDrawHeight) {
        out.drawHeight = kMaxDrawHeight;
        // Keeps the shape under the height cap: 1215 x 1280 / 2160 gives 720.
        out.drawWidth = std::max(1, static_cast<int>((int64_t{shownW} * kMaxDrawHeight + h / 2) / h));
    }
    return out;
}

void FrameLayout::toDrawn(float wx, float wy, float& dx, float& dy) const {
    const float sx = shown.w > 0 ? static_cast<float>(drawWidth) / static_cast<float>(shown.w) : 1.0f;
    const float sy = shown.h > 0 ? static_cast<float>(drawHeight) / static_cast<float>(shown.h) : 1.0f;
    dx = (wx - static_cast<float>(shown.x)) * sx;
    dy = (wy - static_cast<float>(shown.y)) * sy;
}

}  // namespace present

#pragma once
// Where the game's picture goes in a window of any shape. The game is portrait: a window wider
// than 9:16 (a landscape desktop, fullscreen on a wide monitor) shows the picture at 9:16 in the
// middle with dark bars at the sides; a narrower one (a tall phone-like window) uses all of it.
// The picture is drawn at most kMaxDrawHeight pixels tall and scaled up to what is shown, so a
// big monitor does not cost the software renderer more than the frame budget allows.

#include <SDL.h>

namespace present {

struct FrameLayout {
    // The tallest picture drawn; above it the drawn frame is scaled up when shown.
    static constexpr int kMaxDrawHeight = 1280;
    // The widest shape shown whole: 9 wide for 16 tall.
    static constexpr int kAspectW = 9, kAspectH = 16;

    int drawWidth = 0, drawHeight = 0;  // the picture drawn
    SDL_Rect shown{0, 0, 0, 0};         // where it is shown in the window

    // The layout for a window (or an offscreen target) of the given size; sizes below 1 count as 1.
    static FrameLayout For(int windowWidth, int windowHeight);

    // Whether the drawn picture is copied to the window one to one.
    bool unscaled() const { return shown.w == drawWidth && shown.h == drawHeight; }
    // A window point (pixels) in drawn pixels; points in the bars map outside the picture.
    void toDrawn(float wx, float wy, float& dx, float& dy) const;
};

}  // namespace present

#pragma once
// The click every button of the screens plays before doing its work.

namespace Quelvane {

// Plays the one-shot "button_click" at volume 1 (nothing when there is no audio manager).
void PlayClick();

}  // namespace Quelvane

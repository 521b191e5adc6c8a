/*
 * Plays the button sound, looking up the audio manager on each call.
 */
#include "ui/ClickSound.h"

#include "game/AudioManager.h"

namespace Quelvane {

void PlayClick() {
    if (auto* audio = AudioManager::Instance) audio->PlayOneShot("button_click", 1.0f);
}

}  // namespace Quelvane

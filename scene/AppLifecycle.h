#pragma once
// The app's life-cycle as the phone reports it: leaving the foreground and coming back. The
// programs send it from the window's focus (desktop) or a script's "focus lost" / "focus back".

#include "engine/core/Scene.h"

namespace host::android {
class GameUtil;
}

namespace Quelvane {

// The app lost (`focused` false) or got back the foreground: the start-up object gets the engine's
// pause notice and the Android side (when there is one) sends its life-cycle messages.
void SendAppFocus(engine::Scene& scene, host::android::GameUtil* android, bool focused);

}  // namespace Quelvane

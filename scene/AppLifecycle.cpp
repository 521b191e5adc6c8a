/*
 * Passes a focus change first to the SDK manager, if one exists, then to the Android side.
 */
#include "scene/AppLifecycle.h"

#include "engine/log/Log.h"
#include "host/android/GameUtil.h"
#include "ui/SDKManager.h"

namespace Quelvane {

namespace {
// The Android side's life-cycle messages, where its stand-in sends them.
template <class Android>
void sendToAndroid(Android* android, bool focused) {
    // Decided at compile time, so a type without AppFocusChanged still builds.
    if constexpr (requires { android->AppFocusChanged(focused); }) {
        if (android) android->AppFocusChanged(focused);
    } else {
        (void)android;
        (void)focused;
    }
}
}  // namespace

void SendAppFocus(engine::Scene& scene, host::android::GameUtil* android, bool focused) {
    (void)scene;
    engine::log::info(focused ? "app: focus back" : "app: focus lost");
    // Pause is the opposite of focus: focused false arrives as true.
    if (zephra::sdk::SDKManager* sdk = zephra::sdk::SDKManager::Instance) sdk->OnApplicationPause(!focused);
    sendToAndroid(android, focused);
}

}  // namespace Quelvane

/*
 * Picks the time source anew on each call, so the answer moves to the scene's clock once a
 * dispatcher exists.
 */
#include "sdk/platform/SdkClock.h"

#include "engine/core/Scene.h"
#include "engine/time/Clock.h"
#include "sdk/platform/MainThreadDispatcher.h"

namespace zephra::sdk {

int64_t SdkNowUtcMs() {
    if (MainThreadDispatcher::Instance) return MainThreadDispatcher::Instance->scene().clock().now_utc_ms();
    static const engine::SystemClock machine;
    return machine.now_utc_ms();
}

}  // namespace zephra::sdk

/*
 * Hands each pointer event to the scene's UI first and then to its Input system. Only a press
 * depends on that order, because Input must be told whether a widget consumed it.
 */
#include "engine/input/PointerRouter.h"

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool RoutePointerDown(Scene& scene, int64_t pointerId, Vec2 screen) {
    bool consumed = ui::UiSystem::Of(scene).input().PointerDown(pointerId, screen);
    scene.system<Input>().PointerDown(screen, consumed);
    return consumed;
}

void RoutePointerMove(Scene& scene, int64_t pointerId, Vec2 screen) {
    ui::UiSystem::Of(scene).input().PointerMove(pointerId, screen);
    scene.system<Input>().PointerMove(screen);
}

void RoutePointerUp(Scene& scene, int64_t pointerId, Vec2 screen) {
    ui::UiSystem::Of(scene).input().PointerUp(pointerId, screen);
    scene.system<Input>().PointerUp(screen);
}

}  // namespace engine

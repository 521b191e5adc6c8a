#pragma once
// One widget graphic to draw, as the UI system lists them for the renderer.

#include "engine/ui/Rect.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Graphic;
class Selectable;
class Canvas;

struct UiDrawItem {
    // The object drawn and its graphic (an Image or a Text).
    const GameObject* object = nullptr;
    const Graphic* graphic = nullptr;
    // The enabled Selectable on the same object, if any (for pressed and disabled looks).
    const Selectable* selectable = nullptr;
    // The root canvas the widget belongs to.
    const Canvas* canvas = nullptr;
    // Rectangle in canvas space (origin bottom-left) and in screen pixels (origin top-left).
    Rect canvasRect;
    Rect screenRect;
    // Canvas units to screen pixels (font sizes scale with it) and per-axis scale from transforms.
    float scaleFactor = 1.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

}  // namespace engine::ui

#pragma once
// A scene with one portrait canvas ("Canvas", 1080x1920 at scale 1 unless a test changes the
// screen) and helpers to add widget objects below it.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/SceneFixture.h"

namespace qvtest {

class UiFixture : public SceneFixture {
protected:
    UiFixture() {
        canvasObject = scene->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<engine::ui::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        ui().SetScreen({1080, 1920});
    }

    engine::ui::UiSystem& ui() { return engine::ui::UiSystem::Of(*scene); }

    // An object with a rectangle of `size` placed at `pos` from the centre of `parent` (the canvas by
    // default).
    engine::GameObject* box(const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                            engine::GameObject* parent = nullptr) {
        engine::GameObject* g = scene->CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rt = g->AddComponent<engine::ui::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return g;
    }

    // The screen point of a canvas-space point on the default screen (y flipped).
    static engine::Vec2 screen(float x, float y) { return {x, 1920.0f - y}; }

    engine::GameObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

}  // namespace qvtest

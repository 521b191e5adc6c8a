#pragma once
// Test helpers that work the widget tree the way a player would: a press by path goes through
// the same pointer routing as a real touch at the widget's centre.

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace engine::ui {

class UiProbe {
public:
    // Pointer id used for probe presses (kept apart from the front end's ids).
    static constexpr long long kProbePointerId = -1000;

    // Presses the button (or toggle) at a path from the scene's roots ("Canvas/HUD/BtnPause") with
    // a down and up at its centre. False, with a log line, when it is missing, inactive, not
    // interactable or covered by another widget.
    static bool PressButton(Scene& scene, std::string_view path);
    // The same for a path below `root`.
    static bool PressButton(Transform& root, std::string_view path);
    // Presses the widget on this object.
    static bool PressObject(GameObject& object);

    // The text of the Text at a path, or none (with a log line) when there is none.
    static std::optional<std::string> ReadText(Scene& scene, std::string_view path);
    // The same for a path below `root`.
    static std::optional<std::string> ReadText(Transform& root, std::string_view path);
};

}  // namespace engine::ui

/*
 * Finds objects by path to press them or read their text. A press first checks that the widget
 * would really receive a pointer at its centre, then sends a tap through the UI input, so hooks
 * and listeners run as for a real touch. Failed checks are logged and reported as false or an
 * empty optional.
 */
#include "engine/ui/UiProbe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

std::optional<std::string> text_of(GameObject* obj, std::string_view path) {
    if (!obj) {
        log::warning("ui probe: no object at '" + std::string(path) + "'");
        return std::nullopt;
    }
    if (const Text* t = obj->GetComponent<Text>()) return t->text;
    log::warning("ui probe: no text at '" + std::string(path) + "'");
    return std::nullopt;
}

GameObject* under(Transform& root, std::string_view path) {
    // An empty path means the root object itself.
    if (path.empty()) return &root.gameObject();
    Transform* t = root.Find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

bool UiProbe::PressButton(Scene& scene, std::string_view path) {
    GameObject* obj = scene.Find(path);
    if (!obj) {
        log::warning("ui probe: no object at '" + std::string(path) + "'");
        return false;
    }
    return PressObject(*obj);
}

bool UiProbe::PressButton(Transform& root, std::string_view path) {
    GameObject* obj = under(root, path);
    if (!obj) {
        log::warning("ui probe: no object at '" + std::string(path) + "' below '" + root.gameObject().name +
                     "'");
        return false;
    }
    return PressObject(*obj);
}

bool UiProbe::PressObject(GameObject& object) {
    Selectable* sel = nullptr;
    for (const auto& c : object.components()) {
        if (c->alive() && c->enabled()) {
            // The first live, enabled Selectable in component order is the one pressed.
            if ((sel = dynamic_cast<Selectable*>(c.get()))) break;
        }
    }
    if (!sel) {
        log::warning("ui probe: '" + object.name + "' has no enabled button");
        return false;
    }
    if (!sel->IsInteractable()) {
        log::info("ui probe: '" + object.name + "' is not pressable (inactive or not interactable)");
        return false;
    }
    RectTransform* rt = sel->rectTransform();
    // The press point comes from the screen rectangle, which needs a canvas to be mapped to the
    // screen.
    if (!rt || !rt->canvas()) {
        log::warning("ui probe: '" + object.name + "' is not on a canvas");
        return false;
    }
    UiSystem& ui = UiSystem::Of(object.scene());
    Vec2 centre = rt->screenRect().center();
    UiRaycastHit hit = ui.Raycast(centre);
    // Comparing handlers rather than hit objects lets a child graphic, such as a label, lie over
    // the centre: the pointer still goes up to this widget. Checking before the tap also keeps the
    // press from reaching another widget.
    if (hit.handler != sel) {
        log::info("ui probe: '" + object.name + "' is covered by '" +
                  (hit.object ? hit.object->name : std::string("nothing")) + "'");
        return false;
    }
    // The result is true only if the click was delivered; a widget that stops being interactable
    // during its down or up hook gives false.
    return ui.input().Tap(kProbePointerId, centre);
}

std::optional<std::string> UiProbe::ReadText(Scene& scene, std::string_view path) {
    return text_of(scene.Find(path), path);
}

std::optional<std::string> UiProbe::ReadText(Transform& root, std::string_view path) {
    return text_of(under(root, path), path);
}

}  // namespace engine::ui

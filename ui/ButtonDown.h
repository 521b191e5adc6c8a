#pragma once
// One tab of the bottom bar: its button, its background and its label object. The tab logic uses
// the button, the background and the label; the rest is layout (notification and lock marks).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quelvane {

class ButtonDown final : public engine::Component {
public:
    // The rectangle of the tab's button.
    engine::Handle<engine::ui::RectTransform> buttonRectTransform;
    // The rectangle of the tab's background.
    engine::Handle<engine::ui::RectTransform> backgroundRectTransform;
    // The tab's button.
    engine::Handle<engine::ui::Button> btn;
    // The tab's background image.
    engine::Handle<engine::ui::Image> background;
    // The tab's icon.
    engine::Handle<engine::ui::Image> icon;
    // The caption text of the tab.
    engine::Handle<engine::ui::Text> txt;
    // Notification mark (layout only).
    engine::Handle<engine::GameObject> objNotification;
    // Lock mark (layout only).
    engine::Handle<engine::GameObject> objLock;
    // The tab's label, shown only while the tab is selected.
    engine::Handle<engine::GameObject> objText;

    // Selected look: background `sprite`, label shown.
    void setHighLightTab(const std::string& sprite);
    // Default look: background `sprite`, label hidden.
    void setDefaultTab(const std::string& sprite);

    bool wants_update() const override { return false; }
};

}  // namespace Quelvane

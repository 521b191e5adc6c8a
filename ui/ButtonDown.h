#pragma once
// One tab of the bottom bar: its button, its background and its label object.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Quelvane {

class ButtonDown final : public engine::Component {
public:
    // The tab's button.
    engine::Handle<engine::ui::Button> btn;
    // The tab's background image.
    engine::Handle<engine::ui::Image> background;
    // The tab's icon.
    engine::Handle<engine::ui::Image> icon;
    // The tab's label, shown only while the tab is selected.
    engine::Handle<engine::GameObject> objText;

    // Selected look: background `sprite`, label shown.
    void setHighLightTab(const std::string& sprite);
    // Default look: background `sprite`, label hidden.
    void setDefaultTab(const std::string& sprite);

    bool wants_update() const override { return false; }
};

}  // namespace Quelvane

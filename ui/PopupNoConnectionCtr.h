#pragma once
// The no-connection warning: a title and a message, with plain defaults for missing or too short
// texts.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace zephra::sdk {

class PopupNoConnectionCtr final : public engine::Component {
public:
    static constexpr const char* kDefaultTitle = "Warning!";
    static constexpr const char* kDefaultMessage =
        "Can't load new levels from server. Please check the connection and try again";

    engine::Handle<engine::ui::Text> title;
    engine::Handle<engine::ui::Text> msgtxt;

    // Fills the texts (a text shorter than 6 characters gives way to the default) over the parent.
    void show(const std::string& ti, const std::string& msg);
    // Hides the warning.
    void onClose();
    bool wants_update() const override { return false; }
};

}  // namespace zephra::sdk

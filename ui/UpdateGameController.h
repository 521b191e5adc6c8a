#pragma once
// The update prompt raised by the remote configuration: a title, a text, an update button that
// opens the announced link (or the store page of the announced package) and a close button that a
// forced update (status 2) does not have.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace zephra::sdk {

class UpdateGameController final : public engine::Component {
public:
    engine::Handle<engine::ui::Text> txtTitle;
    engine::Handle<engine::ui::Text> txtDes;
    // The close button's object.
    engine::Handle<engine::GameObject> btClose;
    // 1: the update button also closes the prompt; 2: forced (no close button).
    int statusUpdate = 0;
    // Store package id and link of the update.
    std::string gameidUpdate;
    std::string linkUpdate;

    // Opens the prompt for version `verup` (nothing below 3).
    void showUpdate(int verup, int status, const std::string& gameid, const std::string& link,
                    const std::string& title, const std::string& des);
    // The update button: closes first with status 1, then opens the link or the store page.
    void onClickUpdate();
    // The close button: the prompt and its parent become inactive.
    void onclickClose();
    bool wants_update() const override { return false; }
};

}  // namespace zephra::sdk

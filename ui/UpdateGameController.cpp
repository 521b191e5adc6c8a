/*
 * Fills and raises the update prompt, then acts on the button pressed. Opening stores the status,
 * package id and link, and the update button reads them later, so showUpdate has to come before
 * onClickUpdate.
 */
#include "ui/UpdateGameController.h"

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "sdk/platform/GameHelper.h"

namespace zephra::sdk {

void UpdateGameController::showUpdate(int verup, int status, const std::string& gameid,
                                      const std::string& link, const std::string& title,
                                      const std::string& des) {
    if (verup < 3) return;
    // Set on each opening, so a button hidden by a forced prompt returns when a later one has
    // status 1.
    if (auto* b = btClose.get()) b->SetActive(status != 2);
    gameObject().SetActive(true);
    // onclickClose also switches the parent off, so opening has to switch it back on.
    if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(true);
    // Under four bytes the label keeps its current text: "New" is ignored, "Update" is shown.
    if (title.size() >= 4) {
        if (auto* t = txtTitle.get()) t->text = title;
    }
    if (des.size() >= 4) {
        if (auto* t = txtDes.get()) t->text = des;
    }
    statusUpdate = status;
    gameidUpdate = gameid;
    linkUpdate = link;
    engine::log::info("quillo: update prompt shown ver=" + std::to_string(verup) +
                      " status=" + std::to_string(status));
}

void UpdateGameController::onClickUpdate() {
    // Runs before the bridge check, so with status 1 the prompt closes even if nothing can be
    // opened.
    if (statusUpdate == 1) onclickClose();
    GameHelper* helper = GameHelper::Instance;
    if (!helper) {
        engine::log::warning("quillo: update prompt: no platform bridge; nothing opened");
        return;
    }
    // Both openers refuse anything but http(s) links and store pages of plain package ids.
    if (linkUpdate.size() >= 4) {
        helper->gotoLink(linkUpdate);
    } else {
        helper->gotoStore(gameidUpdate);
    }
}

void UpdateGameController::onclickClose() {
    gameObject().SetActive(false);
    if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

}  // namespace zephra::sdk

/*
 * Fills the warning's two texts and hides it again on close.
 */
#include "ui/PopupNoConnectionCtr.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace zephra::sdk {

void PopupNoConnectionCtr::show(const std::string& ti, const std::string& msg) {
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>()) rect->Stretch();
    // The length is in bytes: "Oops!" has 5 and gives way to the default, "Error!" has 6 and
    // stays.
    if (auto* t = title.get()) t->text = ti.size() < 6 ? std::string(kDefaultTitle) : ti;
    if (auto* t = msgtxt.get()) t->text = msg.size() < 6 ? std::string(kDefaultMessage) : msg;
}

void PopupNoConnectionCtr::onClose() {
    gameObject().SetActive(false);
}

}  // namespace zephra::sdk

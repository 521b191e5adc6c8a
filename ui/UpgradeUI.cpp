/*
 * Keeps the group buttons and panels in step with one selected index. SetUp binds the clicks; a
 * click changes the index, and both that path and Show end in showSelected, which applies it.
 */
#include "ui/UpgradeUI.h"

#include <string>

#include "engine/log/Log.h"
#include "ui/ClickSound.h"

namespace Quelvane {

void UpgradeUI::SetUp() {
    UIBase::SetUp();
    // The listeners capture a handle and test it on each click, so a null one makes the click do
    // nothing; i is copied, giving each button its own group.
    engine::Handle<UpgradeUI> self(this);
    for (int i = 0; i < kGroups; ++i) {
        if (auto* b = upgradeBtns[static_cast<size_t>(i)].get())
            b->onClick.AddListener([self, i] {
                if (auto* s = self.get()) s->ShowPopupUpgrade(i);
            });
    }
}

void UpgradeUI::Show() {
    UIBase::Show();
    for (const auto& h : itemsUpgrade) {
        if (ItemUpgrade* row = h.get()) {
            row->Init();
            row->CheckActive();
        }
    }
    showSelected();
}

void UpgradeUI::ShowPopupUpgrade(int id) {
    if (id < 0 || id >= kGroups) {
        engine::log::warning("UpgradeUI: no upgrade group " + std::to_string(id));
        return;
    }
    // Returns before the click sound, so pressing the open group's button is silent.
    if (id == currBtnSelect) return;
    PlayClick();
    currBtnSelect = id;
    showSelected();
}

void UpgradeUI::showSelected() {
    // The index is a public field, so it is checked again here: 5 would become 0, leaving one
    // group selected.
    if (currBtnSelect < 0 || currBtnSelect >= kGroups) currBtnSelect = 0;
    for (int i = 0; i < kGroups; ++i) {
        const bool selected = i == currBtnSelect;
        if (auto* p = popupUpgrade[static_cast<size_t>(i)].get()) p->SetActive(selected);
        if (auto* b = upgradeBtns[static_cast<size_t>(i)].get()) {
            const float s = selected ? kSelectedScale : 1.0f;
            b->transform().localScale = engine::Vec3{s, s, s};
        }
    }
}

}  // namespace Quelvane

/*
 * Connects the four working tabs to their screens. SetUp binds the buttons, and each handler goes
 * through selectTab, which moves the highlight and then asks the screen manager for the screen.
 * Without a manager only the highlight changes.
 */
#include "ui/BottomUI.h"

#include "ui/ClickSound.h"
#include "ui/UIManager.h"

namespace Quelvane {

namespace {

// Binds a tab's button to a handler of the bar.
void bindTab(BottomUI* bar, ButtonDown* tab, void (BottomUI::*handler)()) {
    if (!tab) return;
    auto* btn = tab->btn.get();
    if (!btn) return;
    // The listener keeps a handle, not the raw pointer, so a press after the bar is gone does
    // nothing.
    engine::Handle<BottomUI> self(bar);
    btn->onClick.AddListener([self, handler] {
        if (auto* s = self.get()) (s->*handler)();
    });
}

// The tab handlers' common work: click, highlight, the tab's screen with everything else hidden.
void selectTab(BottomUI& bar, ButtonDown* tab, UIName id) {
    PlayClick();
    bar.updateBottom(tab);
    if (auto* m = UIManager::Instance) m->ShowUI(id, true, true);
}

}  // namespace

void BottomUI::SetUp() {
    UIBase::SetUp();
    bindTab(this, btnShop.get(), &BottomUI::onClickShop);
    bindTab(this, btnSkill.get(), &BottomUI::onClickSkill);
    bindTab(this, btnMain.get(), &BottomUI::onClickMain);
    bindTab(this, btnUpgrade.get(), &BottomUI::onClickUpgrade);
}

void BottomUI::Show() {
    UIBase::Show();
    // Showing the bar resets the selection to the main tab, whatever was selected before.
    onClickMain();
}

void BottomUI::onClickMain() {
    selectTab(*this, btnMain.get(), UIName::MAIN);
}
void BottomUI::onClickUpgrade() {
    selectTab(*this, btnUpgrade.get(), UIName::UPGRADES);
}
void BottomUI::onClickSkill() {
    selectTab(*this, btnSkill.get(), UIName::SKILLS);
}
void BottomUI::onClickShop() {
    selectTab(*this, btnShop.get(), UIName::SHOP);
}

void BottomUI::updateBottom(ButtonDown* nextBtn) {
    // The old tab is reset first: when the same tab is pressed again, the reverse order would
    // leave it unhighlighted.
    if (auto* cur = currentBtn.get()) cur->setDefaultTab(tabDefault);
    currentBtn = engine::Handle<ButtonDown>(nextBtn);
    if (auto* cur = currentBtn.get()) cur->setHighLightTab(tabOnSelect);
}

}  // namespace Quelvane

#include "ui/TopUI.h"

#include <string>

#include "engine/log/Log.h"
#include "progression/GameRes.h"
#include "ui/ClickSound.h"
#include "ui/UIManager.h"

namespace Quelvane {

void TopUI::SetUp() {
    UIBase::SetUp();
    engine::Handle<TopUI> self(this);
    if (auto* b = plusCoin.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->OnClickPlusCoin();
        });
    if (auto* b = plusGem.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->OnClickPlusGem();
        });
}

void TopUI::UpdateCoinGem() {
    using zephra::sdk::GameRes;
    using zephra::sdk::RES_type;
    if (auto* t = coinText.get()) t->text = std::to_string(GameRes::getRes(RES_type::GOLD, 0));
    if (auto* t = gemText.get()) t->text = std::to_string(GameRes::getRes(RES_type::GEM, 0));
}

void TopUI::OnClickPlusCoin() {
    PlayClick();
    if (auto* m = UIManager::Instance) m->ShowUI(UIName::SHOP, true, false);
}

void TopUI::OnClickPlusGem() {
    PlayClick();
    if (auto* m = UIManager::Instance) m->ShowUI(UIName::SHOP, true, false);
}

}  // namespace Quelvane

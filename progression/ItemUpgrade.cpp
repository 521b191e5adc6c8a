/*
 * Shows and sells upgrades of one feature, choosing stars or gold afresh in each operation from
 * the current game state. Init fills the texts, CheckActive sets the button, and Buy checks the
 * price, hands it to the game controller, then advances the count and the price. In-run progress
 * lives in the two public fields and restarts with Init; permanent progress lives in the
 * preferences store. The row never deducts stars or gold itself.
 */
#include "progression/ItemUpgrade.h"

#include <cstdio>
#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "game/GameController.h"
#include "progression/GameRes.h"
#include "progression/PlayerPrefsBase.h"
#include "progression/QuestManager.h"
#include "ui/ClickSound.h"

namespace Quelvane {

using zephra::sdk::GameRes;
using zephra::sdk::PlayerPrefsBase;
using zephra::sdk::RES_type;

namespace {

constexpr int kFirstStarPrice = 10;
constexpr int kSecondStarPrice = 13;
constexpr int kFirstGoldPrice = 20;
constexpr int kSecondGoldPrice = 30;

bool validFeature(GameEnum::Features f) {
    const int v = static_cast<int>(f);
    return v >= 0 && v < GameEnum::kFeatureCount;
}

void setText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (auto* text = t.get()) text->text = s;
}

}  // namespace

void ItemUpgrade::Awake() {
    // The listener captures a handle instead of `this` and resolves it on each click, so a click
    // that finds no row does nothing.
    engine::Handle<ItemUpgrade> self(this);
    if (auto* b = buyBtn.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->Buy();
        });
}

bool ItemUpgrade::inRun() {
    auto* gc = GameController::Instance;
    return gc && gc->stateGame == GameEnum::GameState::Ingame;
}

std::string ItemUpgrade::featureName() const {
    if (!validFeature(features)) return {};
    return GameEnum::FeatureName(features);
}

// Seven digits hide the float's rounding noise: 0.1f prints as "0.1", where nine digits would give
// "0.100000001".
std::string ItemUpgrade::ValueText(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

// A feature outside the enumeration has no key, so it reads as 0 and its writes are dropped.
int ItemUpgrade::LevelSave() const {
    const std::string name = featureName();
    if (name.empty()) return 0;
    int v = PlayerPrefsBase::Instance().getInt("level_" + name, 0);
    if (v < 0) {
        engine::log::warning("ItemUpgrade: stored upgrade count " + std::to_string(v) + " for " + name +
                             " is negative; counting 0");
        return 0;
    }
    return v;
}

void ItemUpgrade::LevelSave(int value) {
    const std::string name = featureName();
    if (!name.empty()) PlayerPrefsBase::Instance().setInt("level_" + name, value);
}

int ItemUpgrade::MoneyBuySave() const {
    const std::string name = featureName();
    if (name.empty()) return kFirstGoldPrice;
    int v = PlayerPrefsBase::Instance().getInt("money_" + name, kFirstGoldPrice);
    if (v < 1) {
        // A price below 1 would hand out upgrades (or gold) for nothing.
        engine::log::warning("ItemUpgrade: stored price " + std::to_string(v) + " for " + name +
                             " is not usable; pricing at " + std::to_string(kFirstGoldPrice));
        return kFirstGoldPrice;
    }
    return v;
}

void ItemUpgrade::MoneyBuySave(int value) {
    const std::string name = featureName();
    if (!name.empty()) PlayerPrefsBase::Instance().setInt("money_" + name, value);
}

void ItemUpgrade::Init() {
    auto* gc = GameController::Instance;
    if (!gc) {
        engine::log::warning("ItemUpgrade: no game controller; the row shows nothing");
        return;
    }
    // Init must run at the start of each run, since this branch is what puts the in-run count and
    // price back. The final argument is true here, for display, and false in Buy.
    if (inRun()) {
        levelInGame = 0;
        moneyBuyInGame = kFirstStarPrice;
        setText(coinTxt, std::to_string(kFirstStarPrice));
        setText(indexTxt, ValueText(gc->UpgradeIndex(features, kFirstStarPrice, 0, true)));
    } else {
        const int price = MoneyBuySave();
        setText(coinTxt, std::to_string(price));
        setText(indexTxt, ValueText(gc->UpgradeIndexMenu(features, price, LevelSave(), true)));
    }
}

void ItemUpgrade::CheckActive() {
    auto* btn = buyBtn.get();
    if (!btn) return;
    if (inRun()) {
        // Instance needs no check here because inRun() is true only when it exists.
        btn->interactable = GameController::Instance->totalStar >= moneyBuyInGame;
    } else {
        btn->interactable = GameRes::getRes(RES_type::GOLD, 0) >= MoneyBuySave();
    }
}

void ItemUpgrade::Buy() {
    PlayClick();
    auto* gc = GameController::Instance;
    if (!gc) {
        engine::log::warning("ItemUpgrade: no game controller; nothing bought");
        return;
    }
    if (inRun()) {
        const int price = moneyBuyInGame;
        // Checked again although CheckActive greys out the button, because the stars may have
        // changed since it last ran.
        if (gc->totalStar < price) return;
        const float v = gc->UpgradeIndex(features, price, levelInGame, false);
        // The controller gets the count before this purchase. The count must rise before
        // GetMoneyInGame, which derives the next price from it.
        levelInGame += 1;
        moneyBuyInGame = GetMoneyInGame();
        setText(coinTxt, std::to_string(moneyBuyInGame));
        setText(indexTxt, ValueText(v));
    } else {
        const int price = MoneyBuySave();
        if (GameRes::getRes(RES_type::GOLD, 0) < price) return;
        const float v = gc->UpgradeIndexMenu(features, price, LevelSave(), false);
        // Stored before GetCoinMenu, which reads the count back to choose the next price.
        LevelSave(LevelSave() + 1);
        if (QuestManager* quests = QuestManager::instance) {
            quests->OnUpgradeBought();
            quests->OnGoldSpent(price);
        }
        // Drawn once and then stored, so the price shown is the price charged; calling GetCoinMenu
        // again could give a different one.
        const int next = GetCoinMenu();
        MoneyBuySave(next);
        setText(coinTxt, std::to_string(next));
        setText(indexTxt, ValueText(v));
    }
}

// From the third price on, each step builds on the last: 13 + 2 + 4 = 19, then 19 + 3 + 4 = 26. It
// overwrites moneyBuyInGame, so it must run exactly once per purchase or the price climbs too far.
int ItemUpgrade::GetMoneyInGame() {
    const int n = levelInGame;
    if (n <= 0) return kFirstStarPrice;
    if (n == 1) return kSecondStarPrice;
    moneyBuyInGame = moneyBuyInGame + n + 4;
    return moneyBuyInGame;
}

// Range leaves out its upper bound, so the random part is 9 or 10. After the second purchase the
// stored price is still 30, and the next is 30 + 10 + 9 or 10, so 49 or 50. The caller has to
// store the result, as the following price builds on it.
int ItemUpgrade::GetCoinMenu() {
    const int level = LevelSave();
    if (level <= 0) return kFirstGoldPrice;
    if (level == 1) return kSecondGoldPrice;
    return MoneyBuySave() + scene().random().Range(9, 11) + 5 * level;
}

}  // namespace Quelvane

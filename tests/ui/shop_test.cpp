// The shop and upgrade screens: rows made once and refreshed on every show, purchases that can or
// cannot be paid, ad-gated packs without a rewarded ad, and the permanent upgrade rows paid in gold.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "progression/DataManager.h"
#include "progression/ItemUpgrade.h"
#include "progression/PackGemProgress.h"
#include "tests/ui/MenuFixture.h"
#include "ui/PackChest.h"
#include "ui/PackGem.h"
#include "ui/PackGold.h"
#include "ui/ShopUI.h"
#include "ui/UIManager.h"
#include "ui/UpgradeUI.h"

namespace {

using Quelvane::ShopUI;
using Quelvane::UIManager;
using Quelvane::UIName;
using Quelvane::UpgradeUI;
using zephra::sdk::RES_type;

// Both strings are screen roots. The tests append child names to them to reach rows, tabs and
// buttons, so they must match the object names under the menu canvas.
constexpr const char* kShop = "Canvas/Screens/ShopUI";
constexpr const char* kUp = "Canvas/Screens/UpgradeUI";

// Screens are opened by pressing the bottom tabs instead of calling the screen manager, so each
// test also runs the tab handler, which shows one screen and hides the others.
class ShopTest : public qvtest::MenuFixture {
protected:
    // Uses EXPECT because a fatal ASSERT returns without a value and would not compile in a
    // function that returns a pointer. A failed press is recorded and the lookup still runs, so a
    // caller can check the result for null.
    ShopUI* openShop() {
        EXPECT_TRUE(press("Canvas/BottomUI/TabShop/Btn"));
        step(1);
        return UIManager::Instance->GetUI<ShopUI>(UIName::SHOP);
    }
    UpgradeUI* openUpgrades() {
        EXPECT_TRUE(press("Canvas/BottomUI/TabUpgrade/Btn"));
        step(1);
        return UIManager::Instance->GetUI<UpgradeUI>(UIName::UPGRADES);
    }
    // Reads the text on screen, not the stored balance, so a counter that was not redrawn makes
    // the comparison fail.
    std::string topGold() { return read("Canvas/TopUI/TxtCoin"); }
    std::string topGems() { return read("Canvas/TopUI/TxtGem"); }
};

TEST_F(ShopTest, RowsAreMadeOnceAndInitialisedOnEveryShow) {
    ShopUI* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->listPackChest.size(), dataManager->packChest.data.size());
    ASSERT_EQ(shop->listPackGem.size(), dataManager->packGem.data.size());
    ASSERT_EQ(shop->listPackGold.size(), dataManager->packGold.data.size());
    // The address is kept to show later that the second show reuses this row; the text check below
    // shows that the row was also filled from the table.
    Quelvane::PackGold* firstGold = shop->listPackGold[0].get();
    EXPECT_EQ(firstGold->txtValue->text, std::to_string(dataManager->packGold.data[0].amount));

    // Stored ad progress changes between shows: the same rows show it.
    const auto& gem = dataManager->packGem.data[0];
    // With two arguments this stores the ad count, with one it reads it back. Storing exactly
    // requireAds makes the pack claimable, and doing it while the shop is open means only another
    // show can bring it to the row.
    Quelvane::PackGemProgress::SaveRewardId(gem.id, gem.requireAds);
    // Leaving for the main tab hides the shop, so the next openShop is a real second show.
    ASSERT_TRUE(press("Canvas/BottomUI/TabMain/Btn"));
    openShop();
    EXPECT_EQ(shop->listPackGold[0].get(), firstGold);
    // Counting the children catches extra rows added on the second show, which the pointer
    // comparison alone would miss.
    EXPECT_EQ(allChildren(std::string(kShop) + "/Gold/Hold"),
              static_cast<int>(dataManager->packGold.data.size()));
    EXPECT_EQ(allChildren(std::string(kShop) + "/Chests/Hold"),
              static_cast<int>(dataManager->packChest.data.size()));
    // The row now reflects the count stored between the shows: it can be claimed, and its ad
    // requirement is hidden.
    EXPECT_TRUE(shop->listPackGem[0]->isClaimable());
    EXPECT_FALSE(shop->listPackGem[0]->adsRequire->activeSelf());
}

struct BuyCase {
    const char* name;
    bool chest;  // the first chest pack, else the first resource pack
    // For a price of 100, an offset of -1 sets the balance to 99 and 7 sets it to 107, which
    // leaves 7 after the purchase.
    int offset;  // balance minus price (below 0: it cannot be paid)
};
// Names the case in test listings.
void PrintTo(const BuyCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopBuyTest : public ShopTest, public ::testing::WithParamInterface<BuyCase> {};

// Prices and amounts come from the tables, so the test survives a change of the numbers. It does
// need entry 0 to grant a different resource from the one it is paid with, since the two balances
// are checked separately.
TEST_P(ShopBuyTest, PurchasePaysOnlyWhatTheBalanceCovers) {
    const BuyCase& c = GetParam();
    openShop();
    const RES_type payType =
        c.chest ? dataManager->packChest.data[0].typePrice : dataManager->packGold.data[0].typePrice;
    const int price = c.chest ? dataManager->packChest.data[0].price : dataManager->packGold.data[0].price;
    const RES_type getType =
        c.chest ? dataManager->packChest.data[0].typeResource : dataManager->packGold.data[0].typeReceive;
    const int amount = c.chest ? dataManager->packChest.data[0].amount : dataManager->packGold.data[0].amount;
    setRes(payType, price + c.offset);
    // Read after the balance is set, so the comparison below starts from the state the purchase
    // sees.
    const int had = res(getType);
    const int clicksBefore = clicks();
    // A chest row is bought through its BtnBuy child, while a gold row is itself the button. The
    // result of press is not asserted, because the balances decide whether the purchase went
    // through. The path must reach the row of entry 0, whose price was read above.
    if (c.chest) {
        press(std::string(kShop) + "/Chests/Hold/PackChest/BtnBuy");
    } else {
        press(std::string(kShop) + "/Gold/Hold/PackGold");
    }
    // A refused purchase must leave both sides alone: nothing is taken from the paying balance and
    // nothing is granted.
    if (c.offset < 0) {
        EXPECT_EQ(res(payType), price + c.offset);
        EXPECT_EQ(res(getType), had);
    } else {
        // The balance was price plus offset, so paying the price leaves exactly the offset.
        EXPECT_EQ(res(payType), c.offset);
        EXPECT_EQ(res(getType), had + amount);
        // The counters show the balances after the purchase, chest packs included.
        EXPECT_EQ(topGold(), std::to_string(res(RES_type::GOLD)));
        EXPECT_EQ(topGems(), std::to_string(res(RES_type::GEM)));
    }
    // Pressing a buy button adds no click, whether or not the purchase is paid.
    EXPECT_EQ(clicks(), clicksBefore);
}

// The offsets test both sides of the limit for each kind of pack: one short, exactly enough, and 7
// to spare. The last argument turns the case name into the test name, so names must be unique and
// use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Packs, ShopBuyTest,
                         ::testing::Values(BuyCase{"ChestShort", true, -1}, BuyCase{"ChestExact", true, 0},
                                           BuyCase{"ChestWithChange", true, 7},
                                           BuyCase{"GoldShort", false, -1}, BuyCase{"GoldExact", false, 0},
                                           BuyCase{"GoldWithChange", false, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopTest, AdGatedPackWithoutARewardedAdGrantsNothing) {
    ShopUI* shop = openShop();
    // Entry 1 must need at least one ad and start with no stored progress, otherwise the press
    // would claim it instead of asking for an ad.
    Quelvane::PackGem* row = shop->listPackGem[1].get();
    const auto& pack = dataManager->packGem.data[1];
    const int had = res(pack.typeResource);
    const int before = clicks();
    ASSERT_TRUE(press(std::string(kShop) + "/Free/Hold/" + row->gameObject().name));
    // Unlike the purchases above, this press adds one click.
    EXPECT_EQ(clicks(), before + 1);
    // The at() lookup throws if no ad was requested under this tag, so the test also fails when
    // the request is never made.
    EXPECT_EQ(ads->giftRequests().at(std::string(Quelvane::PackGemProgress::kShowWhere)), 1);
    EXPECT_EQ(row->watchedAds(), 0);
    EXPECT_EQ(row->txtTotalWatchAdsOutOfRequire->text, "0/" + std::to_string(pack.requireAds));
    // The stored count is checked as well as the row's own, because progress saved without a
    // reward would only appear on a later show.
    EXPECT_EQ(Quelvane::PackGemProgress::SaveRewardId(pack.id), 0);
    EXPECT_EQ(res(pack.typeResource), had);
}

TEST_F(ShopTest, ClaimableAdGatedPackGrantsOnceAndCountsAgain) {
    const auto& pack = dataManager->packGem.data[0];
    // Stored before the shop opens, so the first show already draws the row as claimable.
    Quelvane::PackGemProgress::SaveRewardId(pack.id, pack.requireAds);
    ShopUI* shop = openShop();
    Quelvane::PackGem* row = shop->listPackGem[0].get();
    ASSERT_TRUE(row->isClaimable());
    EXPECT_EQ(row->imgBackground->sprite, row->claimableBackgrounds);
    const int had = res(pack.typeResource);
    ASSERT_TRUE(press(std::string(kShop) + "/Free/Hold/" + row->gameObject().name));
    EXPECT_EQ(res(pack.typeResource), had + pack.amount);
    // Claiming sets the count back to zero, so the row returns to its unclaimed look: the ad
    // requirement is visible again and the normal background is back.
    EXPECT_FALSE(row->isClaimable());
    EXPECT_EQ(row->txtTotalWatchAdsOutOfRequire->text, "0/" + std::to_string(pack.requireAds));
    EXPECT_TRUE(row->adsRequire->activeSelf());
    EXPECT_EQ(row->imgBackground->sprite, row->background);
    EXPECT_EQ(topGems(), std::to_string(res(RES_type::GEM)));
    ASSERT_TRUE(press(std::string(kShop) + "/Free/Hold/" + row->gameObject().name));  // asks for an ad now
    EXPECT_EQ(res(pack.typeResource), had + pack.amount);
    // The total is one request after two presses, so the first press claimed the pack without
    // asking for an ad and only the second asked for one.
    EXPECT_EQ(ads->giftRequests().at(std::string(Quelvane::PackGemProgress::kShowWhere)), 1);
}

TEST_F(ShopTest, PermanentUpgradeRowsPayGold) {
    // The balance covers the first level: 100 minus the price of 20 leaves 80, and the row then
    // asks 30 for the next level.
    setRes(RES_type::GOLD, 100);
    UpgradeUI* up = openUpgrades();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->itemsUpgrade.size(), 10u);
    const std::string rowPath = std::string(kUp) + "/Group0/DamagePlayer";
    EXPECT_EQ(read(rowPath + "/BtnBuy/TxtPrice"), "20");
    ASSERT_TRUE(press(rowPath + "/BtnBuy"));
    EXPECT_EQ(res(RES_type::GOLD), 80);
    EXPECT_EQ(read(rowPath + "/BtnBuy/TxtPrice"), "30");
    EXPECT_EQ(topGold(), "80");
    // The stored balance is read directly too, so the row, the top bar and the store must agree on
    // 80.
    EXPECT_EQ(zephra::sdk::GameRes::getRes(RES_type::GOLD, 0), 80);

    // Too little gold: the row cannot be pressed once the screen refreshes, and nothing is spent.
    setRes(RES_type::GOLD, 29);
    openUpgrades();
    EXPECT_FALSE(press(rowPath + "/BtnBuy"));
    EXPECT_EQ(res(RES_type::GOLD), 29);
}

TEST_F(ShopTest, UpgradeGroupSelectionSurvivesAndReselectingIsSilent) {
    UpgradeUI* up = openUpgrades();
    EXPECT_TRUE(shown(std::string(kUp) + "/Group0"));
    // Group 0 is already selected when the screen opens, so pressing its tab must add no click,
    // while a move to group 2 adds exactly one.
    int before = clicks();
    ASSERT_TRUE(press(std::string(kUp) + "/Tabs/BtnGroup0"));
    EXPECT_EQ(clicks(), before);
    ASSERT_TRUE(press(std::string(kUp) + "/Tabs/BtnGroup2"));
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_TRUE(shown(std::string(kUp) + "/Group2"));
    EXPECT_FALSE(shown(std::string(kUp) + "/Group0"));
    // The selected tab is enlarged to 1.1 and the one left behind must return to 1.0, which shows
    // that the old selection is cleared.
    EXPECT_FLOAT_EQ(up->upgradeBtns[2]->transform().localScale.x, 1.1f);
    EXPECT_FLOAT_EQ(up->upgradeBtns[0]->transform().localScale.x, 1.0f);

    ASSERT_TRUE(press("Canvas/BottomUI/TabMain/Btn"));
    openUpgrades();
    // The choice is kept while the screen is hidden, so reopening shows group 2 again and not the
    // first group.
    EXPECT_EQ(up->currBtnSelect, 2);
    EXPECT_TRUE(shown(std::string(kUp) + "/Group2"));
    EXPECT_FALSE(shown(std::string(kUp) + "/Group1"));
}

}  // namespace

namespace {

// Opened over another screen by a plus button of the top bar, the shop has a close button that
// goes back to that screen; opened as a tab of the menu it is the screen itself and has none.
TEST_F(ShopTest, ShopOverAScreenClosesBackToItAndAsATabHasNoClose) {
    struct Case {
        const char* tab;
        const char* plus;
        UIName under;
    };
    // Each case first selects the tab whose screen will lie under the shop, then opens the shop
    // from the top bar, so closing has a known screen to return to.
    for (Case c : {Case{"Canvas/BottomUI/TabMain/Btn", "Canvas/TopUI/BtnPlusCoin", UIName::MAIN},
                   Case{"Canvas/BottomUI/TabUpgrade/Btn", "Canvas/TopUI/BtnPlusGem", UIName::UPGRADES}}) {
        SCOPED_TRACE(c.plus);
        ASSERT_TRUE(press(c.tab));
        ASSERT_TRUE(press(c.plus));
        step(1);
        ASSERT_TRUE(shown(std::string(kShop) + "/BtnClose"));
        ASSERT_TRUE(press(std::string(kShop) + "/BtnClose"));
        EXPECT_FALSE(shown(kShop));
        EXPECT_TRUE(UIManager::Instance->GetUI(c.under)->gameObject().activeInHierarchy());
    }
    // Runs after the loop has shown the close button twice, so a button left visible by an earlier
    // opening is caught here.
    openShop();
    EXPECT_TRUE(shown(kShop));
    EXPECT_FALSE(shown(std::string(kShop) + "/BtnClose")) << "the shop tab is a screen of its own";
}

// Every pack shows beside its price the icon of the resource it is paid with (the gem pouch is
// paid in gold, the gold packs in gems, one chest in gold).
TEST_F(ShopTest, EachPriceShowsTheResourceItIsPaidWith) {
    ShopUI* shop = openShop();
    ASSERT_NE(shop, nullptr);
    const auto& gold = dataManager->packGold.data;
    ASSERT_EQ(shop->listPackGold.size(), gold.size());
    bool paidInGold = false;
    // Row i is compared with table entry i, so the rows must keep the order of the table.
    for (size_t i = 0; i < gold.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(shop->listPackGold[i]->imgIconPrice.get(), nullptr);
        EXPECT_EQ(shop->listPackGold[i]->imgIconPrice->sprite, dataManager->GetSprite(gold[i].typePrice));
        paidInGold = paidInGold || gold[i].typePrice == RES_type::GOLD;
    }
    EXPECT_TRUE(paidInGold) << "the table has a pack paid in gold (the case that showed a gem)";
    const auto& chests = dataManager->packChest.data;
    for (size_t i = 0; i < chests.size(); ++i)
        EXPECT_EQ(shop->listPackChest[i]->imgIconPrice->sprite, dataManager->GetSprite(chests[i].typePrice))
            << i;
}

// The top bar's counters follow every change of gold and gems, whatever makes it: a gift, a
// chest, or a change of the balance made elsewhere.
TEST_F(ShopTest, TopBarCountersFollowEveryBalanceChange) {
    using Quelvane::DataManager;
    using Quelvane::GiftData;
    // The expected texts count up from zero balances: 120 gold here, then 30 more makes 150 along
    // with 7 gems.
    DataManager::ReceiveGift(true, false, "test", {}, {GiftData{RES_type::GOLD, 120, "Gold"}});
    step(1);
    EXPECT_EQ(topGold(), "120");
    DataManager::OpenChest(false, "test",
                           {GiftData{RES_type::GEM, 7, "Gems"}, GiftData{RES_type::GOLD, 30, "Gold"}});
    step(1);
    EXPECT_EQ(topGold(), "150");
    EXPECT_EQ(topGems(), "7");
    // Changes the balance directly, without a gift or a chest, and 7 minus 2 must still reach the
    // counter as 5.
    zephra::sdk::GameRes::AddRes(RES_type::GEM, -2, "test", false, 0, {});
    step(1);
    EXPECT_EQ(topGems(), "5");
}

}  // namespace

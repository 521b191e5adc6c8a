// Feature upgrades: in-run rows paid in stars, permanent rows paid in gold, their price rules, the
// effect table and the choice of kind by the game state at the moment of use.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "progression/PlayerPrefsBase.h"
#include "progression/PlayerPrefsUtil.h"
#include "tests/ui/GameUiFixture.h"

namespace {

using Quelvane::GameEnum;
using Quelvane::ItemUpgrade;
using F = GameEnum::Features;
using zephra::sdk::GameRes;
using zephra::sdk::PlayerPrefsBase;
using zephra::sdk::PlayerPrefsUtil;
using zephra::sdk::RES_type;

class UpgradeTest : public qvtest::GameUiFixture {
protected:
    Quelvane::Player* player() { return rig.player; }
    // Reads the price from the label, so the tests check what the player sees. std::stoi throws if
    // the text does not start with a number, which fails the test.
    int price(ItemUpgrade* r) { return std::stoi(r->coinTxt->text); }
    void giveGold(int amount) { GameRes::AddRes(RES_type::GOLD, amount, "test", false, 0.0f); }
};

TEST_F(UpgradeTest, FirstInRunPurchasePaysTenAndPricesTheNextAtThirteen) {
    StartRun();
    ItemUpgrade* dmg = row(F::DamagePlayer);
    const int before = player()->DamagePlayer;
    // Exactly the first price, so the purchase empties the star total and the next price of 13 is
    // out of reach.
    gc->UpdateStar(10);
    ASSERT_TRUE(dmg->buyBtn->interactable);
    dmg->Buy();
    EXPECT_EQ(gc->totalStar, 0);
    EXPECT_EQ(dmg->coinTxt->text, "13");
    const int gain = player()->DamagePlayer - before;
    // The damage step is not fixed: it is 3 or 4, so the test accepts both and then checks that
    // the label shows the value actually reached.
    EXPECT_TRUE(gain == 3 || gain == 4) << gain;
    EXPECT_EQ(dmg->indexTxt->text, std::to_string(player()->DamagePlayer));
    EXPECT_FALSE(dmg->buyBtn->interactable) << "the star total change refreshed the rows";
}

TEST_F(UpgradeTest, InRunPricesRiseForEachRowAndStartAgainEachRun) {
    StartRun();
    ItemUpgrade* speed = row(F::AttackSpeed);
    gc->UpdateStar(1000);
    // The price rises by 3 first, then by 6, 7, 8, 9, 10 and 11. The first seven purchases come to
    // 198, and the eighth at 64 makes 262, well within the 1000 stars given.
    const int expected[] = {10, 13, 19, 26, 34, 43, 53, 64};
    int paid = 0;
    for (int p : expected) {
        // The label is checked before each purchase and the star total after it, so the price
        // shown and the price charged must agree.
        EXPECT_EQ(price(speed), p);
        const int stars = gc->totalStar;
        speed->Buy();
        EXPECT_EQ(stars - gc->totalStar, p);
        paid += p;
    }
    EXPECT_EQ(paid, 262);
    EXPECT_EQ(price(row(F::CriticalChance)), 10) << "another row still costs 10";

    gc->OnMenu();
    StartRun();
    // The row object is the same one as in the first run, so starting a run has to reset its level
    // and price.
    EXPECT_EQ(price(speed), 10);
    EXPECT_EQ(speed->levelInGame, 0);
}

TEST_F(UpgradeTest, UnaffordableInRunPurchaseDoesNothingButClick) {
    StartRun();
    ItemUpgrade* regen = row(F::HealthRegen);
    gc->UpdateStar(9);
    const float before = player()->HealthRegen;
    const int clicksBefore = clicks();
    // Called directly, not through the button, so Buy itself must turn down 9 stars against a
    // price of 10. The click is still counted.
    regen->Buy();
    EXPECT_EQ(clicks(), clicksBefore + 1);
    EXPECT_EQ(gc->totalStar, 9);
    EXPECT_FLOAT_EQ(player()->HealthRegen, before);
    EXPECT_EQ(regen->coinTxt->text, "10");
}

// Damage and health rise by a varying step, so they are left out of this table and checked by
// range in other tests.
struct StepCase {
    F feature;
    float step;  // fixed steps only
};

TEST_F(UpgradeTest, InRunStepsFollowTheEffectTable) {
    StartRun();
    const StepCase cases[] = {
        {F::AttackSpeed, 0.1f},         {F::RangeAttack, 0.1f},         {F::DamageMetters, 0.5f},
        {F::CriticalChance, 1.0f},      {F::CriticalMultiplier, 0.01f}, {F::HealthRegen, 0.36f},
        {F::ExperiencePerEnemy, 0.03f}, {F::ExperiencePerLevel, 5.0f},
    };
    for (const StepCase& c : cases) {
        // With true as the last argument UpgradeIndex only reads the value; with false it applies
        // one step and returns the result. The read must come first to give the base for the
        // comparison.
        const float before = gc->UpgradeIndex(c.feature, 0, 0, true);
        const float after = gc->UpgradeIndex(c.feature, 0, 0, false);
        EXPECT_FLOAT_EQ(after, before + c.step) << GameEnum::FeatureName(c.feature);
    }
    EXPECT_FLOAT_EQ(player()->anim->speed, player()->AttackSpeed) << "attack speed drives the animator";
    EXPECT_FLOAT_EQ(player()->RangeAttack, 7.3f);
    // A feature outside the table yields 0.
    EXPECT_EQ(gc->UpgradeIndex(static_cast<F>(42), 10, 0, false), 0.0f);
}

TEST_F(UpgradeTest, InRunHealthRaisesMaximumAndCurrentAndRedrawsTheBar) {
    StartRun();
    // Set below the maximum of 10 so that adding the step can be told apart from refilling the
    // bar. A step of 9 gives "13/19", a step of 10 gives "14/20".
    player()->currHealthPlayer = 4.0f;
    gc->UpdateStar(10);
    row(F::HealthPlayer)->Buy();
    const int step = player()->HealthPlayer - 10;
    ASSERT_TRUE(step == 9 || step == 10) << step;
    EXPECT_FLOAT_EQ(player()->currHealthPlayer, 4.0f + static_cast<float>(step));
    EXPECT_EQ(hudText("Top/HealthBar/TxtHealth"), std::to_string(4 + step) + "/" + std::to_string(10 + step));
    EXPECT_FLOAT_EQ(built.hud->fillHealth->fillAmount(), (4.0f + step) / (10.0f + step));
}

TEST_F(UpgradeTest, DisplayingRowsInRunSetsAnimationSpeedAndRedrawsHealthWithoutChangingValues) {
    StartRun();
    player()->AttackSpeed = 1.7f;
    // Deliberately out of step with AttackSpeed, so the check for 1.7 passes only if Init copies
    // the player's value to the animator.
    player()->anim->speed = 1.0f;
    player()->currHealthPlayer = 6.0f;
    // Kept to show that drawing the health row applies no upgrade.
    const int hp = player()->HealthPlayer;
    row(F::AttackSpeed)->Init();
    row(F::HealthPlayer)->Init();
    EXPECT_FLOAT_EQ(player()->anim->speed, 1.7f);
    EXPECT_FLOAT_EQ(player()->AttackSpeed, 1.7f);
    EXPECT_EQ(row(F::AttackSpeed)->indexTxt->text, "1.7");
    EXPECT_EQ(player()->HealthPlayer, hp);
    EXPECT_EQ(hudText("Top/HealthBar/TxtHealth"), "6/" + std::to_string(hp));
}

TEST_F(UpgradeTest, FreshInstallationPricesEveryPermanentRowAtTwenty) {
    // In the menu the rows are the permanent ones, priced in gold; the loops below rely on this
    // state.
    ASSERT_EQ(gc->stateGame, GameEnum::GameState::Menu);
    for (auto& h : built.hud->itemsUpgrade) {
        h->Init();
        EXPECT_EQ(h->coinTxt->text, "20") << GameEnum::FeatureName(h->features);
        // Init draws the price, while CheckActive sets whether the button can be pressed, here
        // with 0 gold against 20.
        h->CheckActive();
        EXPECT_FALSE(h->buyBtn->interactable) << "no gold yet";
    }
}

TEST_F(UpgradeTest, TwoPermanentPurchasesSpendFiftyAndDrawTheThirdPrice) {
    ItemUpgrade* dmg = row(F::DamagePlayer);
    giveGold(100);
    dmg->Init();
    // Read before buying, so that the gain is measured on the stored value.
    const int stored = PlayerPrefsUtil::DamagePlayer();
    dmg->Buy();
    EXPECT_EQ(dmg->coinTxt->text, "30");
    dmg->Buy();
    // The first two prices are 20 and 30, which leaves 50 of the 100 gold.
    EXPECT_EQ(gold(), 50);
    EXPECT_EQ(PlayerPrefsBase::Instance().getInt("level_DamagePlayer", -1), 2);
    // The third price varies by one, so it is read from the store and then compared with the label
    // instead of being fixed here.
    const int next = PlayerPrefsBase::Instance().getInt("money_DamagePlayer", -1);
    EXPECT_TRUE(next == 49 || next == 50) << next;
    EXPECT_EQ(price(dmg), next);
    const int gain = PlayerPrefsUtil::DamagePlayer() - stored;
    // Two steps of 3 or 4 each.
    EXPECT_TRUE(gain >= 6 && gain <= 8) << gain;
    EXPECT_EQ(read("Canvas/TopUI/TxtCoin"), "50") << "the top bar follows the spend";

    dmg->Buy();  // 50 gold left, the price is 49 or 50
    const int third = PlayerPrefsBase::Instance().getInt("money_DamagePlayer", -1);
    // The price goes up by 24 or 25 this time: a third price of 50 leads to a fourth of 74 or 75.
    EXPECT_GE(third, next + 9 + 15);
    EXPECT_LE(third, next + 10 + 15);
}

TEST_F(UpgradeTest, PermanentHealthUpgradeStoresNineteenOrTwenty) {
    // Just enough for the first price, so the balance must end at 0.
    giveGold(20);
    ItemUpgrade* hp = row(F::HealthPlayer);
    hp->Init();
    hp->Buy();
    const int stored = PlayerPrefsUtil::HealthPlayer();
    // The same step of 9 or 10 as in a run, added to a starting health of 10, but kept in the
    // stored value.
    EXPECT_TRUE(stored == 19 || stored == 20) << stored;
    EXPECT_EQ(hp->indexTxt->text, std::to_string(stored));
    EXPECT_EQ(gold(), 0);
}

TEST_F(UpgradeTest, PressingARowDuringTheLoseSequenceBuysAPermanentUpgrade) {
    StartRun();
    // More than enough stars for an in-run purchase, so spending gold instead shows that the state
    // at the moment of the press decides, not the state when the run began.
    gc->UpdateStar(100);
    gc->CheckLose(1000);
    gc->CheckLose(1000);
    ASSERT_EQ(gc->stateGame, GameEnum::GameState::Lose);
    giveGold(25);
    ItemUpgrade* regen = row(F::HealthRegen);
    const float storedBefore = PlayerPrefsUtil::HealthRegen();
    regen->Buy();
    // 25 gold less the first permanent price of 20.
    EXPECT_EQ(gold(), 5) << "priced in gold";
    EXPECT_EQ(gc->totalStar, 100) << "no stars spent";
    EXPECT_FLOAT_EQ(PlayerPrefsUtil::HealthRegen(), storedBefore + 0.36f);
}

TEST_F(UpgradeTest, AnUnusableStoredPriceIsReplacedByTheFirstPrice) {
    // Used as it stands, a price of -40 would be affordable with 0 gold, and paying it would add
    // 40.
    PlayerPrefsBase::Instance().setInt("money_CriticalChance", -40);
    ItemUpgrade* crit = row(F::CriticalChance);
    // Opened before Init, since that is the call that finds the bad price and logs it.
    engine::log::Capture log;
    crit->Init();
    EXPECT_TRUE(log.contains("money_") || log.contains("stored price")) << log.text();
    EXPECT_EQ(crit->coinTxt->text, "20");
    crit->CheckActive();
    EXPECT_FALSE(crit->buyBtn->interactable);
    // Pressed directly despite the disabled button: the replaced price of 20 is above the balance
    // of 0, so neither gold nor level may change.
    crit->Buy();
    EXPECT_EQ(gold(), 0) << "no gold handed out by a negative price";
    EXPECT_EQ(PlayerPrefsBase::Instance().getInt("level_CriticalChance", 0), 0);
}

struct TextCase {
    float value;
    const char* text;
};

// Sums such as 7.2f + 0.1f are not exactly 7.3 in binary, so the text has to round the error away,
// and whole values such as 12.0f lose the decimal point as well. ValueText is static, so no scene
// is needed.
TEST(UpgradeValueText, ShowsUpToSevenSignificantDigitsWithoutTrailingZeros) {
    const TextCase cases[] = {
        {7.2f + 0.1f, "7.3"}, {1.5f, "1.5"}, {12.0f, "12"}, {0.0f, "0"}, {1.0f + 0.01f * 3, "1.03"}};
    for (const TextCase& c : cases) EXPECT_EQ(ItemUpgrade::ValueText(c.value), c.text);
}

}  // namespace

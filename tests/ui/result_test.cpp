// The result screen at the end of a run: what it shows, the event it logs, the bonus that no ad
// can pay in this build, and "continue", which pays the loot once and returns to the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui/GameUiFixture.h"

namespace {

using Quelvane::GameEnum;
using Quelvane::ResultUI;
using zephra::sdk::GameRes;
using zephra::sdk::Level_type;

class ResultTest : public qvtest::GameUiFixture {
protected:
    static constexpr const char* kPanel = "Canvas/Screens/ResultUI/Panel";

    // Plays a run to its end: `coins` looted, archer dead twice, 6 s of lose sequence.
    void LoseRun(int coins, int level = 1) {
        StartRun();
        gc->UpdateCoin(coins);
        gc->levelInGame = level;
        gc->CheckLose(1000);  // the tower falls
        gc->CheckLose(1000);  // the archer falls
        step_seconds(6.1f);
    }
    ResultUI* result() { return built.resultUI; }
    bool logged(const std::string& name) {
        const auto& e = fir->events();
        return std::find(e.begin(), e.end(), name) != e.end();
    }
};

TEST_F(ResultTest, LoseSequenceShowsTheResultOverTheHud) {
    LoseRun(37, 4);
    ASSERT_TRUE(result()->gameObject().activeInHierarchy());
    EXPECT_TRUE(built.hud->gameObject().activeSelf()) << "the HUD stays beneath";
    EXPECT_TRUE(built.topUI->gameObject().activeSelf());
    EXPECT_EQ(read(std::string(kPanel) + "/TxtPassedWaves"), "4");
    // The level reached is called what the HUD calls it.
    EXPECT_EQ(read(std::string(kPanel) + "/TxtLevelCaption"),
              read(std::string(kHud) + "/Top/TxtLevelCaption"));
    EXPECT_EQ(read(std::string(kPanel) + "/TxtLootedMoney"), "37");
    EXPECT_EQ(result()->coinLoot, 37);
    EXPECT_TRUE(result()->btnClaimBonus->gameObject().activeSelf());
}

struct EventCase {
    int storedBest;
    const char* event;
};

TEST_F(ResultTest, CompletionEventCarriesTheStoredBestLevel) {
    const EventCase cases[] = {{7, "complete_game_lv007"}, {1234, "complete_game_lv1234"}};
    for (const EventCase& c : cases) {
        GameRes::SetLevel(Level_type::Normal, c.storedBest);
        gc->levelInGame = 2;  // below the best: the name still carries the best
        result()->Show();
        EXPECT_TRUE(logged(c.event)) << c.event;
        result()->Hide(false);
    }
}

TEST_F(ResultTest, ContinuePaysTheLootAsGoldAndReturnsToTheMenu) {
    LoseRun(55);
    const int before = gold();
    ASSERT_TRUE(press(std::string(kPanel) + "/BtnContinue"));
    EXPECT_EQ(gold(), before + 55);
    EXPECT_EQ(read("Canvas/TopUI/TxtCoin"), std::to_string(before + 55)) << "top bar refreshed";
    EXPECT_EQ(gc->stateGame, GameEnum::GameState::Menu);
    EXPECT_FALSE(result()->gameObject().activeSelf());
    EXPECT_TRUE(built.mainUI->gameObject().activeSelf());
    EXPECT_EQ(ads->fullRequests().count("continue_game_completed"), 1u);
    EXPECT_EQ(ads->fullRequests().count("back_menu"), 1u) << "the return to the menu asks for its own";

    // Nothing pays the same loot a second time.
    result()->LoadGame();
    result()->Continue();
    EXPECT_EQ(gold(), before + 55);
}

TEST_F(ResultTest, EmptyLootShowsZeroAndPaysNothing) {
    LoseRun(0);
    EXPECT_EQ(read(std::string(kPanel) + "/TxtLootedMoney"), "0");
    const int before = gold();
    ASSERT_TRUE(press(std::string(kPanel) + "/BtnClaimBonus"));
    EXPECT_EQ(result()->coinLoot, 0);
    ASSERT_TRUE(press(std::string(kPanel) + "/BtnContinue"));
    EXPECT_EQ(gold(), before);
}

TEST_F(ResultTest, BonusWithoutARewardedAdChangesNothing) {
    LoseRun(100);
    const int clicksBefore = clicks();
    ASSERT_TRUE(press(std::string(kPanel) + "/BtnClaimBonus"));
    step(5);
    EXPECT_EQ(clicks(), clicksBefore + 1);
    EXPECT_EQ(ads->giftRequests().count("bonus_money_game_completed"), 1u);
    EXPECT_EQ(result()->coinLoot, 100) << "no ad was shown, nothing multiplied";
    EXPECT_EQ(read(std::string(kPanel) + "/TxtLootedMoney"), "100");
    EXPECT_TRUE(result()->btnClaimBonus->gameObject().activeSelf()) << "the button stays for another try";
    ASSERT_TRUE(press(std::string(kPanel) + "/BtnClaimBonus"));
    EXPECT_EQ(ads->giftRequests().at("bonus_money_game_completed"), 2);
}

TEST_F(ResultTest, EachShowTakesTheLootOfItsRun) {
    LoseRun(20);
    ASSERT_TRUE(press(std::string(kPanel) + "/BtnContinue"));
    const int afterFirst = gold();
    LoseRun(9);
    EXPECT_EQ(result()->coinLoot, 9);
    ASSERT_TRUE(press(std::string(kPanel) + "/BtnContinue"));
    EXPECT_EQ(gold(), afterFirst + 9) << "the second run's loot is paid too";
}

}  // namespace

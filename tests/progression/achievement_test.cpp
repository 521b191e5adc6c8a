// Achievements: tiers claimed one after another against the stored progress, their claim records,
// and the display order the achievement quick sort gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "progression/QuestManager.h"
#include "progression/QuickSort.h"
#include "tests/progression/quest_fixture.h"

namespace {

using Quelvane::AchievementData;
using Quelvane::AchievementDataGroup;
using Quelvane::AchievementType;
using Quelvane::QuestManager;
using zephra::sdk::RES_type;

// Builds a group with one tier per goal in `tiers`, in that order, each paying 5 gems. The group
// lives in memory only; its progress and tier index are in the preferences under the kind's name,
// so two groups of one kind share them. That is also why these can be set on a const group.
AchievementDataGroup Group(AchievementType type, std::vector<int> tiers) {
    AchievementDataGroup g;
    g.type = type;
    g.description = "achievement";
    for (int r : tiers) g.achievementData.push_back(AchievementData{r, {{RES_type::GEM, 5, "Gems"}}});
    return g;
}

enum class State { InProgress, Claimable, Finished };

class AchievementTest : public qvtest::QuestFixture {
protected:
    // Puts group `g` (two tiers: 10 and 20) in state `s`.
    static void Put(const AchievementDataGroup& g, State s) {
        // With tiers 10 and 20, a progress of 3 is short of the first goal, 12 reaches it, and
        // index 2 lies past the last tier. The first two states leave the index alone, so it must
        // be 0 beforehand.
        switch (s) {
            case State::InProgress:
                g.process(3);
                break;
            case State::Claimable:
                g.process(12);
                break;
            case State::Finished:
                g.idxAchievement(2);
                break;
        }
    }
    // Gives the groups the states in order, one kind each, and returns the kinds as they would be
    // displayed. There are three kinds, so pass at most three states.
    std::vector<AchievementType> SortedTypes(const std::vector<State>& states) {
        const AchievementType kinds[] = {AchievementType::KILLENEMY, AchievementType::LOGIN,
                                         AchievementType::SPENDGOLD};
        quests->achievementDataGroup.clear();
        for (size_t i = 0; i < states.size(); ++i) {
            quests->achievementDataGroup.push_back(Group(kinds[i], {10, 20}));
            // Clearing the list does not clear the stored values. Without this reset SPENDGOLD,
            // left at index 2 by the first call of the order test, would still be finished in the
            // second.
            quests->achievementDataGroup.back().idxAchievement(0);
            quests->achievementDataGroup.back().process(0);
            Put(quests->achievementDataGroup.back(), states[i]);
        }
        std::vector<AchievementType> out;
        for (const auto& g : quests->GetAchievementSortData()) out.push_back(g.type);
        return out;
    }
};

TEST_F(AchievementTest, TiersAreClaimedInOrderAgainstTheStoredProgress) {
    const AchievementDataGroup g = Group(AchievementType::KILLENEMY, {100, 500});
    EXPECT_FALSE(g.canClaim());
    // Reaching the goal exactly is enough.
    g.process(100);
    EXPECT_TRUE(g.canClaim());
    EXPECT_EQ(store().GetInt("process_achievement" + std::string("KILLENEMY"), 0), 100);
    g.idxAchievement(1);
    // Claiming a tier does not use up progress: the 100 stay and are now measured against 500.
    EXPECT_FALSE(g.canClaim()) << "the next tier asks for 500";
    g.process(600);
    EXPECT_TRUE(g.canClaim());
    g.idxAchievement(2);
    EXPECT_TRUE(g.isComplete());
    EXPECT_FALSE(g.canClaim()) << "no tier after the last";
    EXPECT_EQ(store().GetInt("idx_achievementKILLENEMY", 0), 2);
}

TEST_F(AchievementTest, AStoredTierIndexOutsideTheTiersIsNeverClaimable) {
    const AchievementDataGroup g = Group(AchievementType::LOGIN, {3});
    // The progress is far above the goal of 3, so only the index can refuse the claim. With one
    // tier the sole valid index is 0; -1 lies below it, 1 just past it and 7 well past it.
    g.process(1000);
    for (int idx : {-1, 1, 7}) {
        g.idxAchievement(idx);
        EXPECT_FALSE(g.canClaim()) << idx;
    }
}

TEST_F(AchievementTest, TierClaimRecordsAreKeptPerKindAndTier) {
    QuestManager::SetAchievementClaimState(AchievementType::SPENDGOLD, 2);
    EXPECT_EQ(store().GetInt("achievement_quest_Claim_SPENDGOLD_2", 0), 1);
    // The getter answers whether the tier is still open to claim: the stored 1 gives false, a
    // missing record gives true.
    EXPECT_FALSE(QuestManager::GetAchievementClaimState(AchievementType::SPENDGOLD, 2));
    EXPECT_TRUE(QuestManager::GetAchievementClaimState(AchievementType::SPENDGOLD, 1));
    EXPECT_TRUE(QuestManager::GetAchievementClaimState(AchievementType::LOGIN, 2));
    // This progress has a key of its own, apart from the process_achievement key that a group
    // writes.
    store().SetInt("achievement_quest_LOGIN", 9);
    EXPECT_EQ(QuestManager::GetAchievementProgress(AchievementType::LOGIN), 9);
}

TEST_F(AchievementTest, DisplayOrderFollowsTheQuickSort) {
    using S = State;
    using T = AchievementType;
    // The result depends on the input order as well as on the states. Here claimable comes first,
    // then finished, then in progress; in the second case finished, in progress, claimable stays
    // as it was. Another sorting algorithm could give another order, even with the same
    // comparison.
    EXPECT_EQ(SortedTypes({S::InProgress, S::Claimable, S::Finished}),
              (std::vector<T>{T::LOGIN, T::SPENDGOLD, T::KILLENEMY}));
    EXPECT_EQ(SortedTypes({S::Finished, S::InProgress, S::Claimable}),
              (std::vector<T>{T::KILLENEMY, T::LOGIN, T::SPENDGOLD}));
}

TEST(QuickSortTest, SortsLikeTheLomutoSchemeOnAnOrderingAndHandlesSmallInputs) {
    // 5 occurs three times and 1 twice, so equal values are covered too.
    std::vector<int> values{5, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    Quelvane::QuickSort::Sort(values, [](int x, int p) { return x < p; });
    EXPECT_EQ(values, expected);

    std::vector<int> empty;
    Quelvane::QuickSort::Sort(empty, [](int x, int p) { return x < p; });
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{7};
    Quelvane::QuickSort::Sort(one, [](int x, int p) { return x < p; });
    EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace

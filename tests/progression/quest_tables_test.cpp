// The quest tables: the shipped assets are valid and match the built-in tables; a bad table is
// refused with a log line naming the fault and replaced by the built-in one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "progression/QuestConfig.h"

namespace {

using Quelvane::AchievementDataGroup;
using Quelvane::DailyQuestData;
using Quelvane::MilestoneGift;
using Quelvane::QuestConfig;

// Checks the tables QuestConfig loads from assets against the built-in ones, then feeds faulty
// text straight to its three parsers. A parser returns false, logs the reason and leaves its
// output alone when it refuses a text, and Load then falls back to the built-in table. The small
// string helpers build JSON so that a case can spoil one value and leave the rest valid. SameGifts
// compares type, amount and name pair by pair, so the order of the gifts matters.
bool SameGifts(const std::vector<Quelvane::GiftData>& a, const std::vector<Quelvane::GiftData>& b) {
    // The sizes must agree first, because the loop indexes b by the length of a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || a[i].amount != b[i].amount || a[i].name != b[i].name) return false;
    }
    return true;
}

TEST(QuestTablesTest, TheShippedTablesLoadCleanlyAndMatchTheBuiltInOnes) {
    // Created before the load so that the messages written during it are caught.
    engine::log::Capture log;
    const QuestConfig shipped = QuestConfig::Load();
    // Without this check a refused asset would go unnoticed: the built-in table would take its
    // place and then match itself below.
    EXPECT_FALSE(log.contains("cannot use asset")) << log.text();
    const QuestConfig builtIn = QuestConfig::Defaults();

    // Stops the test on a mismatch, since the loop indexes the built-in table by the size of the
    // shipped one.
    ASSERT_EQ(shipped.dailyQuestData.size(), builtIn.dailyQuestData.size());
    // An empty table would run the loop zero times and pass without comparing anything.
    ASSERT_FALSE(shipped.dailyQuestData.empty());
    for (size_t i = 0; i < shipped.dailyQuestData.size(); ++i) {
        const DailyQuestData& a = shipped.dailyQuestData[i];
        const DailyQuestData& b = builtIn.dailyQuestData[i];
        EXPECT_EQ(a.questType, b.questType);
        EXPECT_EQ(a.require, b.require);
        EXPECT_EQ(a.milestonePoint, b.milestonePoint);
        EXPECT_EQ(a.description, b.description);
        // A daily quest has a single gift, wrapped here in one-element lists to fit SameGifts.
        EXPECT_TRUE(SameGifts({a.giftData}, {b.giftData}));
        // Stricter than the parser, which accepts an untracked kind as long as it requires 0.
        EXPECT_TRUE(QuestConfig::IsTracked(a.questType));
    }
    ASSERT_EQ(shipped.achievementDataGroup.size(), builtIn.achievementDataGroup.size());
    ASSERT_FALSE(shipped.achievementDataGroup.empty());
    for (size_t i = 0; i < shipped.achievementDataGroup.size(); ++i) {
        const AchievementDataGroup& a = shipped.achievementDataGroup[i];
        const AchievementDataGroup& b = builtIn.achievementDataGroup[i];
        EXPECT_EQ(a.type, b.type);
        ASSERT_EQ(a.achievementData.size(), b.achievementData.size());
        for (size_t t = 0; t < a.achievementData.size(); ++t) {
            EXPECT_EQ(a.achievementData[t].require, b.achievementData[t].require);
            EXPECT_TRUE(SameGifts(a.achievementData[t].giftData, b.achievementData[t].giftData));
        }
    }
    ASSERT_EQ(shipped.dailyMilestoneGift.size(), builtIn.dailyMilestoneGift.size());
    ASSERT_FALSE(shipped.dailyMilestoneGift.empty());
    EXPECT_EQ(shipped.dailyMilestoneGift[0].require, builtIn.dailyMilestoneGift[0].require);
    EXPECT_TRUE(SameGifts(shipped.dailyMilestoneGift[0].rewards, builtIn.dailyMilestoneGift[0].rewards));
    EXPECT_EQ(shipped.day5MilestoneGift.require, builtIn.day5MilestoneGift.require);
    EXPECT_TRUE(SameGifts(shipped.day5MilestoneGift.rewards, builtIn.day5MilestoneGift.rewards));
}

// Each table falls back and logs under its own label, so all three names are wrong at once and
// three messages are expected.
TEST(QuestTablesTest, MissingAssetsFallBackToTheBuiltInTablesWithALogLine) {
    engine::log::Capture log;
    const QuestConfig c = QuestConfig::Load("no_such_daily", "no_such_achievements", "no_such_milestones");
    EXPECT_TRUE(log.contains("daily quests: cannot use asset \"no_such_daily\""));
    EXPECT_TRUE(log.contains("achievements: cannot use asset"));
    EXPECT_TRUE(log.contains("milestones: cannot use asset"));
    EXPECT_EQ(c.dailyQuestData.size(), QuestConfig::Defaults().dailyQuestData.size());
    EXPECT_FALSE(c.achievementDataGroup.empty());
    EXPECT_FALSE(c.day5MilestoneGift.rewards.empty());
}

// A valid gift, used wherever a case is meant to fail for some other reason.
const char* kGift = R"({"type": "GOLD", "amount": 10, "name": "Gold"})";

// The brackets of the list are added here; the caller joins several entries with commas.
std::string Daily(const std::string& entries) {
    return R"({"quests": [)" + entries + "]}";
}
// The type is put in quotes, but require and gift go in as raw JSON. That lets a case pass 1.5, -1
// or a whole faulty object.
std::string DailyEntry(const std::string& type, const std::string& require, const std::string& gift) {
    return R"({"questType": ")" + type + R"(", "icon": "i", "require": )" + require +
           R"(, "description": "d", "milestonePoint": 20, "giftData": )" + gift + "}";
}

TEST(QuestTablesTest, BadDailyTablesAreRefusedWithTheReason) {
    const std::string good = DailyEntry("LOGIN", "1", kGift);
    // Each text is paired with a fragment the log must contain. DANCE fails as an unknown kind,
    // while KILLBOSS is known but refused because nothing advances it and it asks for 3. In the
    // last case both entries are valid alone, and only the repeated kind is at fault.
    const std::pair<std::string, const char*> cases[] = {
        {"{not json", "bad JSON"},
        {R"({"quests": []})", "\"quests\" must be a list"},
        {Daily(DailyEntry("DANCE", "1", kGift)), "\"questType\""},
        {Daily(DailyEntry("KILLBOSS", "3", kGift)), "never advanced"},
        {Daily(DailyEntry("LOGIN", "-1", kGift)), "\"require\" is out of range"},
        {Daily(DailyEntry("LOGIN", "1.5", kGift)), "\"require\" is missing or not a whole number"},
        {Daily(DailyEntry("LOGIN", "1", R"({"type": "GOLD", "amount": 0, "name": "Gold"})")), "\"amount\""},
        {Daily(DailyEntry("LOGIN", "1", R"({"type": "SILVER", "amount": 5, "name": "x"})")), "\"type\""},
        {Daily(good + "," + good), "a second quest of kind LOGIN"},
    };
    for (const auto& [text, reason] : cases) {
        // A new capture for each case, so that a reason logged by one cannot satisfy the next.
        engine::log::Capture log;
        // Starts with one element, so that both clearing the output and appending to it would
        // change the size.
        std::vector<DailyQuestData> out{DailyQuestData{}};
        EXPECT_FALSE(QuestConfig::ParseDaily(text, "daily test", out)) << text;
        EXPECT_TRUE(log.contains(reason)) << text << "\n" << log.text();
        EXPECT_EQ(out.size(), 1u) << "the output is untouched";
    }
    std::vector<DailyQuestData> out;
    // KILLBOSS is accepted with 0 because progress of 0 already completes it.
    EXPECT_TRUE(
        QuestConfig::ParseDaily(Daily(good + "," + DailyEntry("KILLBOSS", "0", kGift)), "daily test", out))
        << "a quest that asks for nothing may stay, whatever its kind";
}

// Here the tiers come with their own brackets, unlike the entries given to Daily, so a case can
// pass an empty list.
std::string Achievements(const std::string& type, const std::string& tiers) {
    return R"({"achievements": [{"type": ")" + type +
           R"(", "description": "d", "icon": "i", "achievementData": )" + tiers + "}]}";
}
// The gifts are a raw JSON list, brackets included, because a tier can hold several.
std::string Tier(int require, const std::string& gifts) {
    return R"({"require": )" + std::to_string(require) + R"(, "giftData": )" + gifts + "}";
}

TEST(QuestTablesTest, BadAchievementTablesAreRefusedWithTheReason) {
    const std::string gifts = std::string("[") + kGift + "]";
    // Requirements must rise strictly, so 100 followed by 100 is refused. A tier may not ask for
    // 0, although a daily quest may. The last case repeats LOGIN, but the reason expected in the
    // log is the absent description.
    const std::pair<std::string, const char*> cases[] = {
        {Achievements("KILLENEMY", "[]"), "\"achievementData\" must be a list"},
        {Achievements("KILLENEMY", "[" + Tier(100, gifts) + "," + Tier(100, gifts) + "]"),
         "above the previous"},
        {Achievements("KILLENEMY", "[" + Tier(100, "[]") + "]"), "\"giftData\" must be a list"},
        {Achievements("KILLENEMY", "[" + Tier(0, gifts) + "]"), "\"require\" is out of range"},
        {Achievements("FOLLOWFANPAGE", "[" + Tier(1, gifts) + "]"), "never advanced"},
        {R"({"achievements": [{"type": "LOGIN"}, {"type": "LOGIN"}]})", "\"description\""},
    };
    for (const auto& [text, reason] : cases) {
        engine::log::Capture log;
        std::vector<AchievementDataGroup> out;
        EXPECT_FALSE(QuestConfig::ParseAchievements(text, "achievement test", out)) << text;
        EXPECT_TRUE(log.contains(reason)) << text << "\n" << log.text();
    }
}

TEST(QuestTablesTest, BadMilestoneTablesAreRefusedWithTheReason) {
    // A valid chest that fills the sound half of a case, so that the refusal can only come from
    // the other half.
    const std::string chest = std::string(R"({"require": 5, "rewards": [)") + kGift + "]}";
    const std::pair<std::string, const char*> cases[] = {
        {R"({"dailyMilestoneGift": [], "day5MilestoneGift": )" + chest + "}",
         "\"dailyMilestoneGift\" must be a list"},
        {R"({"dailyMilestoneGift": [)" + chest + "]}", "\"day5MilestoneGift\": missing"},
        {R"({"dailyMilestoneGift": [)" + chest + R"(], "day5MilestoneGift": {"require": 5, "rewards": []}})",
         "\"rewards\" must be a list"},
    };
    for (const auto& [text, reason] : cases) {
        engine::log::Capture log;
        std::vector<MilestoneGift> daily;
        MilestoneGift day5;
        EXPECT_FALSE(QuestConfig::ParseMilestones(text, "milestone test", daily, day5)) << text;
        EXPECT_TRUE(log.contains(reason)) << text << "\n" << log.text();
        // In the last case the daily list is valid and only the day-5 chest is faulty, yet the
        // list must stay empty: nothing is handed over until the whole text is accepted.
        EXPECT_TRUE(daily.empty());
    }
}

}  // namespace

// Resource balances and level counters: keys, first-read defaults, the floor at zero, the reports
// of each change, the common level's in-memory copy, typed levels and the start-up migration.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "progression/GameRes.h"
#include "sdk/platform/AdjustHelper.h"
#include "sdk/platform/LogEventApi.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

using zephra::sdk::AdjustHelper;
using zephra::sdk::GameRes;
using zephra::sdk::Level_type;
using zephra::sdk::RES_type;

// Checks balances and level counters against the preferences store, the callback and the two
// report channels. A change made by GameRes::AddRes reads the stored balance, calls the callback,
// stores the floored result and, when asked to, reports to AdjustHelper and the LogEventApi queue.
// The report also carries the common level, which GameRes keeps in a static copy after its first
// read, so tests must fill the store before anything loads that level. Typed and named levels live
// under keys of their own, and the migration feeds the normal one from an older key.
class GameResTest : public qvtest::ProgressionFixture {
protected:
    // The JSON body of the last logged event.
    engine::Json lastLogged() {
        const auto& queue = Myapi::LogEventApi::Instance().listQueueLog;
        if (queue.empty()) return {};
        return engine::parse_json(queue.back().jsonData, "logged event").value_or(engine::Json{});
    }
};

TEST_F(GameResTest, FreshBalancesReadZeroWithoutWritingAndANonZeroDefaultIsStored) {
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 0);
    EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 0);
    // A default of zero is answered without being stored, so merely looking at a balance creates
    // no key.
    EXPECT_EQ(store().size(), 0u);
    EXPECT_EQ(GameRes::getRes(RES_type::HEART, 50), 50);
    EXPECT_EQ(store().GetInt("game_res_heart", -1), 50);
    EXPECT_EQ(GameRes::getRes(RES_type::HEART, 0), 50) << "the stored default is now the balance";
    // Once a value is stored the default no longer matters: asking with 0 or with 70 still gives
    // 50.
    EXPECT_EQ(GameRes::getRes(RES_type::HEART, 70), 50);
}

TEST_F(GameResTest, EachKindHasItsLowerCaseKey) {
    const std::pair<RES_type, const char*> kinds[] = {
        {RES_type::GOLD, "game_res_gold"},           {RES_type::GEM, "game_res_gem"},
        {RES_type::HEART, "game_res_heart"},         {RES_type::EAR_INGAME, "game_res_ear_ingame"},
        {RES_type::CHEST_BIG, "game_res_chest_big"}, {RES_type::CHEST_ROYAL, "game_res_chest_royal"},
        {static_cast<RES_type>(9), "game_res_9"},
    };
    // Each kind gets a different amount, so two kinds sharing a key would show up as a sum, for
    // instance 1 + 2 = 3 where 2 is expected.
    int amount = 1;
    for (const auto& [kind, key] : kinds) {
        EXPECT_TRUE(GameRes::AddRes(kind, amount, "test", false, 0.0f)) << key;
        EXPECT_EQ(store().GetInt(key, -1), amount) << key;
        ++amount;
    }
    EXPECT_EQ(store().size(), std::size(kinds));
    EXPECT_EQ(GameRes::getRes("gold", 0), 1) << "the string form uses the name unchanged";
    // Case matters in the string form: "GOLD" does not reach the balance kept under game_res_gold,
    // so the default comes back.
    EXPECT_EQ(GameRes::getRes("GOLD", 0), 0);
}

// One change of gold and everything it must do.
struct ChangeCase {
    const char* name;
    std::optional<int> stored;  // balance before; none = never written
    int value;
    bool result;
    int balanceAfter;
    // The callback's figure is not floored at zero but is capped at INT_MAX, so it can differ from
    // both the stored balance and the logged sum.
    int cbAfter;
    // 64 bits wide because the logged sum is not capped and can pass the int range.
    int64_t loggedAfter;
    const char* flow;
    int event;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChangeCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// GameResTest already brings the test base class, so only the parameter interface is added rather
// than TestWithParam, which would bring a second one.
class GameResChangeTest : public GameResTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(GameResChangeTest, ChangesReportAndFloorTheBalance) {
    const ChangeCase c = GetParam();
    // Cases without a stored balance leave the key absent, which covers the path where the change
    // itself creates it.
    if (c.stored) store().SetInt("game_res_gold", *c.stored);
    const int before = c.stored.value_or(0);
    std::vector<std::pair<int, int>> calls;
    // None of the cases starts at -1, so a callback that never ran cannot pass the comparison with
    // before.
    int balanceSeenByCallback = -1;
    const bool ok =
        GameRes::AddRes(RES_type::GOLD, c.value, "upgrade_item_gold", true, 0.0f, [&](int b, int a) {
            calls.emplace_back(b, a);
            balanceSeenByCallback = store().GetInt("game_res_gold", 0);
        });

    EXPECT_EQ(ok, c.result);
    EXPECT_EQ(store().GetInt("game_res_gold", -1), c.balanceAfter);
    // Stops the test here on a wrong count, because calls[0] would otherwise read past the end.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(before, c.cbAfter));
    EXPECT_EQ(balanceSeenByCallback, before) << "the callback runs before anything is written";

    const auto& events = AdjustHelper::RecordedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].nameEvent, c.event);
    // The event carries the requested change with its sign, "-40" for the overspend, not the part
    // that could really be taken.
    const std::map<std::string, std::string> dic{{"gold", std::to_string(c.value)},
                                                 {"des", "upgrade_item_gold"}};
    EXPECT_EQ(events[0].dicparam, dic);

    const engine::Json logged = lastLogged();
    EXPECT_EQ(logged.value("flowType", ""), c.flow);
    // INT_MIN serves as the fallback because no case uses it, so a missing field cannot look like
    // a match.
    EXPECT_EQ(logged.value("amount", INT_MIN), c.value);
    EXPECT_EQ(logged.value("valueBefore", INT_MIN), before);
    // The type of the fallback makes the value be read as 64 bits. An int would not hold the
    // INT_MAX + 9 of the last case.
    EXPECT_EQ(logged.value("valueAfter", int64_t{INT_MIN}), c.loggedAfter) << "the unclamped sum is reported";
}

// The cases sit on the edges. With 30 in store, -40 gives -10: the call fails, the store is
// emptied to 0, and callback and log show -10. Spending exactly 30 succeeds with 0. The values 0
// and 1 mark the border between "sink" and "source". INT_MAX - 1 plus 10 is stored as INT_MAX but
// logged as INT_MAX + 9. The case names become test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, GameResChangeTest,
    ::testing::Values(ChangeCase{"OverspendEmptiesAndFails", 30, -40, false, 0, -10, -10, "sink", 7},
                      ChangeCase{"ExactSpendEmptiesAndSucceeds", 30, -30, true, 0, 0, 0, "sink", 7},
                      ChangeCase{"GainOnFreshBalance", std::nullopt, 5, true, 5, 5, 5, "source", 6},
                      ChangeCase{"ZeroIsASink", 10, 0, true, 10, 10, 10, "sink", 7},
                      ChangeCase{"OneIsASource", 10, 1, true, 11, 11, 11, "source", 6},
                      ChangeCase{"SpendOnFreshBalanceFails", std::nullopt, -1, false, 0, -1, -1, "sink", 7},
                      ChangeCase{"GainStopsAtTheIntLimit", INT_MAX - 1, 10, true, INT_MAX, INT_MAX,
                                 int64_t{INT_MAX} + 9, "source", 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameResTest, GainOfFiveGemsIsReportedWithTheExactEventText) {
    EXPECT_TRUE(GameRes::AddRes(RES_type::GEM, 5, "watch_ads", true, 0.0f));
    const auto& queue = Myapi::LogEventApi::Instance().listQueueLog;
    ASSERT_EQ(queue.size(), 1u);
    // Compares the whole text, so a change of field order or number format fails too. The level is
    // 1 and valueBefore is 0 because nothing has been stored yet.
    EXPECT_EQ(queue[0].jsonData,
              "{\"level\":1,\"flowType\":\"source\",\"itemType\":\"gem\",\"itemId\":1,\"currency\":\"gem\","
              "\"amount\":5,\"valueBefore\":0,\"valueAfter\":5,\"dictionaryDetail\":\"watch_ads\"}");
    ASSERT_EQ(AdjustHelper::RecordedEvents().size(), 1u);
    EXPECT_EQ(AdjustHelper::RecordedEvents()[0].dicparam.at("gold"), "5") << "named gold whatever the kind";
}

TEST_F(GameResTest, AnUnloggedChangeReportsNothing) {
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, 25, "add_coin_complete", false, 0.0f));
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 25);
    EXPECT_TRUE(AdjustHelper::RecordedEvents().empty());
    EXPECT_TRUE(Myapi::LogEventApi::Instance().listQueueLog.empty());
}

TEST_F(GameResTest, TheReportCarriesTheCommonLevel) {
    // Must come before the first change, since the report reads the common level through the copy
    // that is loaded only once.
    store().SetInt("game_res_lv_cm", 4);
    GameRes::AddRes(RES_type::GOLD, 3, "daily_quest", true, 0.0f);
    EXPECT_EQ(lastLogged().value("level", 0), 4);
}

TEST_F(GameResTest, IsAddResTellsWhetherTheBalanceStaysAtZeroOrAbove) {
    store().SetInt("game_res_gold", 30);
    // With 30 in store, -30 leaves exactly 0 and is allowed, while -31 leaves -1 and is not.
    // INT_MIN + 30 still fits in an int, so that case tests a huge spend and not an overflow.
    const std::pair<int, bool> cases[] = {{-30, true}, {-31, false}, {0, true}, {7, true}, {INT_MIN, false}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(GameRes::isAddRes(RES_type::GOLD, value), expected) << value;
    EXPECT_TRUE(GameRes::isAddRes(RES_type::GEM, 0));
    EXPECT_FALSE(GameRes::isAddRes(RES_type::GEM, -1));
    // The single key is the gold set above; asking about gems created none.
    EXPECT_EQ(store().size(), 1u) << "nothing is written";
}

class GameResLevelTest : public qvtest::ProgressionFixture {};

TEST_F(GameResLevelTest, TypedLevelsHaveTheirOwnKeysAndLeaveTheCommonLevelAlone) {
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 1);
    GameRes::SetLevel(Level_type::Normal, 7);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 7);
    EXPECT_EQ(store().GetInt("game_res_lv_normal", -1), 7);
    EXPECT_EQ(GameRes::LevelCommon(), 1);
    // The level of 1 is an answer for an absent key, not a stored value.
    EXPECT_FALSE(store().HasKey("game_res_lv_cm")) << "reading the common level writes nothing";

    GameRes::SetLevel(Level_type::MultiPlayer, 3);
    EXPECT_EQ(store().GetInt("game_res_lv_multiplayer", -1), 3);
    GameRes::SetLevel(Level_type::Common, 6);
    EXPECT_EQ(store().GetInt("game_res_lv_cm", -1), 6);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Common), 6);
}

TEST_F(GameResLevelTest, NamedLevelsUseTheCommonLevelOnlyForAnAbsentOrEmptyName) {
    store().SetInt("game_res_lv_cm", 4);
    store().SetInt("game_res_lv_normal", 9);
    EXPECT_EQ(GameRes::GetLevel(std::nullopt), 4);
    EXPECT_EQ(GameRes::GetLevel(""), 4);
    EXPECT_EQ(GameRes::GetLevel("normal"), 9);
    // The key is built from the name as given, so "Normal" misses game_res_lv_normal and gets the
    // starting level 1. Level_type::Normal maps to the lower-case key.
    EXPECT_EQ(GameRes::GetLevel("Normal"), 1) << "names are used unchanged";
    GameRes::SetLevel("", 5);
    EXPECT_EQ(store().GetInt("game_res_lv_cm", -1), 5);
    // Setting the common level updates the store and the copy in memory together; if only one
    // changed, later reads would disagree with what is saved.
    EXPECT_EQ(GameRes::lvCommon, 5);
    GameRes::SetLevel("boss", 2);
    EXPECT_EQ(store().GetInt("game_res_lv_boss", -1), 2);
}

TEST_F(GameResLevelTest, TheCommonLevelIsLoadedOnceAndThenKeptInMemory) {
    // -1 marks the copy as not loaded yet.
    EXPECT_EQ(GameRes::lvCommon, -1);
    store().SetInt("game_res_lv_cm", 4);
    EXPECT_EQ(GameRes::LevelCommon(), 4);
    store().SetInt("game_res_lv_cm", 9);  // behind GameRes's back
    EXPECT_EQ(GameRes::LevelCommon(), 4);
    // Drops the copy in memory but leaves the store, so the next read picks up the 9.
    GameRes::ResetForTests();  // a new process
    EXPECT_EQ(GameRes::LevelCommon(), 9);
}

TEST_F(GameResLevelTest, IncreaseAsTheFirstLevelOperationLoadsTheStoredCommonLevel) {
    store().SetInt("game_res_lv_cm", 4);
    store().SetInt("game_res_lv_normal", 7);
    // The increase has to load the common level first. Counting up from the unloaded marker -1
    // would store 0 over the player's 4. A typed increase moves both counters: 4 to 5 and 7 to 8.
    GameRes::IncreaseLevel(Level_type::Normal);
    EXPECT_EQ(store().GetInt("game_res_lv_cm", -1), 5);
    EXPECT_EQ(store().GetInt("game_res_lv_normal", -1), 8);
    EXPECT_EQ(GameRes::LevelCommon(), 5);
}

TEST_F(GameResLevelTest, IncreaseTouchesATypedCounterOnlyWhenOneIsNamed) {
    // An absent level counts as 1, so the first increase stores 2. Naming the common type raises
    // it once, not once as common and again as typed.
    GameRes::IncreaseLevel(Level_type::Common);
    EXPECT_EQ(store().GetInt("game_res_lv_cm", -1), 2);
    EXPECT_EQ(store().size(), 1u);
    GameRes::IncreaseLevel(std::nullopt);
    EXPECT_EQ(store().GetInt("game_res_lv_cm", -1), 3);
    EXPECT_EQ(store().size(), 1u);
    GameRes::IncreaseLevel("");
    EXPECT_EQ(store().GetInt("game_res_lv_cm", -1), 4);
    // Here an empty name differs from an absent one: it raises the common level and also a counter
    // whose key ends right after the prefix. GetLevel and SetLevel treat an empty name as the
    // common level instead.
    EXPECT_EQ(store().GetInt("game_res_lv_", -1), 2) << "an empty name is still a name";
    GameRes::IncreaseLevel("normal");
    EXPECT_EQ(store().GetInt("game_res_lv_normal", -1), 2);
    EXPECT_EQ(GameRes::LevelCommon(), 5);
}

// Start-up migration of the old level key.
struct MigrationCase {
    std::optional<int> old;
    std::optional<int> normal;
    std::optional<int> expected;  // the stored normal level afterwards; none = still absent
};

TEST_F(GameResLevelTest, MigrationRaisesTheNormalLevelButNeverLowersIt) {
    // The result is the higher of the two levels: 9 over 4 gives 9, while 9 against 12 keeps 12.
    // An old level of 1 with no normal level writes nothing, because an absent level already reads
    // as 1.
    const MigrationCase cases[] = {
        {9, 4, 9}, {9, 12, 12}, {9, std::nullopt, 9}, {1, std::nullopt, std::nullopt}, {std::nullopt, 3, 3},
        {0, 2, 2},
    };
    for (const auto& c : cases) {
        // Every case gets an empty store, otherwise a key left by the case before would pass for
        // its input.
        engine::install_prefs(engine::PreferencesStore::in_memory());
        if (c.old) store().SetInt("game_res_level", *c.old);
        if (c.normal) store().SetInt("game_res_lv_normal", *c.normal);
        GameRes::transLevelOld2New();
        const std::string what = "old " + (c.old ? std::to_string(*c.old) : "-") + ", normal " +
                                 (c.normal ? std::to_string(*c.normal) : "-");
        // Checks presence on its own, because an absent key and a stored 1 would both read as
        // level 1 through GetLevel.
        EXPECT_EQ(store().HasKey("game_res_lv_normal"), c.expected.has_value()) << what;
        if (c.expected) {
            EXPECT_EQ(store().GetInt("game_res_lv_normal", -1), *c.expected) << what;
        }
        EXPECT_EQ(store().GetInt("game_res_level", -1), c.old.value_or(-1)) << "the old key is only read";
    }
}

TEST_F(GameResLevelTest, LevelTimingUsesTheSdkClock) {
    GameRes::endLevel();
    EXPECT_EQ(GameRes::timeEndGame, 0) << "no level was started";
    // A leftover value, so that the reset to zero by startLevel can be seen.
    GameRes::duarationPlayLv = 12.0f;
    GameRes::startLevel();
    EXPECT_EQ(GameRes::timeStartGame, clock.now_utc_ms());
    EXPECT_EQ(GameRes::duarationPlayLv, 0.0f);
    // 90000 ms is 90 s on the test clock. No real time passes, so the end can be compared exactly
    // with the start plus that amount.
    clock.advance_ms(90000);
    GameRes::endLevel();
    EXPECT_EQ(GameRes::timeEndGame, GameRes::timeStartGame + 90000);
}

}  // namespace

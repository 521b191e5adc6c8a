// The enemy kind table: the shipped asset, its balance order, and what a missing or bad file does.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "scene/EnemyKindTable.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quelvane::EnemyKind;
using Quelvane::EnemyKindTable;

// Loads the table from the default asset root and checks the balance rules that anyone editing the
// asset has to keep: hit points and stars rise strictly from one kind to the next, while damage
// may stay level but never drops.
TEST(EnemyKinds, TheShippedTableHasFiveOrMoreDistinctKindsOrderedFromTheWeakest) {
    engine::log::Capture log;
    const EnemyKindTable table = EnemyKindTable::Load();
    EXPECT_FALSE(table.fromDefaults()) << log.text();
    const auto& k = table.kinds();
    ASSERT_GE(k.size(), 5u);
    // Each value goes into a set, so a set as large as the table means that no two kinds share
    // that value. Damage is the exception and needs only four different values.
    std::set<int> hp, damage, stars;
    std::set<float> speed, range, destroy, strikeAt;
    std::set<std::string> meshes;
    for (size_t i = 0; i < k.size(); ++i) {
        hp.insert(k[i].maxHp);
        damage.insert(k[i].damage);
        stars.insert(k[i].m_numStar);
        speed.insert(k[i].speedMove);
        range.insert(k[i].attackRange);
        destroy.insert(k[i].timeDestroy);
        // The moment of the strike in seconds: a length of 1.0 with the event at 0.5 strikes at
        // 0.5 s, and so would 2.0 with 0.25, which would count as a clash.
        strikeAt.insert(k[i].attackLength * k[i].attackEvent);
        meshes.insert(k[i].meshName());
        EXPECT_GE(k[i].attackRange, 2.5f)
            << k[i].name << ": a range below the tower bound would be raised anyway";
        if (i > 0) {
            EXPECT_GT(k[i].maxHp, k[i - 1].maxHp) << k[i].name;
            EXPECT_GE(k[i].damage, k[i - 1].damage) << k[i].name;
            EXPECT_GT(k[i].m_numStar, k[i - 1].m_numStar) << k[i].name;
        }
    }
    const size_t n = k.size();
    EXPECT_EQ(hp.size(), n);
    EXPECT_EQ(speed.size(), n);
    EXPECT_EQ(range.size(), n);
    EXPECT_EQ(stars.size(), n);
    EXPECT_EQ(destroy.size(), n);
    EXPECT_EQ(strikeAt.size(), n) << "each kind strikes at its own moment";
    EXPECT_EQ(meshes.size(), n);
    EXPECT_GE(damage.size(), 4u);
}

// The defaults stand in when the asset cannot be used, so a change of balance has to be made in
// both places. The kinds are compared by position, which makes their order matter too.
TEST(EnemyKinds, TheBuiltInTableMatchesTheShippedOne) {
    const EnemyKindTable shipped = EnemyKindTable::Load();
    const EnemyKindTable defaults = EnemyKindTable::Defaults();
    // Must stop the test on failure, because the loop uses one index for both lists.
    ASSERT_EQ(shipped.kinds().size(), defaults.kinds().size());
    for (size_t i = 0; i < shipped.kinds().size(); ++i) {
        const EnemyKind& a = shipped.kinds()[i];
        const EnemyKind& b = defaults.kinds()[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.maxHp, b.maxHp);
        EXPECT_EQ(a.damage, b.damage);
        EXPECT_FLOAT_EQ(a.speedMove, b.speedMove);
        EXPECT_FLOAT_EQ(a.attackRange, b.attackRange);
        EXPECT_EQ(a.m_numStar, b.m_numStar);
        EXPECT_FLOAT_EQ(a.timeDestroy, b.timeDestroy);
        EXPECT_FLOAT_EQ(a.attackLength, b.attackLength);
        EXPECT_FLOAT_EQ(a.attackEvent, b.attackEvent);
        EXPECT_EQ(a.attackType, b.attackType);
        EXPECT_EQ(a.color, b.color);
    }
}

class BadKindFile : public ::testing::Test {
protected:
    // The root is set through a static call and would outlast the test. This runs even after a
    // failed assertion, and before dir is destroyed.
    void TearDown() override { engine::AssetStore::set_root({}); }
    qvtest::TempDir dir;
};

TEST_F(BadKindFile, AMissingOrBadFileIsLoggedAndTheBuiltInTableIsUsed) {
    // The valid entry from which the bad ones are made, each with a single defect, so the logged
    // text can be tied to that defect.
    const std::string good =
        R"({"name": "x", "color": [1, 0, 0], "scale": 1, "maxHp": 3, "damage": 1, "speedMove": 2,
            "attackRange": 2.5, "m_numStar": 1, "timeDestroy": 1, "attackLength": 1, "attackEvent": 0.5,
            "attackType": "MELEE"})";
    struct Case {
        const char* what;
        const char* text;  // null: no file
        const char* logged;
    };
    const std::string dup = R"({"kinds": [)" + good + "," + good + "]}";
    std::string negative = good;
    // The 10 is the length of the text searched for, as are the 18 and the 3 below. If the entry
    // above is reworded so that the text is not found, replace throws std::out_of_range.
    negative.replace(negative.find("\"maxHp\": 3"), 10, "\"maxHp\": -3");
    std::string stringHp = good;
    stringHp.replace(stringHp.find("\"maxHp\": 3"), 10, "\"maxHp\": \"3\"");
    std::string lateEvent = good;
    // The event is a fraction of the attack's length, so 1.5 lies beyond its end.
    lateEvent.replace(lateEvent.find("\"attackEvent\": 0.5"), 18, "\"attackEvent\": 1.5");
    std::string badName = good;
    badName.replace(badName.find("\"x\""), 3, "\"../x\"");
    // The documents are kept in named strings because the cases store only their c_str() pointers,
    // which must stay valid through the loop.
    const std::string negativeDoc = R"({"kinds": [)" + negative + "]}";
    const std::string stringDoc = R"({"kinds": [)" + stringHp + "]}";
    const std::string lateDoc = R"({"kinds": [)" + lateEvent + "]}";
    const std::string nameDoc = R"({"kinds": [)" + badName + "]}";
    const Case cases[] = {
        {"missing file", nullptr, "enemy kinds"},
        {"not JSON", "{kinds: [", "bad JSON"},
        {"not a table", "[1, 2, 3]", "expected {\"kinds\""},
        {"empty list", R"({"kinds": []})", "expected {\"kinds\""},
        {"duplicate names", dup.c_str(), "used twice"},
        {"negative hit points", negativeDoc.c_str(), "\"maxHp\""},
        {"hit points as text", stringDoc.c_str(), "\"maxHp\""},
        {"strike event past the end", lateDoc.c_str(), "\"attackEvent\""},
        {"unsafe name", nameDoc.c_str(), "\"name\""},
    };
    engine::AssetStore::set_root(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the previous case's file; removing a file that does not exist is no error,
        // which the first case relies on.
        std::filesystem::remove(dir.path() / "enemies.json");
        // The temporary stream closes at the end of this statement, so the text is completely
        // written before Load reads it.
        if (c.text) std::ofstream(dir.path() / "enemies.json") << c.text;
        // A new capture for each case, so a message from an earlier case cannot satisfy the
        // checks.
        engine::log::Capture log;
        const EnemyKindTable t = EnemyKindTable::Load();
        EXPECT_TRUE(t.fromDefaults());
        // One bad entry rejects the whole file: the full built-in table comes back, not the
        // entries that could be read.
        EXPECT_EQ(t.kinds().size(), EnemyKindTable::Defaults().kinds().size());
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        EXPECT_TRUE(log.contains("using the built-in table"));
    }
    // A good file is taken as it is.
    std::ofstream(dir.path() / "enemies.json") << R"({"kinds": [)" + good + "]}";
    const EnemyKindTable t = EnemyKindTable::Load();
    EXPECT_FALSE(t.fromDefaults());
    ASSERT_EQ(t.kinds().size(), 1u);
    // The template name is the kind's name with "Enemy_" in front, so "x" becomes "Enemy_x".
    EXPECT_EQ(t.kinds()[0].templateName(), "Enemy_x");
}

}  // namespace

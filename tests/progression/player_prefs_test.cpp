// The player data store: PlayerPrefsUtil's keys, kinds and defaults, and PlayerPrefsBase passing
// keys and values through unchanged.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "progression/PlayerPrefsBase.h"
#include "progression/PlayerPrefsUtil.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

using zephra::sdk::PlayerPrefsBase;
using zephra::sdk::PlayerPrefsUtil;

// One property: its key, its default and a written value, read and written through the property.
struct Property {
    const char* key;
    // Selects the typed getter for the direct check on the store. It is worked out from the
    // property's type and not entered by hand.
    bool is_float;
    // A double holds every int and float exactly, so one table serves both kinds and values can be
    // compared with plain equality.
    double def;
    double written;
    std::function<double()> get;
    std::function<void(double)> set;
};

// Naming T in the call settles which overload is meant, since a property's getter and setter share
// one name: no argument reads, one argument writes.
template <class T>
Property prop(const char* key, double def, double written, T (*get)(), void (*set)(T)) {
    // The lambdas capture the function pointers by value, so they stay usable after this function
    // has returned.
    return Property{key,
                    std::is_same_v<T, float>,
                    def,
                    written,
                    [get] { return static_cast<double>(get()); },
                    [set](double v) { set(static_cast<T>(v)); }};
}

// The defaults 7.2f and 0.3f need their suffix: the getter's float is widened to double, and the
// plain double 7.2 would not equal it. The written values differ from the defaults and fit a float
// exactly, so a lost write cannot pass as a success.
const Property kProperties[] = {
    prop<int>("SoundSetting", 1, 0, &PlayerPrefsUtil::SoundSetting, &PlayerPrefsUtil::SoundSetting),
    prop<float>("BgMusicSetting", 1.0, 0.0, &PlayerPrefsUtil::BgMusicSetting,
                &PlayerPrefsUtil::BgMusicSetting),
    prop<int>("DamagePlayer", 2, 5, &PlayerPrefsUtil::DamagePlayer, &PlayerPrefsUtil::DamagePlayer),
    prop<float>("AttackSpeed", 1.0, 1.25, &PlayerPrefsUtil::AttackSpeed, &PlayerPrefsUtil::AttackSpeed),
    prop<float>("RangeAttack", 7.2f, 8.0, &PlayerPrefsUtil::RangeAttack, &PlayerPrefsUtil::RangeAttack),
    prop<float>("DamageMetters", 0.0, 0.5, &PlayerPrefsUtil::DamageMetters, &PlayerPrefsUtil::DamageMetters),
    prop<int>("CriticalChance", 1, 4, &PlayerPrefsUtil::CriticalChance, &PlayerPrefsUtil::CriticalChance),
    prop<float>("CriticalMultiplier", 1.5, 1.75, &PlayerPrefsUtil::CriticalMultiplier,
                &PlayerPrefsUtil::CriticalMultiplier),
    prop<int>("HealthPlayer", 10, 12, &PlayerPrefsUtil::HealthPlayer, &PlayerPrefsUtil::HealthPlayer),
    prop<float>("HealthRegen", 0.3f, 0.5, &PlayerPrefsUtil::HealthRegen, &PlayerPrefsUtil::HealthRegen),
    prop<float>("ExperiencePerEnemy", 1.5, 2.0, &PlayerPrefsUtil::ExperiencePerEnemy,
                &PlayerPrefsUtil::ExperiencePerEnemy),
    prop<int>("ExperiencePerLevel", 3, 6, &PlayerPrefsUtil::ExperiencePerLevel,
              &PlayerPrefsUtil::ExperiencePerLevel),
};

class PlayerPrefsUtilTest : public qvtest::ProgressionFixture {};

// The size is checked after all twelve getters have run, so a single one that stored its default
// would show.
TEST_F(PlayerPrefsUtilTest, FreshInstallationReadsTheDefaultsAndStoresNothing) {
    for (const auto& p : kProperties) EXPECT_EQ(p.get(), p.def) << p.key;
    EXPECT_EQ(store().size(), 0u) << "reading a default never writes it";
}

TEST_F(PlayerPrefsUtilTest, EachPropertyUsesItsOwnKeyAndKindAndSurvivesARestart) {
    // All properties are written before the first is read back. If two shared a key, the later
    // write would replace the earlier one.
    for (const auto& p : kProperties) p.set(p.written);
    // The reads below go to the reopened store, so they say nothing about a restart unless this
    // succeeds.
    ASSERT_TRUE(store().reopen());
    // Twelve properties must leave twelve entries; a shared key would leave fewer.
    EXPECT_EQ(store().size(), std::size(kProperties));
    for (const auto& p : kProperties) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.get(), p.written);
        // The same entry reached directly, with the property's kind only.
        if (p.is_float) {
            EXPECT_EQ(store().GetFloat(p.key, -99.0f), static_cast<float>(p.written));
            // Reading an entry as the other kind answers the caller's default. No property uses
            // -99, so it cannot be mistaken for a stored value.
            EXPECT_EQ(store().GetInt(p.key, -99), -99);
        } else {
            EXPECT_EQ(store().GetInt(p.key, -99), static_cast<int>(p.written));
            EXPECT_EQ(store().GetFloat(p.key, -99.0f), -99.0f);
        }
    }
}

// The setting is a float and not a switch: 0.5 must come back as 0.5, without being rounded to on
// or off.
TEST_F(PlayerPrefsUtilTest, MusicOffIsExactlyZeroAndAnyOtherValueStaysAsWritten) {
    PlayerPrefsUtil::BgMusicSetting(0.0f);
    EXPECT_EQ(PlayerPrefsUtil::BgMusicSetting(), 0.0f);
    PlayerPrefsUtil::BgMusicSetting(0.5f);
    EXPECT_EQ(PlayerPrefsUtil::BgMusicSetting(), 0.5f);
}

class PlayerPrefsBaseTest : public qvtest::ProgressionFixture {};

TEST_F(PlayerPrefsBaseTest, IsOneObjectForTheProcess) {
    // Compares addresses, so two equal but separate objects would fail.
    EXPECT_EQ(&PlayerPrefsBase::Instance(), &PlayerPrefsBase::Instance());
}

// Each half writes on one side and reads on the other. A round trip through PlayerPrefsBase alone
// would not notice a key altered the same way in both directions.
TEST_F(PlayerPrefsBaseTest, KeysAndValuesPassThroughUnchangedBothWays) {
    auto& base = PlayerPrefsBase::Instance();
    base.setInt("game_res_gold", 30);
    base.setFloat("AttackSpeed", 1.1f);
    // This number is too large for a 32-bit int and travels as text.
    base.setString("last_day_login", "1767225600000");
    EXPECT_EQ(store().GetInt("game_res_gold", 0), 30);
    EXPECT_EQ(store().GetFloat("AttackSpeed", 0.0f), 1.1f);
    EXPECT_EQ(store().GetString("last_day_login", ""), "1767225600000");

    store().SetInt("iap_isPurchase", 1);
    store().SetString("mem_countryCode", "vn");
    store().SetFloat("mem_paid_max_ltv", 0.25f);
    EXPECT_EQ(base.getInt("iap_isPurchase", 0), 1);
    EXPECT_EQ(base.getString("mem_countryCode", ""), "vn");
    EXPECT_EQ(base.getFloat("mem_paid_max_ltv", 0.0f), 0.25f);
    EXPECT_TRUE(base.HasKey("iap_isPurchase"));
}

TEST_F(PlayerPrefsBaseTest, KeysAreCaseSensitiveAndNeverTrimmed) {
    auto& base = PlayerPrefsBase::Instance();
    base.setInt("money_DamagePlayer", 40);
    EXPECT_FALSE(base.HasKey("money_damageplayer"));
    EXPECT_FALSE(base.HasKey("money_DamagePlayer "));
    // The answer 20 is the default passed in, which shows that the lower-case key did not reach
    // the stored 40.
    EXPECT_EQ(base.getInt("money_damageplayer", 20), 20);
    // The leading space makes this a separate entry, so the first one keeps its 40 and the store
    // ends with two.
    base.setInt(" money_DamagePlayer", 1);
    EXPECT_EQ(base.getInt("money_DamagePlayer", 0), 40);
    EXPECT_EQ(store().size(), 2u);
}

TEST_F(PlayerPrefsBaseTest, AbsentKeysAnswerTheReadersDefaultWithoutWriting) {
    auto& base = PlayerPrefsBase::Instance();
    EXPECT_EQ(base.getInt("total_day_login", 0), 0);
    EXPECT_EQ(base.getString("last_day_login", "0"), "0");
    EXPECT_EQ(base.getFloat("mem_paid_iron_ltv", 0.0f), 0.0f);
    // Asked after the read of the same key, to show that answering a default leaves no entry
    // behind.
    EXPECT_FALSE(base.HasKey("total_day_login"));
    EXPECT_EQ(store().size(), 0u);
}

}  // namespace

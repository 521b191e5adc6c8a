// Cross-promotion: cache names, the stored list, the rotation of the current promotion, clicks
// held out for 24 hours by whole package id, the promotion list's window, and the more-games text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/image/Image.h"
#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/ImageLoader.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "sdk/platform/MoreGameOb.h"
#include "tests/support/SceneFixture.h"

namespace {

using zephra::sdk::CrossPromo;
using zephra::sdk::ImageLoader;

// Gives each test a preferences store in the fixture's folder, a scene with the dispatcher, and
// CrossPromo without the state an earlier test left. The tests put a game list, a mark or a click
// record into the store, call CrossPromo and read back both the chosen game and the rewritten
// preferences. CrossPromo keeps state between calls, so a test that edits the mark by hand resets
// it first to have the choice made afresh.
class CrossPromoTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        CrossPromo::ResetForTests();
        scene->CreateObject("SDK")->AddComponent<zephra::sdk::MainThreadDispatcher>();
        step();
    }
    // The store is taken away last, so it is still installed while CrossPromo is reset and the
    // scene is torn down.
    void TearDown() override {
        CrossPromo::ResetForTests();
        SceneFixture::TearDown();
        engine::install_prefs(nullptr);
    }
    // Stores games with these package ids (names "G-<pkg>", one picture each).
    void storeGames(const std::vector<std::string>& pkgs) {
        // The list goes in through parserPromo, so it is stored in the form the code itself
        // writes. The click record is left alone: clicks set before this call still count
        // afterwards.
        engine::Json games = engine::Json::array();
        for (const auto& p : pkgs)
            games.push_back({{"name", "G-" + p},
                             {"pkg", p},
                             {"appid", "1"},
                             {"icon", "http://h/" + p + ".png"},
                             {"link", ""},
                             {"des", ""}});
        // A failed ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(CrossPromo::parserPromo(engine::Json{{"games", games}}.dump()));
        // A fresh start: no current promotion, no mark.
        CrossPromo::ResetForTests();
        engine::prefs().SetString("mem_game_will_promo", "");
    }
    // Asking for the current game can also move the mark on to the next one, so this is not a pure
    // read. A null answer becomes "none", which lets a test compare it without dereferencing it.
    std::string current() {
        auto g = CrossPromo::getGamePromo();
        return g ? g->pkg : "none";
    }
    // A missing key and a stored empty text both read as "", so a check against "" does not tell
    // them apart.
    std::string prefs(const char* key) { return engine::prefs().GetString(key, ""); }
};

TEST(ImageCacheName, KeepsOnlyAPlainShortExtensionAndNeverLeavesTheFolder) {
    struct Case {
        std::string url;
        int typeData;
        std::string ext;
    };
    const std::vector<Case> cases = {
        {"http://h/a/pic.png", 1, ".png"}, {"http://h/a/pic.jpeg", 1, ".jpeg"},
        {"http://h/a/picture", 1, ".jpg"}, {"http://h/a.b/picture", 0, ".txt"},
        {"http://h/a/pic", 2, ".dat"},     {"http://h/x.p/g", 1, ".jpg"},  // '/' is no extension
        {"http://h/x/../..", 1, ".jpg"},   {"http://h/pic.", 1, ".jpg"},
        {"http://h/a?.b=c", 1, ".jpg"},    {"", 1, ".jpg"},
    };
    for (const Case& c : cases) {
        const std::string name = ImageLoader::url2nameData(c.url, c.typeData);
        // The size test comes first because a name shorter than the extension would make the
        // subtraction wrap around and compare throw.
        EXPECT_TRUE(name.size() >= c.ext.size() &&
                    name.compare(name.size() - c.ext.size(), c.ext.size(), c.ext) == 0)
            << c.url << " -> " << name;
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_EQ(std::filesystem::path(name).filename().string(), name);
    }
    // The base is the Base64 of the URL without its extension, '/' written as '_'.
    EXPECT_EQ(ImageLoader::url2nameData("\?\?>", 1), "Pz8+.jpg");
    EXPECT_EQ(ImageLoader::url2nameData("\?\?\?.png", 1), "Pz8_.png");
    // Long URLs get a hash of fixed length; different URLs, different names.
    const std::string a = ImageLoader::url2nameData("http://h/" + std::string(400, 'a') + ".png", 1);
    // The 409 characters before ".png" would make 548 characters of Base64. Both URLs have the
    // same length, so their names can differ only by content.
    const std::string b = ImageLoader::url2nameData("http://h/" + std::string(400, 'b') + ".png", 1);
    EXPECT_LE(a.size(), ImageLoader::kMaxNameLength);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(a.size() - 4), ".png");
}

TEST_F(CrossPromoTest, TheRemoteListIsStoredByAJsonWriterInMemberOrderAndClearForgetsIt) {
    // des comes first here but last in the stored text. The entry without a package and the bare 5
    // are dropped without failing the whole list.
    const std::string remote =
        R"({"games":[{"des":"say \"hi\"","name":"Sky","pkg":"com.q.sky","appid":"7","icon":"http://h/1.png,http://h/2.png","link":""},
                     {"name":"no package"}, 5]})";
    ASSERT_TRUE(CrossPromo::parserPromo(remote));
    EXPECT_EQ(
        prefs("cf_game_promo"),
        R"({"games":[{"name":"Sky","pkg":"com.q.sky","appid":"7","icon":"http://h/1.png,http://h/2.png","link":"","des":"say \"hi\""}]})");
    auto g = CrossPromo::getGamePromo();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->listImgs, (std::vector<std::string>{"http://h/1.png", "http://h/2.png"}));
    // Index 2 is one past the two pictures split from icon, and gives an empty text rather than an
    // error.
    EXPECT_EQ(g->getImg(2), "");

    // Clearing counts as success. It also drops the current game chosen above, as there is no
    // reset before the null check.
    ASSERT_TRUE(CrossPromo::parserPromo(R"({"clear":1})"));
    EXPECT_EQ(prefs("cf_game_promo"), "");
    EXPECT_EQ(prefs("mem_game_will_promo"), "");
    EXPECT_EQ(CrossPromo::getGamePromo(), nullptr);
    for (const char* bad : {"", "[1]", "{not json"}) EXPECT_FALSE(CrossPromo::parserPromo(bad)) << bad;
}

TEST_F(CrossPromoTest, TheMarkChoosesTheCurrentGameAndMovesToTheNextEligibleOne) {
    storeGames({"com.q.aaa", "com.q.bbb", "com.q.ccc"});
    engine::prefs().SetString("mem_game_will_promo", "com.q.bbb");
    EXPECT_EQ(current(), "com.q.bbb");
    EXPECT_EQ(prefs("mem_game_will_promo"), "com.q.ccc");

    CrossPromo::ResetForTests();
    engine::prefs().SetString("mem_game_will_promo", "com.q.bbb");
    // A click entry is ';', the package, ',' and the UTC time in milliseconds. With com.q.ccc
    // held, the step after com.q.bbb goes round to com.q.aaa.
    engine::prefs().SetString("mem_game_promo_click", ";com.q.ccc," + std::to_string(clock.now_utc_ms()));
    EXPECT_EQ(current(), "com.q.bbb");
    EXPECT_EQ(prefs("mem_game_will_promo"), "com.q.aaa") << "a clicked game is skipped, wrapping around";

    // A mark on no eligible game: the first eligible one, the mark unchanged.
    CrossPromo::ResetForTests();
    // com.q.ccc is still held by the click recorded above, so the mark points at a game that may
    // not be chosen.
    engine::prefs().SetString("mem_game_will_promo", "com.q.ccc");
    EXPECT_EQ(current(), "com.q.aaa");
    EXPECT_EQ(prefs("mem_game_will_promo"), "com.q.ccc");
    EXPECT_EQ(CrossPromo::nextGamePromo()->pkg, "com.q.aaa");
}

TEST_F(CrossPromoTest, AClickHoldsBackOnlyThatWholePackageForADay) {
    // One package id is the beginning of the other, so matching by plain text search would confuse
    // them.
    storeGames({"com.q.a", "com.q.ab"});
    CrossPromo::onClickPromoGame(*CrossPromo::getGamePromo());  // com.q.a
    // No reset is needed here: the click itself makes the clicked game give way.
    EXPECT_EQ(current(), "com.q.ab");
    CrossPromo::ResetForTests();
    engine::prefs().SetString("mem_game_promo_click", ";com.q.ab," + std::to_string(clock.now_utc_ms()));
    EXPECT_EQ(current(), "com.q.a") << "com.q.a is not held back by a click on com.q.ab";

    // 23 hours later and a restart: still held; after 25 hours: eligible again.
    CrossPromo::ResetForTests();
    clock.advance_hours(23);
    CrossPromo::checkOvertimePromoClick();
    engine::prefs().SetString("mem_game_will_promo", "");
    EXPECT_EQ(current(), "com.q.a");
    CrossPromo::ResetForTests();
    // 23 + 2 = 25 hours since the click, past the 24-hour hold, so the record becomes empty.
    clock.advance_hours(2);
    CrossPromo::checkOvertimePromoClick();
    EXPECT_EQ(prefs("mem_game_promo_click"), "");
    // com.q.ab is now first in the list, so its being chosen shows that it is no longer held.
    storeGames({"com.q.ab", "com.q.a"});
    EXPECT_EQ(current(), "com.q.ab");
}

TEST_F(CrossPromoTest, ExpiryRewritesTheRecordOnlyWhenAnEntryExpired) {
    const int64_t now = clock.now_utc_ms();
    // The entry "junk" has no time. It stays as long as nothing has expired, since the record is
    // then not written at all.
    const std::string fresh = ";a.b," + std::to_string(now - 1000) + ";junk;c.d," + std::to_string(now);
    engine::prefs().SetString("mem_game_promo_click", fresh);
    CrossPromo::checkOvertimePromoClick();
    EXPECT_EQ(prefs("mem_game_promo_click"), fresh);
    engine::prefs().SetString("mem_game_promo_click",
                              fresh + ";old.one," + std::to_string(now - CrossPromo::kClickHoldMs - 1));
    // old.one is one millisecond past the hold. Its removal rewrites the record from the readable
    // entries, so "junk" goes too.
    CrossPromo::checkOvertimePromoClick();
    EXPECT_EQ(prefs("mem_game_promo_click"),
              ";a.b," + std::to_string(now - 1000) + ";c.d," + std::to_string(now));
}

TEST_F(CrossPromoTest, TheListWindowWrapsAndTopsUpFromClickedGames) {
    storeGames({"p.zero", "p.one", "p.two", "p.three", "p.four"});
    auto pkgs = [](const std::vector<CrossPromo::GamePtr>& games) {
        std::vector<std::string> out;
        for (const auto& g : games) out.push_back(g->pkg);
        return out;
    };
    // Starting at 4 in a list of five, three games are at 4, 0 and 1, and the next window starts
    // at (4 + 3) % 5 = 2.
    engine::prefs().SetInt("mem_idx_promo_ed", 4);
    EXPECT_EQ(pkgs(CrossPromo::getListGamePromo(3)), (std::vector<std::string>{"p.four", "p.zero", "p.one"}));
    EXPECT_EQ(engine::prefs().GetInt("mem_idx_promo_ed", -1), 2);

    const std::string t = "," + std::to_string(clock.now_utc_ms());
    // Only p.two is left unclicked. It comes first, and the two open places are filled with
    // clicked games in list order.
    engine::prefs().SetString("mem_game_promo_click",
                              ";p.zero" + t + ";p.one" + t + ";p.three" + t + ";p.four" + t);
    engine::prefs().SetInt("mem_idx_promo_ed", 99);  // past the end: from the start
    EXPECT_EQ(pkgs(CrossPromo::getListGamePromo(3)), (std::vector<std::string>{"p.two", "p.zero", "p.one"}));
    EXPECT_EQ(engine::prefs().GetInt("mem_idx_promo_ed", -1), 0);

    // Emptying the stored text is enough to empty the window, even without a reset.
    engine::prefs().SetString("cf_game_promo", "");
    EXPECT_TRUE(CrossPromo::getListGamePromo(3).empty());
}

TEST_F(CrossPromoTest, TheGameWithACachedPictureIsFoundByItsFirstPicture) {
    storeGames({"p.one", "p.two"});
    EXPECT_EQ(CrossPromo::getGameHasIcon(), nullptr);
    std::filesystem::create_directories(ImageLoader::CacheFolder());
    // The picture must lie under the name url2nameData gives for the game's first icon URL, with
    // type 1, or the lookup will not find it.
    ASSERT_TRUE(
        engine::Image(4, 4, {1, 2, 3, 255})
            .SavePng(ImageLoader::CacheFolder() / ImageLoader::url2nameData("http://h/p.two.png", 1)));
    auto g = CrossPromo::getGameHasIcon();
    ASSERT_TRUE(g);
    // p.one comes earlier in the list but has no cached picture, so it is passed over.
    EXPECT_EQ(g->pkg, "p.two");
    // Clicked: still the answer, from the whole list.
    engine::prefs().SetString("mem_game_promo_click", ";p.two," + std::to_string(clock.now_utc_ms()));
    ASSERT_TRUE(CrossPromo::getGameHasIcon());
    EXPECT_EQ(CrossPromo::getGameHasIcon()->pkg, "p.two");
}

TEST(MoreGameOb, TheTextFormRoundTripsAndShortTextIsRefused) {
    zephra::sdk::MoreGameOb a;
    a.gameName = "Sky";
    a.icon = "http://h/i.png";
    a.gameId = "com.q.sky";
    a.playOnClient = 1;
    a.isStatic = 2;
    a.playAbleAds = "x";
    EXPECT_EQ(a.toString(), "name:Sky,icon:http://h/i.png,gid:com.q.sky,play:1,stic:2,ads:x");
    // The store link is set only after the expected text was checked, so the round trip runs with
    // it filled in.
    a.linkStore = "market://details?id=com.q.sky";
    zephra::sdk::MoreGameOb b;
    ASSERT_TRUE(b.fromString(a.toString()));
    EXPECT_EQ(b.toString(), a.toString());
    zephra::sdk::MoreGameOb c;
    // Order is free and the icon part may be missing: five parts are enough, while the four-part
    // text below is refused.
    EXPECT_TRUE(c.fromString("gid:g,play:3,name:n,stic:1,ads:a"));
    EXPECT_EQ(c.gameName, "n");
    EXPECT_EQ(c.playOnClient, 3);
    for (const char* bad : {"name:a,b", "name:abc,icon:d,gid:e,play:1"})
        EXPECT_FALSE(c.fromString(bad)) << bad;
}

}  // namespace

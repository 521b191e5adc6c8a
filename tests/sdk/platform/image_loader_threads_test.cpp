// The picture loader against the development backend: one download at a time in request order,
// a hung or failed download that never answers its caller but lets the queue go on, the file
// cache (used without the network, a broken file fetched again), and the promotion widget showing
// and cycling a game's pictures; the start-up pass over the stored promotion list that fills the
// cache with its games' pictures.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/web/WebRequests.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/ImageLoader.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "sdk/platform/PromoGame.h"
#include "tests/sdk/platform/DevServerProcess.h"
#include "tests/support/SceneFixture.h"

namespace {

using zephra::sdk::ImageLoader;
using zephra::sdk::SpritePtr;

// Runs the picture loader and the promotion code in a scene that talks to a real backend process
// on a free local port. A test plants faults for single requests, asks for pictures, then calls
// pump(), which steps the scene until the loader and the web client are idle. The scene must be
// stepped for downloads to finish, so answers are checked after pump(); a picture already cached
// is answered inside the call. CrossPromo and the preferences are shared by the whole process, so
// set-up and tear-down both reset them.
class ImageLoaderTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::CrossPromo::ResetForTests();
        engine::GameObject* sdk = scene->CreateObject("SDK");
        sdk->AddComponent<zephra::sdk::MainThreadDispatcher>();
        loader = sdk->AddComponent<ImageLoader>();
        // Must stay well below the backend's 5000 ms hang, so that a hung download is given up by
        // the client and not answered late by the server.
        loader->downloadOptions.total_timeout = std::chrono::milliseconds(700);
        // Port 0 lets the system pick a free port, so the real one is known only once the process
        // runs; url() and fault() read it from the server object.
        server = std::make_unique<qvtest::DevServerProcess>(
            QV_DEVSERVER_BIN,
            std::vector<std::string>{"--port", "0", "--db", ":memory:", "--hang-ms", "5000"});
        ASSERT_GT(server->port(), 0);
        step();
    }
    void TearDown() override {
        // The scene is torn down first, while the preferences are still installed, and only then
        // is the shared state cleared.
        SceneFixture::TearDown();
        zephra::sdk::CrossPromo::ResetForTests();
        engine::install_prefs(nullptr);
    }
    std::string url(const std::string& name) const { return server->origin() + "/promo/" + name; }
    // Steps until no download runs or waits (at most 20 s of real time).
    bool pump() {
        // The limit uses the machine's clock because the backend is a real process; the scene's
        // own clock would not bound the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            step();
            // All three must hold: nothing running in the loader, nothing waiting in its queue,
            // and no request left in the web client.
            if (!loader->isloading && loader->pending() == 0 &&
                scene->system<engine::WebRequests>().client().in_flight() == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    // With count=1 the fault hits one request for that path; the next request for the same picture
    // is served normally.
    void fault(const std::string& path, const std::string& mode) const {
        qvtest::LoopbackHttp(server->port(), "POST",
                             "/admin/fault?path=" + path + "&mode=" + mode + "&count=1");
    }

    ImageLoader* loader = nullptr;
    std::unique_ptr<qvtest::DevServerProcess> server;
};

TEST_F(ImageLoaderTest, DownloadsRunOneAtATimeAndAHungOrFailedOneLetsTheQueueGoOn) {
    fault("/promo/hung.png", "hang");
    fault("/promo/broken.png", "http500");
    std::vector<std::string> answered;
    for (const std::string name : {"hung.png", "broken.png", "good.png", "also.png"}) {
        // The name is captured by value because the loop variable is gone by the time the answer
        // comes, while the answered list outlives pump().
        ImageLoader::LoadImageSprite(url(name), 100, 100, [&answered, name](SpritePtr sp) {
            ASSERT_TRUE(sp);
            EXPECT_EQ(sp->width, 100);
            EXPECT_EQ(sp->pivotX, 0.0f);
            answered.push_back(name);
        });
    }
    EXPECT_TRUE(loader->isloading);
    EXPECT_EQ(loader->pending(), 3u) << "only the first download runs";
    EXPECT_EQ(scene->system<engine::WebRequests>().client().in_flight(), 1u);
    ASSERT_TRUE(pump());
    // The two bad pictures are missing because their callbacks never ran, and the other two come
    // in the order they were asked for.
    EXPECT_EQ(answered, (std::vector<std::string>{"good.png", "also.png"}));
    EXPECT_TRUE(ImageLoader::IsCached(url("good.png")));
    EXPECT_FALSE(ImageLoader::IsCached(url("hung.png")));
}

TEST_F(ImageLoaderTest, TheCacheAnswersWithoutTheNetworkAndABrokenFileIsFetchedAgain) {
    int answers = 0;
    // An empty texture or one of another size does not raise the count, so each increase stands
    // for a usable picture.
    auto count = [&answers](zephra::sdk::Texture2D tex) {
        if (tex && tex->width() == 100) ++answers;
    };
    ImageLoader::loadImageTexture(url("a.png"), 100, 100, count);
    ASSERT_TRUE(pump());
    ASSERT_EQ(answers, 1);
    const auto cached = ImageLoader::CacheFolder() / ImageLoader::url2nameData(url("a.png"), 1);
    ASSERT_TRUE(std::filesystem::exists(cached));

    server->Stop();
    // There is no pump() before the next check, so the callback has to run inside this call, and
    // with the server stopped only the file can supply the picture.
    ImageLoader::loadImageTexture(url("a.png"), 100, 100, count);
    EXPECT_EQ(answers, 2) << "a cached picture is answered at once";

    // A damaged cache file is dropped; with the server back the picture is fetched again.
    server = std::make_unique<qvtest::DevServerProcess>(
        QV_DEVSERVER_BIN, std::vector<std::string>{"--port", "0", "--db", ":memory:"});
    // (a new port: a new URL and a new cache name)
    const auto again = ImageLoader::CacheFolder() / ImageLoader::url2nameData(url("a.png"), 1);
    // The bad bytes go under the very name the loader will look up for the new URL. The folder
    // exists from the first download, as a file stream creates no folders.
    std::ofstream(again, std::ios::binary | std::ios::trunc) << "not a picture";
    ImageLoader::loadImageTexture(url("a.png"), 100, 100, count);
    ASSERT_TRUE(pump());
    EXPECT_EQ(answers, 3);
    EXPECT_FALSE(engine::Image::Load(again).empty()) << "the cache holds a good picture again";
}

TEST_F(ImageLoaderTest, ThePromotionWidgetShowsTheFirstPictureThenCyclesThroughAll) {
    auto game = std::make_shared<zephra::sdk::PromoGameOb>();
    game->pkg = "com.q.sky";
    // setImg takes the picture URLs as one comma-separated string; their order is the order of
    // ListTT and of the cycle.
    game->setImg(url("s0.png") + "," + url("s1.png") + "," + url("s2.png"));
    engine::GameObject* w = scene->CreateObject("Promo");
    auto* image = w->AddComponent<engine::ui::Image>();
    auto* promo = w->AddComponent<zephra::sdk::PromoGame>();
    promo->img = image;
    // Starts inactive, so that the later activeSelf() check proves the widget was switched on by
    // the promotion code.
    w->SetActive(false);
    promo->intitGame(game);
    promo->show(nullptr);
    ASSERT_TRUE(pump());
    ASSERT_TRUE(promo->shownSprite());
    EXPECT_TRUE(w->activeSelf());
    ASSERT_EQ(game->ListTT.size(), 3u);
    for (const auto& sp : game->ListTT) EXPECT_TRUE(sp);
    step();
    EXPECT_TRUE(promo->animating());
    // Pictures 0, 1, 2 for 0.3 s each, then 2 stays 3.5 s longer before 0 comes back.
    std::vector<SpritePtr> seen{promo->shownSprite()};
    // Three times 0.3 s plus 3.5 s is 4.4 s, so 300 frames at 60 a second (5 s) are enough to see
    // picture 0 return.
    for (int f = 0; f < 60 * 5; ++f) {
        step();
        // Only changes are recorded, so a picture that stays for many frames takes one entry.
        if (promo->shownSprite() != seen.back()) seen.push_back(promo->shownSprite());
    }
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], game->ListTT[0]);
    EXPECT_EQ(seen[1], game->ListTT[1]);
    EXPECT_EQ(seen[2], game->ListTT[2]);
    EXPECT_EQ(seen[3], game->ListTT[0]);
    EXPECT_EQ(image->sprite, "cache:" + promo->shownSprite()->name);
}

// The promotion list as the remote configuration stores it: games of (package id, pictures).
void storePromoList(const std::vector<std::pair<std::string, std::string>>& games) {
    engine::Json list = engine::Json::array();
    for (const auto& [pkg, icons] : games)
        list.push_back(
            {{"name", "G-" + pkg}, {"pkg", pkg}, {"appid", "1"}, {"icon", icons}, {"link", ""}, {"des", ""}});
    ASSERT_TRUE(zephra::sdk::CrossPromo::parserPromo(engine::Json{{"games", list}}.dump()));
    // Drops what parsing left in memory, so the test has to read the list back from the
    // preferences as a new launch would.
    zephra::sdk::CrossPromo::ResetForTests();
    engine::prefs().SetString("mem_game_will_promo", "");
}

TEST_F(ImageLoaderTest, StartUpReadsTheStoredListAndFetchesEveryMissingPictureOnce) {
    using zephra::sdk::CrossPromo;
    storePromoList({{"com.q.sky", url("sky0.png") + "," + url("sky1.png")},
                    {"com.q.reef", url("reef0.png") + "," + url("sky1.png")},  // a picture shared
                    {"com.q.keep", url("keep0.png")}});
    // An old click has run out; a recent one keeps its game out of promotion.
    const int64_t now = clock.now_utc_ms();
    // Each entry is a semicolon, the package id, a comma and the click time in milliseconds. The
    // click 25 hours old is removed on load, the one an hour old is kept.
    engine::prefs().SetString("mem_game_promo_click", ";com.q.sky," +
                                                          std::to_string(now - 25LL * 3600 * 1000) +
                                                          ";com.q.reef," + std::to_string(now - 3600 * 1000));
    // One picture is in the cache already: it is not fetched again.
    ImageLoader::loadImageTexture(url("keep0.png"), 100, 100, nullptr);
    ASSERT_TRUE(pump());
    ASSERT_TRUE(ImageLoader::IsCached(url("keep0.png")));

    // The clicked game still counts in the list; the click only keeps it from being chosen.
    EXPECT_EQ(CrossPromo::loadMoreGame().size(), 3u);
    EXPECT_EQ(engine::prefs().GetString("mem_game_promo_click", ""),
              ";com.q.reef," + std::to_string(now - 3600 * 1000));
    ASSERT_TRUE(CrossPromo::gamePromoCurr);
    EXPECT_EQ(CrossPromo::gamePromoCurr->pkg, "com.q.sky");
    EXPECT_EQ(CrossPromo::getGameHasIcon()->pkg, "com.q.keep") << "only its picture is cached so far";

    EXPECT_EQ(CrossPromo::downMoreGame(), 3) << "sky0, sky1 and reef0; keep0 is cached, sky1 asked once";
    EXPECT_TRUE(loader->isloading);
    // Of the three pictures asked for, one is running and two wait.
    EXPECT_EQ(loader->pending(), 2u) << "one picture at a time";
    ASSERT_TRUE(pump());
    for (const char* name : {"sky0.png", "sky1.png", "reef0.png", "keep0.png"})
        EXPECT_TRUE(ImageLoader::IsCached(url(name))) << name;
    EXPECT_EQ(CrossPromo::getGameHasIcon()->pkg, "com.q.sky")
        << "the first eligible game with a cached picture";
    EXPECT_EQ(CrossPromo::downMoreGame(), 0) << "nothing is left to fetch";
}

TEST_F(ImageLoaderTest, StartUpWithNoStoredListFetchesNothing) {
    using zephra::sdk::CrossPromo;
    for (const char* stored : {"", "{\"games\":[]}", "not json at all"}) {
        SCOPED_TRACE(stored);
        engine::prefs().SetString("cf_game_promo", stored);
        // Without this reset each round would go on with the state of the round before, not the
        // text just stored.
        CrossPromo::ResetForTests();
        EXPECT_TRUE(CrossPromo::loadMoreGame().empty());
        EXPECT_FALSE(CrossPromo::gamePromoCurr);
        EXPECT_EQ(CrossPromo::downMoreGame(), 0);
        EXPECT_FALSE(loader->isloading);
        EXPECT_EQ(scene->system<engine::WebRequests>().client().in_flight(), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(ImageLoader::CacheFolder())) << "no picture was written";
}

TEST_F(ImageLoaderTest, StartUpFetchGoesOnPastAFailedAndAHungPicture) {
    using zephra::sdk::CrossPromo;
    // Both faulty pictures come before the good one, so the queue has to get past two failures in
    // a row to reach it.
    fault("/promo/a_broken.png", "http500");
    fault("/promo/b_hung.png", "hang");
    storePromoList(
        {{"com.q.one", url("a_broken.png") + "," + url("b_hung.png")}, {"com.q.two", url("c_good.png")}});
    CrossPromo::loadMoreGame();
    // The result counts the pictures asked for, not those that arrive: here 3, of which one
    // succeeds.
    EXPECT_EQ(CrossPromo::downMoreGame(), 3);
    ASSERT_TRUE(pump());
    EXPECT_FALSE(ImageLoader::IsCached(url("a_broken.png")));
    EXPECT_FALSE(ImageLoader::IsCached(url("b_hung.png")));
    EXPECT_TRUE(ImageLoader::IsCached(url("c_good.png"))) << "the queue moved on";
    EXPECT_EQ(CrossPromo::getGameHasIcon()->pkg, "com.q.two");
    // The next launch tries the failed ones again (the faults were for one request each).
    EXPECT_EQ(CrossPromo::downMoreGame(), 2);
    ASSERT_TRUE(pump());
    EXPECT_TRUE(ImageLoader::IsCached(url("a_broken.png")));
    EXPECT_TRUE(ImageLoader::IsCached(url("b_hung.png")));
}

}  // namespace

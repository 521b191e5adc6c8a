// The development backend in-process: events stored once per device and id, the bodies it takes,
// each fault mode, the remote configuration document, promotion pictures and the Date header.

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <string>

#include "app/devserver/DevServer.h"
#include "engine/image/Image.h"
#include "engine/prefs/Prefs.h"
#include "sdk/ads/openads/MyOpenAdsManager.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/HttpDate.h"
#include "tests/support/SceneFixture.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Clang announces ThreadSanitizer through __has_feature, GCC through __SANITIZE_THREAD__. The two
// conditions are nested because a preprocessor without __has_feature could not parse its call
// inside the same #if.
#define QV_DEVSERVER_TSAN 1
#endif
#endif
#if defined(QV_DEVSERVER_TSAN) || defined(__SANITIZE_THREAD__)
// The HTTP library is a prebuilt shared object: ThreadSanitizer cannot see its locks, so it would
// report races inside it that are not there. Our own code stays checked.
extern "C" const char* __tsan_default_suppressions() {
    // One rule per line: called_from_lib ignores what the library does through intercepted calls,
    // and race drops reports that have the library in their stack.
    return "called_from_lib:libcpp-httplib.so\nrace:libcpp-httplib.so\n";
}
#endif

namespace {

using devserver::DevServer;
using devserver::FaultMode;

// Runs a real DevServer inside the test process and talks to it over loopback HTTP. Nothing runs
// until a test calls start(); after that server->events() reads the stored rows directly, so an
// answer can be checked against what was kept.
class DevServerTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so test processes do not collide, and the in-memory
    // database makes each server begin without events. Both overwrite what the caller set; other
    // fields such as configPath and promoDir pass through.
    void start(DevServer::Options o = {}) {
        o.port = 0;
        o.dbPath = ":memory:";
        // Exactly 30,000 ms is taken as unset and shortened to 400 ms; another value is kept. The
        // hang must outlast the 200 ms read timeout of the fault test, or that client would get an
        // answer.
        if (o.hangMs == 30'000) o.hangMs = 400;
        server = std::make_unique<DevServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_read_timeout(5, 0);
    }
    // The result is false when no answer arrived, so callers test it before reading status or
    // body. An empty logId sends no X-Log-Id header at all.
    httplib::Result postEvent(const std::string& kind, const std::string& query, const std::string& body,
                              const std::string& logId,
                              const char* type = "application/x-www-form-urlencoded") {
        httplib::Headers h;
        if (!logId.empty()) h.emplace("X-Log-Id", logId);
        return client->Post(("/api/" + kind + "?" + query).c_str(), h, body, type);
    }

    // Members are destroyed from the bottom up: the client goes first, then the server, and last
    // the folder that may hold the server's configuration or pictures.
    qvtest::TempDir dir;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(DevServerTest, AnEventIsStoredOncePerDeviceAndId) {
    start();
    const std::string form = "%7B%22country%22%3A%22vn%22%7D";  // {"country":"vn"}
    auto r1 = postEvent("login", "gameid=0&deviceid=d1&createTime=5", form, "100");
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->status, 200);
    EXPECT_NE(r1->body.find("\"status\":1"), std::string::npos);
    auto r2 = postEvent("login", "gameid=0&deviceid=d1&createTime=5", form, "100");
    ASSERT_TRUE(r2);
    EXPECT_NE(r2->body.find("\"status\":1"), std::string::npos) << "a repeat is accepted, not stored again";
    // The id alone does not make a repeat: 100 is already stored for d1, yet with d2 it is a new
    // row.
    postEvent("login", "gameid=0&deviceid=d2", form, "100");                         // another device
    postEvent("logAd", "deviceid=d1", R"({"count":1})", "101", "application/json");  // raw JSON too
    auto bad = postEvent("logAd", "deviceid=d1", "count=1", "102");
    ASSERT_TRUE(bad);
    EXPECT_NE(bad->body.find("\"status\":0"), std::string::npos) << "a body that is not JSON is refused";
    auto unknown = postEvent("logNothing", "deviceid=d1", form, "103");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);

    const auto list = server->events().List("");
    // Six posts leave three rows: d1 with 100, d2 with 100 and d1 with 101. The size is asserted,
    // not just expected, because the indexes below rely on it.
    ASSERT_EQ(list.size(), 3u) << list.dump();
    EXPECT_EQ(list[0]["query"], "gameid=0&deviceid=d1&createTime=5");
    EXPECT_EQ(list[0]["body"]["country"], "vn");
    EXPECT_EQ(list[1]["deviceid"], "d2");
    EXPECT_EQ(list[2]["kind"], "logAd");
    auto listed = client->Get("/events?kind=logAd");
    ASSERT_TRUE(listed);
    EXPECT_EQ(nlohmann::json::parse(listed->body).size(), 1u);
}

TEST_F(DevServerTest, EachFaultModeMisbehavesAsNamed) {
    start();
    // 0.2 s, half of the 0.4 s hang, so a hanging request ends as a missing answer.
    client->set_read_timeout(0, 200'000);
    // status and bodyHas are checked only if an answer came. An empty bodyHas matches whatever
    // body arrives, since an empty text is found at position 0.
    struct Case {
        const char* mode;
        bool answered;
        int status;
        const char* bodyHas;
        bool stored;
    };
    for (const Case& c :
         {Case{"status0", true, 200, "\"status\":0", false}, Case{"http500", true, 500, "", false},
          Case{"drop", false, 0, "", false}, Case{"malformed", true, 200, "{\"status\":1", false},
          Case{"hang", false, 0, "", true}}) {
        SCOPED_TRACE(c.mode);
        FaultMode mode{};
        ASSERT_TRUE(devserver::ParseFaultMode(c.mode, mode));
        server->SetFault("/api/logResource", mode, 1);
        // The count stays 0 until hang, the last case, stores its event, so all five cases post
        // with id 7. Events that were not stored leave no row that could turn the next post into a
        // repeat.
        const int64_t before = server->events().Count();
        auto r = postEvent("logResource", "deviceid=f", R"({"x":1})", std::to_string(before + 7),
                           "application/json");
        EXPECT_EQ(static_cast<bool>(r), c.answered);
        if (r) {
            EXPECT_EQ(r->status, c.status);
            EXPECT_NE(r->body.find(c.bodyHas), std::string::npos) << r->body;
            // The malformed body begins like a success, so a search for the status text would be
            // fooled; only parsing it shows the damage.
            EXPECT_FALSE(nlohmann::json::accept(r->body) && std::string(c.mode) == "malformed");
        }
        // For hang this runs once the client has given up, well before 400 ms have passed, so the
        // event has to be stored before the wait and not after it.
        EXPECT_EQ(server->events().Count(), before + (c.stored ? 1 : 0));
    }
    // The fault was for one request: the next is answered normally.
    client->set_read_timeout(5, 0);
    // Id 999 is new for device f; id 7 would be a repeat of the event stored by hang.
    auto r = postEvent("logResource", "deviceid=f", R"({"x":2})", "999", "application/json");
    ASSERT_TRUE(r);
    EXPECT_NE(r->body.find("\"status\":1"), std::string::npos);
}

TEST_F(DevServerTest, TheConfigurationIsAFlatTextObjectFromTheSampleOrAFile) {
    start();
    auto r = client->Get("/remote-config");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    const auto doc = nlohmann::json::parse(r->body);
    for (const char* key : {"LvShowRate", "cf_flag_mylog", "cf_url_mylog", "cf_count_open_checkcon",
                            "cf_lv_checkcon", "cf_adcanvas_CMP", "cf_adcanvas_enable", "cf_adcanvas_alshow",
                            "cf_adcanvas_click", "is_unload_when_lowmem", "cf_ver_os_show_idfa",
                            "cf_ver_game_show_idfa", "level_show_request_IDFA_iOS", "cf_game_update_android",
                            "cf_game_promo_android", "cf_my_open_ads_android", "ads_region_android",
                            "admob_defaultid_android", "admob_floor_cpm_android"}) {
        ASSERT_TRUE(doc.contains(key)) << key;
        EXPECT_TRUE(doc[key].is_string()) << key;
    }
    // These values are JSON inside a text, so they need a second parse after the one for the
    // document.
    for (const char* nested : {"cf_game_update_android", "cf_game_promo_android", "cf_my_open_ads_android",
                               "ads_region_android", "admob_defaultid_android", "admob_floor_cpm_android"})
        EXPECT_TRUE(nlohmann::json::parse(doc[nested].get<std::string>()).is_object()) << nested;
    const std::string promo = doc["cf_game_promo_android"];
    EXPECT_NE(promo.find(server->origin() + "/promo/"), std::string::npos) << "{base} is the server's origin";

    const auto file = dir.path() / "config.json";
    // The number 0 is written without quotes on purpose: it must come out as the text "0".
    std::ofstream(file) << R"({"cf_flag_mylog": 0, "LvShowRate": "7"})";
    DevServer::Options o;
    o.configPath = file.string();
    // start() alone would build the new server while the old one still exists. Until it returns,
    // client still points at the old port.
    server.reset();
    start(o);
    auto f = client->Get("/remote-config");
    ASSERT_TRUE(f);
    // Comparing parsed documents ignores key order, and equality shows that the file replaces the
    // sample instead of being merged into it.
    EXPECT_EQ(nlohmann::json::parse(f->body),
              nlohmann::json::parse(R"({"cf_flag_mylog":"0","LvShowRate":"7"})"));
    // The server keeps running while its file changes, so the 500 shows that the file is read
    // again for a request and that no earlier good copy is served.
    std::ofstream(file, std::ios::trunc) << "{broken";
    auto broken = client->Get("/remote-config");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 500);
}

// The sample campaigns as the game reads them, through the served document: the in-house open ad
// (button picture and its position are texts) and the promotion list.
TEST_F(DevServerTest, TheSampleCampaignsReadWithTheGamesOwnReaders) {
    start();
    auto r = client->Get("/remote-config");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    const auto doc = nlohmann::json::parse(r->body);
    // The store has to be installed before parserOpenAds, which saves the campaign into it. The
    // manager's state is static, so it is reset first to drop what an earlier test left.
    engine::install_prefs(engine::PreferencesStore::open(dir.path()));
    zephra::sdk::MyOpenAdsManager::ResetForTests();
    using zephra::sdk::MyOpenAdsManager;
    EXPECT_TRUE(MyOpenAdsManager::parserOpenAds(doc["cf_my_open_ads_android"].get<std::string>()));
    const zephra::sdk::MyOpenAdsOb& ad = MyOpenAdsManager::myAdsOpen;
    EXPECT_EQ(ad.idOb, 1);
    EXPECT_EQ(ad.isStatic, 1);
    EXPECT_EQ(ad.linkAds, server->origin() + "/promo/openad_0.png");
    EXPECT_EQ(ad.btNo, server->origin() + "/promo/openad_no.png");
    const auto pos = ad.getPosBtNo();
    ASSERT_TRUE(pos.has_value()) << ad.posBtNo;
    EXPECT_FLOAT_EQ((*pos)[0], 0.84f);
    EXPECT_FLOAT_EQ((*pos)[3], 0.06f);
    // What was stored reads back whole, the button's position included.
    zephra::sdk::MyOpenAdsOb back;
    ASSERT_TRUE(back.fromString(engine::prefs().GetString(MyOpenAdsManager::kKeyData, "")));
    EXPECT_EQ(back.btNo, ad.btNo);
    EXPECT_EQ(back.posBtNo, ad.posBtNo);
    for (const std::string& url : {ad.linkAds, ad.btNo}) {
        // The client already holds host and port, so the origin is cut off and only a path such as
        // /promo/openad_0.png is requested.
        auto pic = client->Get(url.substr(server->origin().size()));
        ASSERT_TRUE(pic) << url;
        EXPECT_EQ(pic->status, 200) << url;
    }

    const auto games = zephra::sdk::CrossPromo::ReadList(doc["cf_game_promo_android"].get<std::string>());
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[1].pkg, "com.quelvane.reefrunner");
    EXPECT_EQ(games[1].listImgs.size(), 3u);
    // Manager and store are global to the process. Without this, later tests would see this
    // campaign and a store whose folder is deleted with the fixture.
    MyOpenAdsManager::ResetForTests();
    engine::install_prefs(nullptr);
}

TEST_F(DevServerTest, PicturesAreServedFromTheFolderOrGeneratedAndEveryAnswerIsDated) {
    start();
    auto r = client->Get("/promo/sky_0.png");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    // The span only views the bytes of r->body, so r has to stay alive while they are decoded.
    const engine::Image img = engine::Image::Decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(r->body.data()), r->body.size()));
    EXPECT_EQ(img.width(), 100);
    EXPECT_TRUE(Myapi::ParseHttpDate(r->get_header_value("Date")).has_value()) << r->get_header_value("Date");
    // The loop asks only for a readable Date, whatever the status, so refused requests must carry
    // one as well.
    for (const char* target : {"/promo/..%2Fsecret", "/promo/.hidden", "/time?x"}) {
        auto t = client->Get(target);
        ASSERT_TRUE(t) << target;
        EXPECT_TRUE(Myapi::ParseHttpDate(t->get_header_value("Date")).has_value()) << target;
    }
    EXPECT_EQ(client->Get("/promo/.hidden")->status, 404);

    const auto folder = dir.path() / "pics";
    std::filesystem::create_directories(folder);
    // Not a real picture: getting the same five bytes back shows that files from the folder are
    // sent untouched.
    std::ofstream(folder / "own.png", std::ios::binary) << "bytes";
    DevServer::Options o;
    o.promoDir = folder.string();
    server.reset();
    start(o);
    auto own = client->Get("/promo/own.png");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->body, "bytes");
    // With a folder set, a missing name is refused, whereas sky_0.png above was answered without
    // the test providing a file.
    EXPECT_EQ(client->Get("/promo/missing.png")->status, 404);
}

}  // namespace

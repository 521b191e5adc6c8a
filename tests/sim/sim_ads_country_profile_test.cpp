// The headless ad stand-ins take the player's country and the AdMob plugin's profile: the
// simulated SDK reports --country once initialised (its profile's country only without one, and
// the country's profile entry applies), --admob-profile reaches both AdMob plugins, and both
// programs stop on an unusable AdMob profile naming the file or the field.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "host/adnet/SimAdmobMyPlugin.h"
#include "host/adnet/SimMediationSdk.h"
#include "sim/SimAds.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

// Initialises the SDK of `ads` and lets its initialisation answer.
std::string reportedCountry(Quelvane::SimAds& ads, engine::FakeClock& clock) {
    ads.sdk().setSdkKey("sdk-key");
    ads.sdk().initialize();
    // The fake clock moves only when advanced, so each turn steps it 10 ms and pump() delivers
    // what has come due. The bound of 400 turns is 4 s of fake time: a start-up that never answers
    // ends the loop, not the test program.
    for (int i = 0; i < 400 && !ads.sdk().isInitialized(); ++i) {
        clock.advance_ms(10);
        ads.pump();
    }
    return ads.sdk().configuration().countryCode;
}

// Three cases over one profile whose base country is US with fill 1 and whose VN entry sets fill
// 0. No country given reports US and fills once; VN reports VN and its entry turns the fill off;
// DE has no entry, so it is reported as given while the base fill of 1 still holds.
TEST(SimAdsCountry, TheSdkReportsThePlayersCountryAndItsProfileEntryApplies) {
    engine::log::set_stderr(false);
    std::string error;
    auto profile = host::adnet::AdProfile::Parse(
        R"({"country": "US", "init_ms": [100, 100], "interstitial": {"fill": 1, "latency_ms": [50, 50]},
            "countries": {"VN": {"interstitial": {"fill": 0}}}})",
        error);
    // Stops here on a parse failure, since the profile is dereferenced for each case below.
    ASSERT_TRUE(profile) << error;
    struct Case {
        const char* given;
        const char* reported;
        int fills;
    };
    for (const Case& c : {Case{"", "US", 1}, Case{"VN", "VN", 0}, Case{"DE", "DE", 1}}) {
        SCOPED_TRACE(c.given);
        engine::FakeClock clock;
        Quelvane::SimAdSettings settings;
        settings.profile = *profile;
        settings.country = c.given;
        Quelvane::SimAds ads(settings, 5, clock);
        EXPECT_EQ(reportedCountry(ads, clock), c.reported);
        ads.sdk().loadInterstitial("full-unit");
        // 20 turns of 10 ms make 200 ms, well past the profile's 50 ms latency, so the load has
        // had its answer before the counters are read.
        for (int i = 0; i < 20; ++i) {
            clock.advance_ms(10);
            ads.pump();
        }
        EXPECT_EQ(ads.sdk().stats().fills, c.fills);
        // One load in every case shows that VN's zero fills come from a request that was made and
        // refused, not from one that was never sent.
        EXPECT_EQ(ads.sdk().stats().loads, 1);
    }
    engine::log::set_stderr(true);
}

TEST(SimAdsAdmobProfile, TheFileReachesBothPluginsAndABadOneNamesItsFault) {
    engine::log::set_stderr(false);
    qvtest::TempDir dir;
    const fs::path good = dir.path() / "admob.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read back. The other files written this way rely on the same thing.
    std::ofstream(good) << R"({"interstitial": {"latency_ms": [40, 40]}, "faults": {"no_fill": true}})";
    Quelvane::SimAdSettings settings;
    std::string error;
    ASSERT_TRUE(Quelvane::ReadAdmobProfile(good.string(), settings, error)) << error;
    ASSERT_TRUE(settings.admobProfile);
    engine::FakeClock clock;
    Quelvane::SimAds ads(settings, 5, clock);
    // One SimAds owns both plugins, and they share its clock: the first load is answered between 0
    // and 50 ms, the second between 50 and 100 ms. Five turns of 10 ms are just enough to pass the
    // 40 ms latency.
    for (host::adnet::SimAdmobMyPlugin* plugin : {&ads.admobMy(), &ads.admobMyLow()}) {
        plugin->loadFull("ca-app-pub-1/full");
        for (int i = 0; i < 5; ++i) {
            clock.advance_ms(10);
            ads.pump();
        }
        EXPECT_EQ(plugin->stats().noFills, 1) << "answered after the profile's 40 ms, without a fill";
    }

    const fs::path bad = dir.path() / "bad.json";
    std::ofstream(bad) << R"({"banner": {"refresh_s": -1}})";
    Quelvane::SimAdSettings other;
    EXPECT_FALSE(Quelvane::ReadAdmobProfile(bad.string(), other, error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("banner.refresh_s"), std::string::npos) << error;
    // The same error string is reused, so the check below also proves that a later failure reports
    // its own file rather than leaving the earlier message in place.
    EXPECT_FALSE(Quelvane::ReadAdmobProfile((dir.path() / "none.json").string(), other, error));
    EXPECT_NE(error.find("none.json"), std::string::npos) << error;
    // Neither failed read may leave a profile behind in the settings.
    EXPECT_FALSE(other.admobProfile);
    EXPECT_TRUE(Quelvane::ReadAdmobProfile("", other, error)) << "none given: the embedded profile";
    engine::log::set_stderr(true);
}

// The two programs, when built: the country the SDK reports (its debug line) and the AdMob
// profile's faults.
int run(const fs::path& program, const std::string& args, std::string& output) {
    // The variables apply to this one command only. The dummy SDL drivers let the windowed program
    // start without a display or a sound device, and 2>&1 puts log lines and printed lines into
    // the one pipe that is read here.
    const std::string cmd = "QV_LOG_LEVEL=debug SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            program.string() + " --no-splash " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    // Clearing first means a reused string holds only this run. Reading to the end before pclose
    // keeps the child from blocking on a full pipe.
    output.clear();
    while (fgets(buf, sizeof buf, p)) output += buf;
    const int status = pclose(p);
    // The exit code is meaningful only if the process ended by itself; otherwise the result is -1,
    // which no exit code (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AdsProgramOptions, BothProgramsTellTheSdkThePlayersCountryAndReadTheAdmobProfile) {
    const fs::path apps = fs::path(QV_TEST_TOOLS_DIR) / ".." / "app";
    const fs::path programs[] = {apps / "quelvane-sim", apps / "quelvane"};
    if (!fs::exists(programs[0]) || !fs::exists(programs[1])) GTEST_SKIP() << "the programs are not built";
    qvtest::TempDir dir;
    const fs::path bad = dir.path() / "admob-bad.json";
    std::ofstream(bad) << R"({"rewarded": {"fill": 3}})";
    for (const fs::path& program : programs) {
        SCOPED_TRACE(program.filename().string());
        const bool sim = program.filename() == "quelvane-sim";
        // The programs take different options for ending on their own, and without one run() would
        // wait on the pipe. For the sim, 0.1 minutes is 6 s.
        const std::string length = sim ? " --max-minutes 0.1" : " --quit-after 4";
        for (const char* country : {"VN", ""}) {
            SCOPED_TRACE(country);
            // Removes what the previous program or country stored, so each run starts without
            // saved data.
            fs::remove_all(dir.path() / "data");
            const std::string data = " --data-dir " + (dir.path() / "data").string();
            std::string out;
            const std::string given = *country ? std::string(" --country ") + country : std::string();
            ASSERT_EQ(run(program, data + length + given, out), 0) << out.substr(0, 2000);
            const std::string expected =
                std::string("adnet: initialised, country ") + (*country ? country : "US");
            EXPECT_NE(out.find(expected), std::string::npos) << "no \"" << expected << "\"";
        }
        std::string out;
        // The two programs signal a bad profile with different exit codes, 2 from the sim and 1
        // from the other, and both must name the field.
        EXPECT_EQ(run(program, " --admob-profile " + bad.string() + length, out), sim ? 2 : 1) << out;
        EXPECT_NE(out.find("rewarded.fill"), std::string::npos) << out;
    }
}

TEST(AdsProgramOptions, TheSimsBotSkipsTheAdmobPluginsRewardedAdsAsItSkipsTheOthers) {
    const fs::path program = fs::path(QV_TEST_TOOLS_DIR) / ".." / "app" / "quelvane-sim";
    if (!fs::exists(program)) GTEST_SKIP() << "the headless program is not built";
    qvtest::TempDir dir;
    const fs::path maxProfile = dir.path() / "max.json", admob = dir.path() / "admob.json",
                   config = dir.path() / "config.json";
    // Rewarded ads come only from the in-house AdMob plugin, quickly and every time.
    std::ofstream(maxProfile) << R"({"init_ms": [200, 200], "rewarded": {"fill": 0}})";
    std::ofstream(admob) << R"({"rewarded": {"fill": 1, "latency_ms": [200, 200], "display_failure": 0,
                                "reward_completion": 1, "countdown_s": 3, "view_s": [0.5, 0.5]}})";
    std::ofstream(config)
        << R"({"ads_region_android": {"default": {"step_show_gift": "cir:0", "giftDeltatime": 5}}})";
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipping" : "watching");
        fs::remove_all(dir.path() / "data");
        const fs::path trace = dir.path() / (skip ? "skip.jsonl" : "watch.jsonl");
        std::string out;
        ASSERT_EQ(
            run(program,
                " --data-dir " + (dir.path() / "data").string() + " --seed 4 --max-minutes 4 --ads-profile " +
                    maxProfile.string() + " --admob-profile " + admob.string() + " --ads-config " +
                    config.string() + " --ads-trace " + trace.string() + (skip ? " --skip-rewarded" : ""),
                out),
            0)
            << out.substr(0, 2000);
        int admobRewarded = 0, otherRewarded = 0;
        std::ifstream in(trace);
        for (std::string l; std::getline(in, l);) {
            const engine::Json t = engine::Json::parse(l);
            // Held and failed requests have trace lines too; only rewarded ads that were really
            // shown are counted. A line without a network falls to the other side of the count.
            if (t["kind"] != "rewarded" || t["verdict"] != "shown") continue;
            (t.value("network", std::string()) == "admob" ? admobRewarded : otherRewarded) += 1;
        }
        // Without this, zero rewards in the skipping pass would prove nothing, as no ad might have
        // been shown at all.
        ASSERT_GT(admobRewarded, 0) << "the bot was shown the plugin's rewarded ads";
        EXPECT_EQ(otherRewarded, 0);
        // Log lines share this output, so the result is found by searching backwards for the start
        // of the run line and is then cut at its newline.
        const std::string last = out.substr(out.rfind("{\"run\":1"));
        const engine::Json line = engine::Json::parse(last.substr(0, last.find('\n')));
        if (skip)
            EXPECT_EQ(line["rewards"], 0) << "each one closed early, without its reward";
        else
            EXPECT_GE(line["rewards"].get<int>(), admobRewarded - 1);
    }
}

}  // namespace

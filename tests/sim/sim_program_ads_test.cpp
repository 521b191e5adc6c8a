// The headless program's ad options: a profile or configuration that cannot be used stops it with
// a message naming the fault, the trace file gets one line per request, and --skip-rewarded makes
// the bot decline every reward.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json/Json.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(QV_TEST_TOOLS_DIR) / ".." / "app" / "quelvane-sim";

int run(const std::string& args, std::string& output) {
    return qvtest::run_program(kProgram.string() + " --no-splash " + args, output);
}

class SimProgramAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running.
        if (!fs::exists(kProgram)) GTEST_SKIP() << "the headless program is not built";
    }
    // Writes a file into the test's folder and returns its path. The stream is closed by the end
    // of its statement, so the program finds the full text.
    std::string file(const char* name, const std::string& text) {
        const fs::path p = dir.path() / name;
        std::ofstream(p) << text;
        return p.string();
    }
    std::string data() const { return "--data-dir " + (dir.path() / "data").string(); }
    qvtest::TempDir dir;
};

TEST_F(SimProgramAdsTest, FilesThatCannotBeUsedStopTheProgramNamingTheFault) {
    // The arguments are held as std::string because they contain paths built at run time; file()
    // writes its document while the table is being filled.
    struct Case {
        const char* name;
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"bad profile field", "--ads-profile " + file("p.json", R"({"interstitial": {"fill": 2}})"),
         "interstitial.fill"},
        {"profile missing", "--ads-profile " + (dir.path() / "none.json").string(), "none.json"},
        {"config not an object", "--ads-config " + file("c.json", "[1, 2]"), "is not a JSON object"},
        {"config missing", "--ads-config " + (dir.path() / "nothing.json").string(), "cannot read"},
        {"trace not writable", "--ads-trace " + (dir.path() / "no" / "such" / "dir.jsonl").string(),
         "cannot write the ads trace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        // The limit of 0.1 minutes, or 6 s, matters only if a fault goes unnoticed: the program
        // then still ends and the checks below report it.
        const int code = run(data() + " --max-minutes 0.1 " + c.args, out);
        EXPECT_NE(code, 0);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("\"run\":1"), std::string::npos) << "no run was played";
    }
}

TEST_F(SimProgramAdsTest, TheTraceHasALinePerRequestAndSkippingDeclinesEveryReward) {
    // A fill of 1, no display failures and a fixed 200 ms latency make ads available throughout,
    // so the passes differ in what the bot does with them.
    const std::string profile = file("quick.json", R"({"init_ms": [200, 200],
        "rewarded": {"fill": 1, "latency_ms": [200, 200], "display_failure": 0, "reward_completion": 1,
                     "countdown_s": 3},
        "interstitial": {"fill": 1, "latency_ms": [200, 200], "display_failure": 0}})");
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipping" : "watching");
        // Both passes use the same seed and start without saved data, leaving the skip option as
        // the difference. The traces have separate names, so neither pass reads the other's lines.
        fs::remove_all(dir.path() / "data");
        const std::string trace = (dir.path() / (skip ? "skip.jsonl" : "watch.jsonl")).string();
        std::string out;
        ASSERT_EQ(run(data() + " --seed 4 --max-minutes 4 --ads-profile " + profile + " --ads-trace " +
                          trace + (skip ? " --skip-rewarded" : ""),
                      out),
                  0)
            << out;
        // The output may hold more than the result, so the last run line is looked up and cut at
        // its newline.
        const std::string last = out.substr(out.rfind("{\"run\":1"));
        const engine::Json line = engine::Json::parse(last.substr(0, last.find('\n')));
        std::ifstream in(trace);
        int lines = 0, rewardedShown = 0;
        // The count goes up in the loop's own step, after a line has been parsed and checked, so
        // it covers every kind of request.
        for (std::string l; std::getline(in, l); ++lines) {
            const engine::Json t = engine::Json::parse(l);
            ASSERT_TRUE(t.contains("place") && t.contains("verdict") && t.contains("kind")) << l;
            if (t["kind"] == "rewarded" && t["verdict"] == "shown") ++rewardedShown;
        }
        // Adds up the requests over all entries of the result line. The trace may have more lines
        // than this, never fewer.
        int asked = 0;
        for (const auto& [k, v] : line["ads"].items()) asked += v.get<int>();
        EXPECT_GE(lines, asked) << "every interstitial and rewarded request has a line (banners too)";
        // Guards the skipping pass: zero rewards mean something only if rewarded ads were shown.
        ASSERT_GT(rewardedShown, 0) << "the bot asked for rewarded ads";
        if (skip) {
            EXPECT_EQ(line["rewards"], 0);
        } else {
            // Each one pays (one shown just before the run's end may pay after it).
            EXPECT_LE(line["rewards"].get<int>(), rewardedShown);
            EXPECT_GE(line["rewards"].get<int>(), rewardedShown - 1);
        }
    }
}

}  // namespace

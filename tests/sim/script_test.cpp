// Scripts parse with errors naming their lines, run their commands when their waits are over,
// and the frame stepper keeps a fixed step without spiralling after a stall.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "present/FrameStepper.h"
#include "sim/ScriptRunner.h"

namespace {

using Kind = Quelvane::ScriptRunner::Command::Kind;

TEST(ScriptParseTest, ReadsEveryCommand) {
    std::string error;
    auto cmds = Quelvane::ScriptRunner::Parse(
        "# start\npress Canvas/Screens/MainUI/BtnPlay\n\nwait 2.5\ntap 100 200\nclock +24h\nkey escape\n"
        "screenshot /tmp/a b.png\ndump\n",
        error);
    ASSERT_TRUE(cmds) << error;
    ASSERT_EQ(cmds->size(), 7u);
    EXPECT_EQ((*cmds)[0].kind, Kind::Press);
    EXPECT_EQ((*cmds)[0].text, "Canvas/Screens/MainUI/BtnPlay");
    EXPECT_EQ((*cmds)[0].line, 2);
    EXPECT_DOUBLE_EQ((*cmds)[1].value, 2.5);
    // A tap keeps its y coordinate in value2; commands with one number use value alone.
    EXPECT_DOUBLE_EQ((*cmds)[2].value2, 200);
    EXPECT_DOUBLE_EQ((*cmds)[3].value, 24);
    EXPECT_EQ((*cmds)[4].text, "escape");
    // The path is the whole rest of the line, so it may contain spaces.
    EXPECT_EQ((*cmds)[5].text, "/tmp/a b.png");
    EXPECT_EQ((*cmds)[6].kind, Kind::Dump);
}

TEST(ScriptParseTest, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\njump 3", "line 2: unknown command \"jump\""},
        {"wait", "line 1: wait needs a number of seconds"},
        {"\n\nwait -1", "line 3: wait needs"},
        {"tap 10", "line 1: tap needs x and y"},
        {"clock 24h", "line 1: clock needs +<hours>h"},
        {"clock +h", "line 1: clock needs"},
        {"press", "line 1: press needs a widget path"},
        {"dump now", "line 1: dump takes nothing more"},
        {"key", "line 1: key needs one key name"},
        {"until 5", "line 1: until needs a number of seconds and a path"},
        {"until Canvas/X", "line 1: until needs"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Quelvane::ScriptRunner::Parse(c.text, error)) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
    std::string error;
    // An unreadable file is reported through the same error string as a parse error.
    EXPECT_FALSE(Quelvane::ScriptRunner::Load("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// Calls are written down before their result is known, so a failed press appears in the list as
// well. The path \"Missing\" plays a widget that cannot be pressed, and shown is true only for the
// path the test puts in visible.
struct RecordingHost : Quelvane::ScriptRunner::Host {
    std::vector<std::string> calls;
    bool press(const std::string& p) override {
        calls.push_back("press " + p);
        return p != "Missing";
    }
    bool tap(float x, float y) override {
        // The casts to int keep the recorded text short, \"tap 1 2\" instead of six decimals for
        // each number.
        calls.push_back("tap " + std::to_string(int(x)) + " " + std::to_string(int(y)));
        return true;
    }
    bool advanceClock(double h) override {
        calls.push_back("clock " + std::to_string(int(h)));
        return true;
    }
    bool key(const std::string& k) override {
        calls.push_back("key " + k);
        return true;
    }
    bool screenshot(const std::string& p) override {
        calls.push_back("shot " + p);
        return true;
    }
    bool dump() override {
        calls.push_back("dump");
        return true;
    }
    bool shown(const std::string& p) override { return p == visible; }
    std::string visible;
};

TEST(ScriptRunTest, CommandsWaitForTheirTimeAndFailuresAreCounted) {
    std::string error;
    auto cmds =
        Quelvane::ScriptRunner::Parse("press A\nwait 0.5\ntap 1 2\npress Missing\nwait 1\ndump", error);
    ASSERT_TRUE(cmds) << error;
    Quelvane::ScriptRunner run(std::move(*cmds));
    RecordingHost host;
    // An update of zero seconds still runs whatever is not waiting, so press A happens before any
    // time has passed.
    run.update(0.0, host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"press A"}));
    // The wait of 0.5 s is 30 frames of 1/60 s; after 29 of them, about 0.483 s, nothing more may
    // have run.
    for (int i = 0; i < 29; ++i) run.update(1.0 / 60.0, host);
    EXPECT_EQ(host.calls.size(), 1u) << "still waiting after 29 frames";
    run.update(1.0 / 60.0, host);
    // The 30th frame runs both tap and the failing press, as commands without a wait between them
    // share one update. The failure is counted, and the script then goes on to its next wait.
    EXPECT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(run.failures(), 1);
    EXPECT_FALSE(run.finished());
    for (int i = 0; i < 60; ++i) run.update(1.0 / 60.0, host);
    EXPECT_EQ(host.calls.back(), "dump");
    EXPECT_TRUE(run.finished());
}

TEST(ScriptRunTest, UntilHoldsTheScriptUntilTheObjectShowsOrItsTimeIsUp) {
    std::string error;
    auto cmds = Quelvane::ScriptRunner::Parse(
        "until 2 Canvas/Result\ndump\nuntil 0.5 Canvas/Never\npress After", error);
    ASSERT_TRUE(cmds) << error;
    Quelvane::ScriptRunner run(std::move(*cmds));
    RecordingHost host;
    // Sixty frames are one second, half of the first limit, so the hold is due to the hidden
    // object and no failure is counted yet.
    for (int i = 0; i < 60; ++i) run.update(1.0 / 60.0, host);
    EXPECT_TRUE(host.calls.empty()) << "held while the object is hidden";
    EXPECT_FALSE(run.finished());
    host.visible = "Canvas/Result";
    run.update(1.0 / 60.0, host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"dump"})) << "goes on the frame it shows";
    EXPECT_EQ(run.failures(), 0);
    // The second until starts once dump has run. 29 frames come to about 0.483 s, just under its
    // limit of 0.5 s.
    for (int i = 0; i < 29; ++i) run.update(1.0 / 60.0, host);
    EXPECT_EQ(host.calls.size(), 1u) << "the second until still waits";
    // Two more frames make 31, about 0.517 s, which is past the limit even if counting began a
    // frame late.
    for (int i = 0; i < 2; ++i) run.update(1.0 / 60.0, host);
    EXPECT_EQ(run.failures(), 1) << "an object that never shows fails its line";
    EXPECT_EQ(host.calls.back(), "press After") << "and the script goes on";
    EXPECT_TRUE(run.finished());
}

// The calls build on one another, since time left over from one advance is carried into the next.
// One step is 1/60 s here, so the first half frame returns 0 and the second completes the step.
TEST(FrameStepperTest, RunsWholeStepsCarriesTheRestAndDropsStalls) {
    present::FrameStepper s;
    EXPECT_EQ(s.advance(1.0 / 60.0), 1);
    EXPECT_EQ(s.advance(1.0 / 120.0), 0);
    EXPECT_EQ(s.advance(1.0 / 120.0), 1) << "two half frames make one step";
    EXPECT_EQ(s.advance(2.0 / 60.0), 2);
    EXPECT_EQ(s.advance(5.0), present::FrameStepper::kMaxSteps) << "a stall runs a few steps only";
    // Five seconds are worth 300 steps. Those beyond kMaxSteps are thrown away and counted, not
    // saved up for later frames.
    EXPECT_GT(s.dropped(), 250u);
    // Less than one step remains after the stall, so the next frame does not start with a backlog.
    EXPECT_LT(s.pending(), s.step());
    // Time running backwards yields no step. NaN has to be turned away as well, because adding it
    // to the carried time would make that NaN from then on.
    EXPECT_EQ(s.advance(-1.0), 0);
    EXPECT_EQ(s.advance(std::nan("")), 0);
}

}  // namespace

// The script command settle: it holds the script while network work is in flight and lets it go
// on once nothing is, or counts a failure when its wall-time limit runs out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ScriptRunner.h"

namespace {

// A host whose network stays busy for a given number of checks.
struct BusyHost : Quelvane::ScriptRunner::Host {
    int busyChecks = 0;
    // Only presses are recorded; the other commands merely succeed, so they cannot add failures.
    std::vector<std::string> calls;
    bool press(const std::string& p) override {
        calls.push_back("press " + p);
        return true;
    }
    bool tap(float, float) override { return true; }
    bool advanceClock(double) override { return true; }
    bool key(const std::string&) override { return true; }
    bool screenshot(const std::string&) override { return true; }
    bool dump() override { return true; }
    bool shown(const std::string&) override { return false; }
    // Each question uses up one check: with busyChecks at 3 it answers true three times and false
    // from the fourth on. The tests therefore depend on the runner asking once per update.
    bool busy() override { return busyChecks-- > 0; }
};

Quelvane::ScriptRunner Runner(const char* text) {
    std::string error;
    auto cmds = Quelvane::ScriptRunner::Parse(text, error);
    // EXPECT is used because ASSERT cannot return from a function with a result. After a parse
    // error the runner gets an empty command list instead of reading a missing value.
    EXPECT_TRUE(cmds) << error;
    return Quelvane::ScriptRunner(cmds ? std::move(*cmds) : std::vector<Quelvane::ScriptRunner::Command>{});
}

TEST(ScriptSettleTest, HoldsTheScriptWhileNetworkWorkIsInFlight) {
    auto run = Runner("press A\nsettle 60\npress B");
    BusyHost host;
    host.busyChecks = 3;
    // One update runs press A and goes straight on to settle, which uses the first busy check and
    // holds back press B.
    run.update(1.0 / 60, host);
    EXPECT_EQ(host.calls, std::vector<std::string>{"press A"});
    // These updates use the second and third checks, so the script is still held after each.
    for (int i = 0; i < 2; ++i) {
        run.update(1.0 / 60, host);
        EXPECT_FALSE(run.finished());
    }
    // The fourth check finds the network idle, and press B runs in this same update without losing
    // a frame.
    run.update(1.0 / 60, host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"press A", "press B"}));
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.failures(), 0);
}

TEST(ScriptSettleTest, NothingInFlightGoesOnAtOnceAndAnExpiredLimitCountsAFailure) {
    BusyHost idle;
    auto quick = Runner("settle 5\npress B");
    // With nothing in flight, settle costs no frame at all.
    quick.update(1.0 / 60, idle);
    EXPECT_EQ(idle.calls, std::vector<std::string>{"press B"});

    BusyHost stuck;
    stuck.busyChecks = 1'000'000;
    // A limit of 0 runs out at once, so the test need not spend real time waiting. Two updates are
    // given, and which of them ends the wait is left open.
    auto limited = Runner("settle 0\npress B");
    limited.update(1.0 / 60, stuck);
    limited.update(1.0 / 60, stuck);
    EXPECT_EQ(limited.failures(), 1);
    EXPECT_EQ(stuck.calls, std::vector<std::string>{"press B"}) << "the script goes on after the failure";
}

TEST(ScriptSettleTest, ParsingWantsOneNonNegativeNumber) {
    // A missing, negative, non-numeric or surplus argument is refused. Zero is allowed, as the
    // test above relies on it.
    for (const char* text : {"settle", "settle -1", "settle x", "settle 1 2"}) {
        std::string error;
        EXPECT_FALSE(Quelvane::ScriptRunner::Parse(text, error)) << text;
        EXPECT_NE(error.find("settle needs"), std::string::npos) << error;
    }
}

}  // namespace

// Every write the store reported as done survives a SIGKILL of the writing process at a random
// moment, over many rounds on the same file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/prefs/PreferencesStore.h"
#include "tests/support/SceneFixture.h"

namespace {

struct ChildResult {
    std::vector<int> acknowledged;  // the i of every "ok i" line, in order
    bool ready = false;
    bool killed = false;
};

// Runs the child for `round`, kills it after `kill_after` acknowledged writes, returns what it said.
ChildResult run_child(const std::string& folder, int round, int kill_after) {
    ChildResult result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    const std::string tool = std::string(QV_TEST_TOOLS_DIR) + "/prefs_crash_child";
    const std::string round_text = std::to_string(round);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(tool.c_str(), tool.c_str(), folder.c_str(), round_text.c_str(), "1000000",
                static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(fds[1]);
    std::string pending;
    char buf[4096];
    while (true) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (line == "ready") result.ready = true;
            if (line.rfind("ok ", 0) == 0) result.acknowledged.push_back(std::stoi(line.substr(3)));
        }
        if (!result.killed && static_cast<int>(result.acknowledged.size()) >= kill_after) {
            ::kill(pid, SIGKILL);
            result.killed = true;  // keep reading: lines written before the kill still count
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) result.killed = false;
    return result;
}

void expect_value(const engine::PreferencesStore& store, int round, int i) {
    const std::string key = "r" + std::to_string(round) + "_" + std::to_string(i);
    switch (i % 3) {
        case 0:
            EXPECT_EQ(store.GetInt(key, -1), i) << key;
            break;
        case 1:
            EXPECT_EQ(store.GetFloat(key, -1.0f), static_cast<float>(i) * 0.5f) << key;
            break;
        default:
            EXPECT_EQ(store.GetString(key, "?"), "v" + std::to_string(i)) << key;
            break;
    }
}

TEST(PreferencesCrash, EveryAcknowledgedWriteSurvivesSigkill) {
    qvtest::TempDir dir;
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> kill_after(1, 120);
    constexpr int kRounds = 40;
    std::vector<int> acknowledged(kRounds, -1);  // last acknowledged i per round

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ChildResult child = run_child(dir.path().string(), round, kill_after(rng));
        ASSERT_TRUE(child.ready) << "the child could not open the store";
        ASSERT_TRUE(child.killed) << "the child ended before it was killed";
        ASSERT_FALSE(child.acknowledged.empty());
        acknowledged[round] = child.acknowledged.back();

        auto store = engine::PreferencesStore::open(dir.path());
        ASSERT_TRUE(store->persistent());
        // This round and every earlier one, all still there.
        for (int r = 0; r <= round; ++r) {
            for (int i = 0; i <= acknowledged[r]; ++i) expect_value(*store, r, i);
            const int last = store->GetInt("last_" + std::to_string(r), -1);
            // The kill may land after a commit and before its "ok" line, never before the commit.
            EXPECT_GE(last, acknowledged[r]);
            EXPECT_LE(last, acknowledged[r] + 1);
        }
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace

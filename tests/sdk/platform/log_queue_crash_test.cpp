// The event queue survives crashes: a child process logs numbered events to the development
// backend and is killed at random moments (mid-request, mid-rewrite of the queue file, at each
// write step); after a last clean run every event that was handed over has been stored by the
// server exactly once.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/json/Json.h"
#include "tests/sdk/platform/DevServerProcess.h"
#include "tests/support/SceneFixture.h"

namespace {

struct ChildResult {
    std::vector<int> created;
    bool killed = false;
    bool finished = false;  // printed its "left" line
};

// Runs the child; kills it after `killAfterUs` microseconds when that is >= 0.
ChildResult RunChild(const std::string& folder, const std::string& url, int first, int count, int crashAt,
                     int killAfterUs) {
    ChildResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return result;
    const std::string program = std::string(QV_TEST_TOOLS_DIR) + "/log_queue_child";
    std::vector<std::string> args = {
        program, folder, url, std::to_string(first), std::to_string(count), std::to_string(crashAt)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return result;
    }
    if (killAfterUs >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
        ::kill(pid, SIGKILL);
    }
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.killed = WIFSIGNALED(status);
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        if (end == std::string::npos) break;  // a line cut by the kill counts as not printed
        const std::string line = out.substr(at, end - at);
        if (line.rfind("created ", 0) == 0) result.created.push_back(std::stoi(line.substr(8)));
        if (line.rfind("left ", 0) == 0) result.finished = true;
        at = end + 1;
    }
    return result;
}

TEST(LogQueueCrash, NoHandedOverEventIsLostOrStoredTwiceAcrossAThousandCrashes) {
    qvtest::TempDir dir;
    qvtest::DevServerProcess server(
        QV_DEVSERVER_BIN, {"--port", "0", "--db", (dir.path() / "server.db").string(), "--hang-ms", "150"});
    ASSERT_GT(server.port(), 0) << "the development backend did not start";
    const std::string url = server.origin() + "/api";
    const std::string folder = (dir.path() / "game").string();

    std::mt19937 rng(20261224);
    constexpr int kRuns = 1000;
    constexpr int kEventsPerRun = 3;
    std::set<int> created;
    int killedByParent = 0, killedAtWriteStep = 0, hangsArmed = 0;
    for (int run = 0; run < kRuns; ++run) {
        const int kind = static_cast<int>(rng() % 8);
        // Now and then the server stores an event and answers late: a kill then lands between the
        // server's store and the client's removal.
        if (kind == 0) {
            qvtest::LoopbackHttp(server.port(), "POST",
                                 "/admin/fault?path=/api/logResource&mode=hang&count=1");
            ++hangsArmed;
        }
        int crashAt = -1, killAfterUs = -1;
        if (kind <= 3) {
            killAfterUs = static_cast<int>(rng() % 60000);
        } else if (kind <= 6) {
            crashAt = static_cast<int>(rng() % (2 * 5 * (kEventsPerRun + 2)));
        }
        const ChildResult r = RunChild(folder, url, run * kEventsPerRun, kEventsPerRun, crashAt, killAfterUs);
        ASSERT_TRUE(r.killed || r.finished) << "run " << run << " neither finished nor was killed";
        if (r.killed) (killAfterUs >= 0 ? killedByParent : killedAtWriteStep) += 1;
        created.insert(r.created.begin(), r.created.end());
    }
    qvtest::LoopbackHttp(server.port(), "POST", "/admin/fault?path=/api/logResource&mode=none");
    // Clean runs until the queue is empty (each drains what it can; one is normally enough).
    for (int i = 0; i < 5; ++i) {
        const ChildResult r = RunChild(folder, url, 0, 0, -1, -1);
        ASSERT_TRUE(r.finished);
    }

    const auto events = engine::parse_json(qvtest::LoopbackHttp(server.port(), "GET", "/events"), "events");
    ASSERT_TRUE(events && events->is_array());
    std::map<int, int> stored;
    std::set<int64_t> ids;
    for (const auto& e : *events) {
        ASSERT_TRUE(e["body"].is_object()) << e.dump();
        stored[e["body"].value("seq", -1)] += 1;
        EXPECT_TRUE(ids.insert(e["logId"].get<int64_t>()).second) << "logId stored twice: " << e.dump();
    }
    int lost = 0, twice = 0;
    for (int seq : created) lost += stored.count(seq) ? 0 : 1;
    for (const auto& [seq, n] : stored) twice += n > 1 ? 1 : 0;
    std::printf(
        "crash loop: %d runs, %d killed by the parent, %d killed at a queue write step, %d late answers "
        "armed; %zu events handed over, %zu stored, %d lost, %d stored twice\n",
        kRuns, killedByParent, killedAtWriteStep, hangsArmed, created.size(), stored.size(), lost, twice);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(twice, 0);
    EXPECT_GT(killedByParent + killedAtWriteStep, kRuns / 2) << "the loop must really crash the child";
    // Events of runs killed before "created" was printed may still have arrived; nothing else may.
    for (const auto& [seq, n] : stored) EXPECT_LT(seq, kRuns * kEventsPerRun) << seq;
}

}  // namespace

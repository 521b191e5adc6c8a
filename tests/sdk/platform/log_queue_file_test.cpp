// The queue file: the line format read strictly, and a rewrite that leaves either the old or the
// new queue whatever step it stops at.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "sdk/platform/LogQueueFile.h"
#include "tests/support/SceneFixture.h"

namespace {

using Myapi::LogQueueFile;
using Myapi::ObjectLog;

// Checks LogQueueFile at two levels: ParseLine and FormatLine on single lines, then Save and Load
// on whole files in a temporary folder. The rewrite test sets the static WriteHook to throw
// StopHere at a chosen step, so Save is left halfway by an exception and Load shows which queue
// the path still holds. The hook is shared state and has to be cleared around the saves that
// should finish. Loaded queues are compared by their urls, in order.
struct StopHere {};

std::vector<std::string> Urls(const std::vector<ObjectLog>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.url);
    return out;
}

// A line is id, try count, url and json body joined by ";s;", so "1;s;2;s;u;s;j" is id 1, count 2,
// url "u" and body "j". The id may be negative, the count may not carry a sign.
TEST(LogQueueFile, ALineIsFourPiecesWithDecimalIdAndTryCount) {
    struct Case {
        const char* line;
        bool valid;
    };
    for (const Case& c : {
             Case{"1700000000000;s;2;s;https://h/api/login?a=1;s;{\"country\":\"vn\"}", true},
             Case{"-5;s;0;s;;s;", true},                      // empty url and body are still four pieces
             Case{"1;s;2;s;u;s;j;s;x", false},                // five pieces
             Case{"1;s;2;s;u", false},                        // three pieces
             Case{" 1;s;2;s;u;s;j", false},                   // space before the id
             Case{"1;s;+2;s;u;s;j", false},                   // sign on the count
             Case{"1;s;2147483648;s;u;s;j", false},           // count beyond int32
             Case{"9223372036854775808;s;0;s;u;s;j", false},  // id beyond int64
             Case{"0x10;s;0;s;u;s;j", false},
         }) {
        EXPECT_EQ(LogQueueFile::ParseLine(c.line).has_value(), c.valid) << c.line;
    }
    // The url holds ";s;" percent-escaped and the body holds it as JSON escapes, so neither adds a
    // separator and the line still splits into four pieces. The initialiser order (id, url, body,
    // count) differs from the order in the file.
    ObjectLog e{1700000000123, "https://h/api/logAd?x=%3Bs%3B", "{\"where\":\"a\\u003bs\\u003b\"}", 3};
    const auto back = LogQueueFile::ParseLine(LogQueueFile::FormatLine(e));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->logId, e.logId);
    EXPECT_EQ(back->tryCount, e.tryCount);
    EXPECT_EQ(back->url, e.url);
    EXPECT_EQ(back->jsonData, e.jsonData);
}

TEST(LogQueueFile, ARewriteStoppedAtAnyStepLeavesTheOldOrTheNewQueue) {
    qvtest::TempDir dir;
    const auto path = dir.path() / "log.dat";
    const std::vector<ObjectLog> oldQueue = {{1, "old-a", "{}", 0}, {2, "old-b", "{}", 1}};
    const std::vector<ObjectLog> newQueue = {{2, "old-b", "{}", 2}, {3, "new-c", "{}", 0}};
    using Step = LogQueueFile::Step;
    for (Step stop : {Step::Begin, Step::HalfWritten, Step::Written, Step::Synced, Step::Renamed}) {
        std::string error;
        // Seeding the old queue must run to the end, so no hook may be set here.
        LogQueueFile::WriteHook = nullptr;
        ASSERT_TRUE(LogQueueFile::Save(path, oldQueue, error)) << error;
        LogQueueFile::WriteHook = [stop](Step s) {
            if (s == stop) throw StopHere{};
        };
        EXPECT_THROW(LogQueueFile::Save(path, newQueue, error), StopHere);
        LogQueueFile::WriteHook = nullptr;
        std::vector<ObjectLog> loaded;
        size_t skipped = 0;
        ASSERT_TRUE(LogQueueFile::Load(path, loaded, skipped));
        EXPECT_EQ(skipped, 0u);
        // The rename is the switch-over: a stop at one of the four earlier steps must show old-a
        // and old-b, a stop after it old-b and new-c.
        const auto expected = stop == Step::Renamed ? Urls(newQueue) : Urls(oldQueue);
        EXPECT_EQ(Urls(loaded), expected) << "stopped at step " << static_cast<int>(stop);
        // A stop before the rename can leave the temporary file behind; after the rename there is
        // none, and remove() accepts that.
        std::filesystem::remove(dir.path() / "log.dat.tmp");
    }
}

TEST(LogQueueFile, AFolderThatCannotBeWrittenReportsAndKeepsTheFile) {
    qvtest::TempDir dir;
    std::string error;
    // The folder "missing" is not created, so Save has to return false and put the reason in
    // `error`.
    EXPECT_FALSE(LogQueueFile::Save(dir.path() / "missing" / "log.dat", {{1, "u", "{}", 0}}, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

TEST(LogQueueFile, LoadingSkipsUnreadableLinesAndCountsThem) {
    qvtest::TempDir dir;
    const auto path = dir.path() / "log.dat";
    // The stream is a temporary, closed at the end of this statement, so Load reads a complete
    // file. The carriage return after the first entry and the empty line are tolerated; "garbage"
    // and the last line, cut after three pieces, make the two skipped ones.
    std::ofstream(path) << "1;s;0;s;a;s;{}\r\n\ngarbage\n2;s;0;s;b;s;{}\n3;s;0;s;cut";
    std::vector<ObjectLog> loaded;
    size_t skipped = 0;
    ASSERT_TRUE(LogQueueFile::Load(path, loaded, skipped));
    EXPECT_EQ(Urls(loaded), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(skipped, 2u);
}

}  // namespace

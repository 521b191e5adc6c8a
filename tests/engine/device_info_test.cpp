// The stable device identifier kept in the data folder, screen size and reachability.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/device/DeviceInfo.h"
#include "engine/log/Log.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::DeviceInfo;
using engine::NetworkReachability;

// Exercises DeviceInfo through real files and a live scene. The identifier tests plant or read the
// device_id file in a fresh temporary folder, then compare what DeviceInfo returns; a second
// object on the same folder shows whether the first one's value reached the disk. The check here
// fits newly made identifiers: 32 characters, lowercase hex only. The scene test also covers
// screen size and reachability.
bool looks_like_id(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Reads the first line without its newline; a file that cannot be opened gives an empty string, so
// the comparison with an identifier fails.
std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string s;
    std::getline(in, s);
    return s;
}

TEST(DeviceInfoTest, IdentifierIsMadeOnceAndStableAcrossReopen) {
    qvtest::TempDir dir;
    std::string first;
    {
        DeviceInfo info(dir.path());
        first = info.device_id();
        EXPECT_EQ(info.device_id(), first);
    }
    EXPECT_TRUE(looks_like_id(first)) << first;
    EXPECT_EQ(file_text(dir.path() / "device_id"), first);
    DeviceInfo reopened(dir.path());
    EXPECT_EQ(reopened.device_id(), first);
}

TEST(DeviceInfoTest, DifferentFoldersGetDifferentIdentifiers) {
    qvtest::TempDir a, b;
    EXPECT_NE(DeviceInfo(a.path()).device_id(), DeviceInfo(b.path()).device_id());
}

TEST(DeviceInfoTest, GarbledOrUnreadableFileIsReplaced) {
    struct Case {
        const char* name;
        std::string contents;
    };
    // The entries separate length from content: 40 times 'a' is valid hex but too long, while the
    // binary entry has the right length, 3 + 29 = 32, and bad bytes. The explicit 3 keeps the
    // leading zero byte from ending the string.
    const Case cases[] = {
        {"empty", ""},
        {"short", "abc123"},
        {"not hex", std::string(32, 'z')},
        {"too long", std::string(40, 'a')},
        {"binary", std::string("\0\xff\x01", 3) + std::string(29, '0')},
    };
    for (const Case& c : cases) {
        qvtest::TempDir dir;
        std::ofstream(dir.path() / "device_id", std::ios::binary) << c.contents;
        engine::log::Capture capture;
        const std::string id = DeviceInfo(dir.path()).device_id();
        EXPECT_TRUE(looks_like_id(id)) << c.name;
        EXPECT_TRUE(capture.contains("garbled")) << c.name;
        EXPECT_EQ(DeviceInfo(dir.path()).device_id(), id) << c.name << ": replacement not stored";
    }
    // A folder where the file should be: a working identifier for this run, and a log line.
    qvtest::TempDir dir;
    // The inner folder keeps device_id from being empty, so it cannot be removed or replaced as
    // easily as an empty folder.
    std::filesystem::create_directories(dir.path() / "device_id" / "inner");
    engine::log::Capture capture;
    EXPECT_TRUE(looks_like_id(DeviceInfo(dir.path()).device_id()));
    EXPECT_TRUE(capture.contains("cannot store the device identifier"));
}

TEST(DeviceInfoTest, AStoredIdentifierWithTrailingNewlineIsKept) {
    qvtest::TempDir dir;
    // Uppercase digits would fail looks_like_id, yet a stored identifier must come back with its
    // case unchanged.
    const std::string id = "0123456789abcdef0123456789ABCDEF";
    std::ofstream(dir.path() / "device_id") << id << "\r\n";
    EXPECT_EQ(DeviceInfo(dir.path()).device_id(), id);
}

class DeviceInfoSceneTest : public qvtest::SceneFixture {};

TEST_F(DeviceInfoSceneTest, SceneSystemUsesTheDataFolderAndHoldsScreenAndReachability) {
    auto& info = scene->system<DeviceInfo>();
    EXPECT_EQ(info.device_id(), DeviceInfo(dir.path()).device_id());

    EXPECT_EQ(info.screen_width(), 540);
    EXPECT_EQ(info.screen_height(), 960);
    info.set_screen_size(1080, 1920);
    // A bad pair must be ignored whole: keeping just the valid 100 from either call would show up
    // below as height 100 or width 100.
    info.set_screen_size(0, 100);
    info.set_screen_size(100, -1);
    EXPECT_EQ(info.screen_width(), 1080);
    EXPECT_EQ(info.screen_height(), 1920);

    EXPECT_EQ(info.reachability(), NetworkReachability::ViaLocalArea);
    EXPECT_TRUE(info.online());
    info.set_reachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(info.online());
    info.set_reachability(NetworkReachability::ViaCarrier);
    EXPECT_TRUE(info.online());
}

}  // namespace

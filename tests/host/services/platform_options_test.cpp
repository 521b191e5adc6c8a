// The programs' platform options: what each accepts and what it refuses.

#include <gtest/gtest.h>

#include <string>

#include "host/android/GameUtil.h"
#include "host/services/PlatformStandIns.h"

namespace {

using host::services::PlatformStandIns;

TEST(PlatformOptionsTest, ValuesAreCheckedBeforeTheyReachTheStandIns) {
    struct Case {
        const char* option;
        std::string value;
        bool ok;
    };
    const Case cases[] = {
        {"--country", "vn", true},
        {"--country", "USA", true},
        {"--country", "v", false},
        {"--country", "v1", false},
        {"--country", "vn;rm", false},
        {"--language", "en", true},
        {"--language", "english", false},
        {"--ads-id", "4f1c2a55-1b2c-4d3e-8f90-0a1b2c3d4e5f", true},
        {"--ads-id", "", false},
        {"--ads-id", "id with space", false},
        {"--ads-id", std::string(65, 'a'), false},
        {"--remote-config", "http://127.0.0.1:8080/remote-config", true},
        {"--remote-config", "https://config.example.org/c", true},
        {"--remote-config", "http://example.org/c", false},
        {"--remote-config", "file:///tmp/c.json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        // A fresh string for each case keeps an earlier message from leaking in. The message must
        // be empty exactly when the value is accepted.
        std::string error;
        EXPECT_EQ(PlatformStandIns::CheckOption(c.option, c.value, error), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
    }
}

TEST(PlatformOptionsTest, TheDesktopOpenerRefusesLinksOutsideTheWebAndTheStore) {
    // A permitted scheme is not enough: a space or line break in an https link, or an empty or
    // malformed id in a market link, is refused as well. "--help" has no scheme at all.
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "https://a.org/x y", "https://a.org/\n",
          "market://details?id=a;b", "market://details?id=", "--help", ""}) {
        EXPECT_FALSE(host::android::GameUtil::OpenWithDesktop(url)) << url;
    }
}

}  // namespace

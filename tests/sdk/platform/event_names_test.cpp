// Every analytics event name the game's code can send passes the analytics service's name rules.
// The names are collected from the sources themselves, so a new event is checked as soon as it is
// written: literal names (a literal followed by "+" gets a number or a word appended), and the printf-style
// name patterns the code formats ("start_game_lv%03d") with small and large numbers.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "host/services/AnalyticsService.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Collected {
    std::set<std::string> literal;     // names as written
    std::set<std::string> prefixed;    // literal + a number or a word
    std::set<std::string> formats;     // printf patterns with one integer
    std::set<std::string> otherCalls;  // call sites whose name is neither (file: argument)
};

Collected Collect() {
    const fs::path root = fs::path(QV_ASSETS_DIR).parent_path();
    // FIRhelper::logEvent and the ads' pass-through, and the service call with its sender.
    const std::regex call(
        R"re((?:\blogEvent\(|LogEvent\(\s*AnalyticsSender::\w+,)\s*(?:"([^"]*)"\s*(\+)?|([^,)]*)))re");
    const std::regex format(R"re("([A-Za-z][A-Za-z0-9_]*%0?[0-9]*l{0,2}d)")re");
    Collected out;
    for (const char* folder : {"game", "ui", "progression", "sdk", "scene"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".cpp") continue;
            const std::string text = Read(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), format), end; it != end; ++it)
                out.formats.insert((*it)[1]);
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                if ((*it)[1].matched) {
                    ((*it)[2].matched ? out.prefixed : out.literal).insert((*it)[1]);
                    continue;
                }
                std::string arg = (*it)[3];
                while (!arg.empty() && arg.back() == ' ') arg.pop_back();
                if (!arg.empty() && arg.find("std::") == std::string::npos)
                    out.otherCalls.insert(entry.path().filename().string() + ": " + arg);
            }
        }
    }
    return out;
}

TEST(EventNamesTest, EveryNameTheGameCanSendPassesTheRules) {
    const Collected c = Collect();
    // The scan must see the game's known events, or it has stopped looking in the right place.
    ASSERT_TRUE(c.literal.count("ad_impression"));
    ASSERT_TRUE(c.formats.count("start_game_lv%03d"));
    ASSERT_TRUE(c.formats.count("complete_game_lv%03d"));

    std::set<std::string> names = c.literal;
    for (const std::string& p : c.prefixed) {
        names.insert(p + "0");
        names.insert(p + "11");
        names.insert(p + "onAdClose");
    }
    for (const std::string& f : c.formats) {
        const bool wide = f.find("ld") != std::string::npos;
        for (long long v : {0LL, 1LL, 999LL, 1000LL, static_cast<long long>(INT_MAX)}) {
            char buf[96];
            if (wide) {
                std::snprintf(buf, sizeof buf, f.c_str(), v);
            } else {
                std::snprintf(buf, sizeof buf, f.c_str(), static_cast<int>(v));
            }
            names.insert(buf);
        }
    }
    for (const std::string& name : names) {
        std::string why;
        EXPECT_TRUE(host::services::AnalyticsService::IsValidEventName(name, &why)) << name << ": " << why;
    }
}

TEST(EventNamesTest, CallsWithComputedNamesAreOnlyThePassThroughsOfFormattedNames) {
    // A computed name must come from one of the patterns above (kept in a variable called `name` or
    // the run-start builder); anything else needs a case here before it can ship.
    const std::set<std::string> known = {
        "AdsHelper.cpp: name", "ResultUI.cpp: name", "FIRhelper.cpp: name", "FIRhelper.cpp: e.name",
        "GameController.cpp: StartGameEvent(GameRes::GetLevel(Level_type::Normal"};
    for (const std::string& site : Collect().otherCalls) EXPECT_TRUE(known.count(site)) << site;
}

}  // namespace

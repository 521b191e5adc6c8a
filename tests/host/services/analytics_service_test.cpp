// The analytics service stand-in: the name rules, refusals logged once, and the JSON lines file.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "host/services/AnalyticsService.h"
#include "tests/support/SceneFixture.h"

namespace {

using host::services::AnalyticsSender;
using host::services::AnalyticsService;

TEST(AnalyticsServiceTest, EventNameRules) {
    struct Case {
        std::string name;
        bool ok;
    };
    // Each limit is tested on both sides: a name of 40 characters passes and 41 fails. "ga_x" is
    // refused but "gax" passes, so the reserved prefix includes its underscore. The accented row
    // shows that letters outside ASCII are refused too.
    const Case cases[] = {
        {"a", true},
        {"start_game_lv001", true},
        {"Daily_Ads_Revenue", true},
        {std::string(40, 'e'), true},
        {std::string(41, 'e'), false},
        {"", false},
        {"1st", false},
        {"_x", false},
        {"has space", false},
        {"dash-ed", false},
        {"caf\xC3\xA9", false},
        {"firebase_x", false},
        {"google_x", false},
        {"ga_x", false},
        {"gax", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnalyticsService::IsValidEventName(c.name), c.ok);
    }
    // User property names have a shorter limit than event names: 24 characters pass, 25 do not.
    EXPECT_TRUE(AnalyticsService::IsValidUserPropertyName(std::string(24, 'u')));
    EXPECT_FALSE(AnalyticsService::IsValidUserPropertyName(std::string(25, 'u')));
}

TEST(AnalyticsServiceTest, RecordsGoToTheFileAsTaggedJsonLinesAndBadNamesAreLoggedOnce) {
    qvtest::TempDir dir;
    const auto file = dir.path() / "analytics.jsonl";
    // The capture starts before the service exists, so both refusals below fall inside it.
    engine::log::Capture log;
    {
        // The inner block destroys the service before the file is read back, so the lines are
        // counted only after the writer is gone.
        AnalyticsService service(file);
        EXPECT_TRUE(service.LogEvent(AnalyticsSender::Sdk, "ad_impression",
                                     {{"value", 0.5}, {"ad_source", std::string("net")}, {"n", int64_t{3}}},
                                     1000));
        EXPECT_TRUE(service.LogEvent(AnalyticsSender::Engine, "ad_impression", {}, 1001));
        EXPECT_FALSE(service.LogEvent(AnalyticsSender::Sdk, "bad name", {}, 1002));
        // The same bad name again must still return false; only the log entry is left out the
        // second time.
        EXPECT_FALSE(service.LogEvent(AnalyticsSender::Sdk, "bad name", {}, 1003));
        // A bad parameter name does not refuse the event. The event is recorded and just that
        // parameter is missing from its line, as checked below on lines[2].
        EXPECT_TRUE(service.LogEvent(AnalyticsSender::Sdk, "ok", {{"9bad", int64_t{1}}}, 1004));
        EXPECT_TRUE(service.SetUserProperty(AnalyticsSender::Sdk, "country", "vn", 1005));
        EXPECT_FALSE(service.SetUserProperty(AnalyticsSender::Sdk, "country", std::string(37, 'v'), 1006));
    }
    const std::string text = log.text();
    size_t count = 0;
    // Each search starts one character after the last match, so a repeated entry would raise the
    // count to 2.
    for (size_t at = text.find("\"bad name\" refused"); at != std::string::npos;
         at = text.find("\"bad name\" refused", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);

    std::ifstream in(file);
    std::vector<engine::Json> lines;
    for (std::string line; std::getline(in, line);) {
        auto j = engine::parse_json(line, "test");
        ASSERT_TRUE(j.has_value()) << line;
        lines.push_back(*j);
    }
    // Of the seven calls, the two with "bad name" and the 37-character value leave no line. The
    // four that remain, in call order, carry the times 1000, 1001, 1004 and 1005.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["sender"], "sdk");
    EXPECT_EQ(lines[0]["name"], "ad_impression");
    EXPECT_EQ(lines[0]["params"]["value"], 0.5);
    EXPECT_EQ(lines[0]["params"]["ad_source"], "net");
    EXPECT_EQ(lines[0]["params"]["n"], 3);
    EXPECT_EQ(lines[0]["time_ms"], 1000);
    EXPECT_EQ(lines[1]["sender"], "engine");
    EXPECT_FALSE(lines[2]["params"].contains("9bad"));
    EXPECT_EQ(lines[3]["kind"], "user_property");
    EXPECT_EQ(lines[3]["value"], "vn");
}

}  // namespace

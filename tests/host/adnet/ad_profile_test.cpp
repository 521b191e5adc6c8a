/*
 * Checks how a JSON ad profile becomes an AdProfile: Parse lays a document over built-in defaults,
 * format() picks the entry for a country, and Load does the same from a file. Parse and Load
 * return something that tests false on refusal and put the reason in the caller's error string, so
 * the tests look at both. Where a document leaves a field out, the expectation compares with
 * AdProfile::Default() instead of a fixed number, so it holds when the embedded figures change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "host/adnet/AdProfile.h"

namespace {

using host::adnet::AdFormat;
using host::adnet::AdProfile;

// Gives the base interstitial entry straight from the array, by reference and without any country
// override, so its address can be compared with what format() returns.
const host::adnet::FormatProfile& inter(const AdProfile& p) {
    return p.formats[static_cast<int>(AdFormat::Interstitial)];
}

TEST(AdProfile, TheEmbeddedProfileNamesRealisticDemandAndCountries) {
    const AdProfile& p = AdProfile::Default();
    EXPECT_EQ(p.country, "US");
    EXPECT_LT(p.initMinMs, p.initMaxMs);
    for (const auto& f : p.formats) {
        EXPECT_GT(f.fill, 0.5);
        EXPECT_LE(f.latencyMinMs, f.latencyMaxMs);
        ASSERT_FALSE(f.sources.empty());
        EXPECT_EQ(f.sources.front().first, "AppLovin");
    }
    // A poorer country earns less from the same interstitial.
    EXPECT_LT(p.format(AdFormat::Interstitial, "VN").revenueMax,
              p.format(AdFormat::Interstitial, "US").revenueMax);
    // Addresses are compared, not values: a country absent from the table gets the base entry
    // itself.
    EXPECT_EQ(&p.format(AdFormat::Interstitial, "ZZ"), &inter(p));
}

TEST(AdProfile, FieldsLeftOutKeepTheDefaultsAndCountriesBuildOnTheBase) {
    std::string error;
    auto p = AdProfile::Parse(R"({"interstitial": {"fill": 0.5, "sources": {"Pangle": 2, "Google AdMob": 1}},
                                  "countries": {"BR": {"interstitial": {"revenue": [0.5, 0.75]}}},
                                  "faults": {"hang_on_load": true}})",
                              error);
    ASSERT_TRUE(p) << error;
    EXPECT_DOUBLE_EQ(inter(*p).fill, 0.5);
    EXPECT_EQ(inter(*p).latencyMinMs, inter(AdProfile::Default()).latencyMinMs);
    ASSERT_EQ(inter(*p).sources.size(), 2u);
    EXPECT_EQ(inter(*p).sources[0].first, "Pangle");  // document order is kept
    // BR sets only revenue, so revenueMin comes from its own range while fill is inherited from
    // the interstitial block of the same document.
    const auto& br = p->format(AdFormat::Interstitial, "BR");
    EXPECT_DOUBLE_EQ(br.fill, 0.5);  // from the document's base
    EXPECT_DOUBLE_EQ(br.revenueMin, 0.5);
    EXPECT_EQ(p->countries.count("VN"), 0u);  // the embedded table is not mixed in
    EXPECT_TRUE(p->faults.hangOnLoad);
    EXPECT_FALSE(p->faults.noFill);
}

TEST(AdProfile, BadDocumentsAreRefusedWithWhatIsWrong) {
    struct Case {
        const char* doc;
        const char* error;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[1,2]", "must be a JSON object"},
        {R"({"country": 5})", "country"},
        {R"({"interstitial": {"fill": 1.5}})", "interstitial.fill"},
        {R"({"rewarded": {"latency_ms": [900, 100]}})", "rewarded.latency_ms"},
        {R"({"banner": {"revenue": "lots"}})", "banner.revenue"},
        {R"({"interstitial": {"sources": {}}})", "interstitial.sources"},
        {R"({"interstitial": {"sources": {"A": 0, "B": 0}}})", "must not all be 0"},
        {R"({"interstitial": {"sources": {"A": -1}}})", "sources.A"},
        {R"({"countries": {"VN": {"rewarded": {"reward_completion": -0.1}}}})", "countries.VN.rewarded"},
        {R"({"faults": {"no_fill": "yes"}})", "faults.no_fill"},
        {R"({"init_ms": 5})", "init_ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        std::string error;
        engine::log::Capture quiet;
        EXPECT_FALSE(AdProfile::Parse(c.doc, error));
        // A substring match: the message has to name the offending field, such as
        // interstitial.fill for 1.5, but the rest of its wording may vary.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(AdProfile, UnknownFieldsAreLoggedAndIgnored) {
    engine::log::Capture log;
    std::string error;
    auto p = AdProfile::Parse(R"({"interstitial": {"fil": 0.1}})", error);
    ASSERT_TRUE(p) << error;
    EXPECT_TRUE(log.contains("interstitial.fil is not a known field"));
    EXPECT_DOUBLE_EQ(inter(*p).fill, inter(AdProfile::Default()).fill);
}

TEST(AdProfile, LoadNamesTheFileThatCannotBeUsed) {
    engine::log::Capture log;
    std::string error;
    EXPECT_FALSE(AdProfile::Load("/nonexistent/profile.json", error));
    EXPECT_NE(error.find("/nonexistent/profile.json"), std::string::npos);
    const auto path = std::filesystem::temp_directory_path() / "adnet_profile_test.json";
    { std::ofstream(path) << R"({"interstitial": {"fill": 2}})"; }
    // The stream above was a temporary, destroyed at the end of its statement, so the text is
    // flushed and the file closed before Load opens it.
    EXPECT_FALSE(AdProfile::Load(path.string(), error));
    EXPECT_NE(error.find("interstitial.fill"), std::string::npos);
    { std::ofstream(path) << R"({"country": "JP"})"; }
    // Reopening with ofstream truncated the file, so only the country field remains and the bad
    // fill is gone.
    auto p = AdProfile::Load(path.string(), error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->country, "JP");
    std::filesystem::remove(path);
}

}  // namespace

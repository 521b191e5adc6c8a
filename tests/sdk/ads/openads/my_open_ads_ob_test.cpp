// The in-house open-ad campaign record: its stored text form read back, texts it refuses, and the
// button position.

#include <gtest/gtest.h>

#include <string>

#include "sdk/ads/openads/MyOpenAdsOb.h"

namespace {

using zephra::sdk::MyOpenAdsOb;

// Builds a record with distinct values and no button picture, button position or store link. The
// tests start from it, or from an empty record, feed it text through fromString and compare fields
// or the rewritten ToString text. getPosBtNo is checked apart, since it parses posBtNo only when
// asked.
MyOpenAdsOb sample() {
    MyOpenAdsOb c;
    c.idOb = 7;
    c.status = 1;
    c.countShow = 3;
    c.playOnClient = 1;
    c.isStatic = 1;
    c.linkAds = "https://cdn.example.org/open/ad_7.png";
    return c;
}

TEST(MyOpenAdsObTest, StoredTextReadsBackWithButtonPositionAndStoreLink) {
    MyOpenAdsOb c = sample();
    c.btNo = "https://cdn.example.org/open/no.png";
    c.posBtNo = "0.1,0.2,0.3,0.4";
    c.linkStore = "market://details?id=com.quelvane.other";
    const std::string text = c.ToString();
    // The key link stands twice, so only order tells the two apart: the first is the ad link, the
    // second the store link. The commas inside pno also look like part separators.
    EXPECT_EQ(text,
              "id:7,sta:1,cou:3,play:1,stic:1,link:https://cdn.example.org/open/ad_7.png,"
              "btn:https://cdn.example.org/open/no.png,pno:0.1,0.2,0.3,0.4,link:market://"
              "details?id=com.quelvane.other");
    MyOpenAdsOb back;
    ASSERT_TRUE(back.fromString(text));
    EXPECT_EQ(back.idOb, 7);
    EXPECT_EQ(back.countShow, 3);
    EXPECT_EQ(back.linkAds, c.linkAds);
    // The second link part is the store link, not a replacement of the ad link.
    EXPECT_EQ(back.linkStore, c.linkStore);
    // The position keeps its own commas.
    EXPECT_EQ(back.posBtNo, c.posBtNo);
    auto pos = back.getPosBtNo();
    ASSERT_TRUE(pos);
    EXPECT_FLOAT_EQ((*pos)[3], 0.4f);
    // Writing the record again also covers the fields not compared one by one, such as status and
    // btNo.
    EXPECT_EQ(back.ToString(), text);
}

TEST(MyOpenAdsObTest, RefusedTextsLeaveEveryFieldAsItWas) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Most texts carry a valid id of 9 ahead of the fault, so a parser that stored values as it
    // went would leave 9 where sample() has 7.
    const Case cases[] = {
        {"too short", "id:9,sta:1"},
        {"five parts", "id:9,sta:1,cou:3,play:0,stic:1"},
        {"id not a number", "id:x9,sta:1,cou:3,play:0,stic:1,link:https://a.example/b.png"},
        {"count with a fraction", "id:9,sta:1,cou:2.5,play:0,stic:1,link:https://a.example/b.png"},
        {"status past int range", "id:9,sta:99999999999,cou:3,play:0,stic:1,link:https://a.example/b.png"},
        {"empty number", "id:9,sta:,cou:3,play:0,stic:1,link:https://a.example/b.png"},
    };
    for (const Case& c : cases) {
        MyOpenAdsOb ob = sample();
        EXPECT_FALSE(ob.fromString(c.text)) << c.name;
        EXPECT_EQ(ob.ToString(), sample().ToString()) << c.name;
    }
}

TEST(MyOpenAdsObTest, UnknownPartsAreIgnoredInAnyOrder) {
    MyOpenAdsOb ob;
    // With a single link part the value goes to linkAds, and linkStore stays empty.
    ASSERT_TRUE(ob.fromString("stic:0,new:5,link:https://a.example/media.mp4,cou:2,id:4,sta:2,play:1"));
    EXPECT_EQ(ob.idOb, 4);
    EXPECT_EQ(ob.status, 2);
    EXPECT_EQ(ob.isStatic, 0);
    EXPECT_EQ(ob.linkAds, "https://a.example/media.mp4");
    EXPECT_TRUE(ob.linkStore.empty());
}

TEST(MyOpenAdsObTest, ButtonPositionNeedsFourFloats) {
    struct Case {
        const char* pos;
        bool ok;
    };
    // 1e40 is well formed but beyond the largest float, about 3.4e38, and nan is refused although
    // C number parsing accepts it.
    const Case cases[] = {
        {"0.1,0.2,0.3,0.4", true}, {"1,2,3,4", true},     {"10,20,30", false},
        {"1,2,3,4,5", false},      {"1,2,x,4", false},    {"1,2,,4", false},
        {"nan,1,2,3", false},      {"1e40,1,2,3", false}, {"1.5,-2,3.25,4", true},
    };
    for (const Case& c : cases) {
        MyOpenAdsOb ob;
        ob.posBtNo = c.pos;
        EXPECT_EQ(ob.getPosBtNo().has_value(), c.ok) << c.pos;
    }
    MyOpenAdsOb shortText;
    // Four one-digit numbers and three commas make 7 characters, the shortest form that passes;
    // this text has 6.
    shortText.posBtNo = "1,2,3,";
    EXPECT_FALSE(shortText.getPosBtNo()) << "shorter than 7 characters";
}

}  // namespace

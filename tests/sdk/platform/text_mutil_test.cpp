// Localised labels: the capitalisation rules (ASCII letters only, UTF-8 kept whole), the marker
// text that leaves a label alone, and re-applying registered labels when the language changes.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "sdk/platform/FlagManager.h"
#include "sdk/platform/MutilLanguage.h"
#include "sdk/platform/TextMutil.h"
#include "tests/support/SceneFixture.h"

namespace {

using zephra::sdk::MutilLanguage;
using zephra::sdk::StateCapText;
using zephra::sdk::TextMutil;

// Exercises the label texts through the MutilLanguage singleton, from a plain lookup with a
// capitalisation rule up to TextMutil components in a scene, and then the flag lookups of
// FlagManager. A TextMutil sits beside a Text on one object, fills it from its key, and is kept in
// the singleton's listTxt so that setLang can fill it again. The singleton outlives each test, so
// a changed setting such as the font factor has to be put back.
TEST(MutilLanguageTest, CapitalisationRules) {
    struct Case {
        const char* in;
        StateCapText rule;
        const char* out;
    };
    // FirstCap raises the first character and leaves the rest, so "hELLO" becomes "HELLO";
    // FirstCapOnly also lowers the rest, giving "Hello". A text that starts with a multi-byte
    // character has no first letter to raise, so the "t" after it stays small. A value outside the
    // enum acts like None.
    const Case cases[] = {
        {"hELLO", StateCapText::FirstCapOnly, "Hello"},
        {"hELLO", StateCapText::FirstCap, "HELLO"},
        {"a", StateCapText::FirstCap, "A"},
        {"a", StateCapText::FirstCapOnly, "A"},
        {"", StateCapText::FirstCap, ""},
        {"", StateCapText::FirstCapOnly, ""},
        {"MiXeD 9x", StateCapText::AllCap, "MIXED 9X"},
        {"MiXeD 9x", StateCapText::AllLow, "mixed 9x"},
        {"MiXeD", StateCapText::None, "MiXeD"},
        {"MiXeD", static_cast<StateCapText>(99), "MiXeD"},
        // Multi-byte characters pass through byte for byte; only the ASCII letters around them change.
        {"\xC3\xA9t\xC3\xA9", StateCapText::FirstCap, "\xC3\xA9t\xC3\xA9"},
        {"\xC3\xA9T\xC3\x89", StateCapText::AllLow, "\xC3\xA9t\xC3\x89"},
        {"\xE1\xBA\xA1n B\xE1\xBA\xA0N", StateCapText::FirstCapOnly, "\xE1\xBA\xA1n b\xE1\xBA\xA0n"},
        {"x\xF0\x9F\x98\x80y", StateCapText::AllCap, "X\xF0\x9F\x98\x80Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The case text goes in as the default for key "k", and what comes back is that default
        // with the rule applied.
        EXPECT_EQ(
            MutilLanguage::Instance().getStringWithKey("k", c.rule, zephra::sdk::FormatText::None, "", c.in),
            c.out);
    }
}

TEST(MutilLanguageTest, MarkerTextLeavesTheLabelAsItWas) {
    engine::ui::Text label;
    label.text = "before";
    // "0d0o" is the marker text: it is not shown, and the label keeps "before".
    MutilLanguage::Instance().setText(&label, "0d0o");
    EXPECT_EQ(label.text, "before");
    MutilLanguage::Instance().setTextWithKey(&label, "key", "after");
    EXPECT_EQ(label.text, "after");
    // A null label must be accepted; the test passes if the call returns.
    MutilLanguage::Instance().setText(nullptr, "ignored");
}

class TextMutilTest : public qvtest::SceneFixture {
protected:
    // Preferences live in memory, so the language that setLang stores is gone with the test.
    void SetUp() override { engine::install_prefs(engine::PreferencesStore::in_memory()); }
    void TearDown() override {
        // The scene goes first, while the preferences its components may use are still installed.
        SceneFixture::TearDown();
        engine::install_prefs(nullptr);
    }

    // Builds one object with a Text and a TextMutil. The key and the rule are set after
    // AddComponent, so callers run step() afterwards to have them applied to the text.
    TextMutil* Label(const char* key, const char* text, StateCapText cap) {
        engine::GameObject* obj = scene->CreateObject("Label");
        obj->AddComponent<engine::ui::Text>()->text = text;
        TextMutil* t = obj->AddComponent<TextMutil>();
        t->key = key;
        t->stateCap = cap;
        return t;
    }
};

TEST_F(TextMutilTest, KeyedLabelIsEmptiedBecauseTheDefaultIsEmptyAndEmptyKeyLeavesIt) {
    TextMutil* keyed = Label("x", "Shown", StateCapText::AllCap);
    TextMutil* unkeyed = Label("", "Stays", StateCapText::AllCap);
    step();
    // Key "x" has no text and the component's default is empty, so "Shown" is replaced by an empty
    // string.
    EXPECT_EQ(keyed->gameObject().GetComponent<engine::ui::Text>()->text, "");
    EXPECT_EQ(unkeyed->gameObject().GetComponent<engine::ui::Text>()->text, "Stays");
    // setText answers whether there was a key to apply, not whether the result has any characters.
    EXPECT_FALSE(unkeyed->setText());
    EXPECT_TRUE(keyed->setText());
}

TEST_F(TextMutilTest, SetLangStoresTheChoiceAndReappliesRegisteredLabelsUntilTheyAreGone) {
    TextMutil* a = Label("a", "A", StateCapText::None);
    TextMutil* b = Label("b", "B", StateCapText::None);
    step();
    // Changing the text by hand makes the second fill visible: setLang must empty it again.
    a->gameObject().GetComponent<engine::ui::Text>()->text = "changed";
    // The step after Destroy lets the object really go, and its label must leave listTxt with it.
    // The list holds plain pointers, so an entry left behind would dangle when setLang walks it.
    scene->Destroy(&b->gameObject());
    step();
    engine::log::Capture log;
    MutilLanguage::Instance().setLang("vi");
    EXPECT_EQ(engine::prefs().GetString("mem_set_lang", ""), "vi");
    EXPECT_EQ(a->gameObject().GetComponent<engine::ui::Text>()->text, "");
    EXPECT_TRUE(log.contains("quillo: mutil lang initRes 0"));
    EXPECT_EQ(MutilLanguage::Instance().listTxt, std::vector<TextMutil*>{a});
}

TEST_F(TextMutilTest, FontIsReplacedOnceWithTheSizeFactor) {
    TextMutil* t = Label("k", "T", StateCapText::None);
    auto* text = t->gameObject().GetComponent<engine::ui::Text>();
    text->fontSize = 41;
    MutilLanguage::Instance().fontSizeFactor = 1.5f;
    t->changeFont();
    // 41 * 1.5 is 61.5, cut to 61. If the second call scaled again the size would be 91.
    t->changeFont();
    // The factor belongs to the singleton, so it is reset before the check for the sake of later
    // tests.
    MutilLanguage::Instance().fontSizeFactor = 1.0f;
    EXPECT_EQ(text->fontSize, 61);
}

TEST(FlagManagerTest, SupportedCodesAndMissingPictures) {
    zephra::sdk::FlagManager& flags = zephra::sdk::FlagManager::Instance();
    EXPECT_TRUE(flags.hasFlag("us"));
    EXPECT_FALSE(flags.hasFlag(""));
    EXPECT_FALSE(flags.hasFlag("vn"));
    // The pick is random by name, yet "us" is the expected answer on each run.
    EXPECT_EQ(flags.getRanDomFlagSuport(), "us");
    // No flag pictures are packaged, and a code that is not letters never becomes a path.
    EXPECT_EQ(flags.getFlagTexture("vn", "us"), nullptr);
    EXPECT_EQ(flags.getFlagSprite("../../etc", "x/y"), nullptr);
}

}  // namespace

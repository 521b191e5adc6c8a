#pragma once
// The process-wide language object behind the labels' TextMutil components. This game carries no
// string table: a lookup answers the caller's default text with the capitalisation rule applied.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Text;
}

namespace zephra::sdk {

class TextMutil;

// Capitalisation rules of a label.
enum class StateCapText : int32_t { None = 0, FirstCap = 1, FirstCapOnly = 2, AllCap = 3, AllLow = 4 };
// Formatting kinds (not applied).
enum class FormatText : int32_t { None = 0, F_String = 1, F_Int = 2, F_Float = 3 };

// One entry of a string table.
struct ItemStringCountry {
    std::string key;
    std::string value;
};

// A string table.
struct ListStringCountry {
    std::vector<ItemStringCountry> list;
};

class MutilLanguage {
public:
    // The default language.
    static constexpr std::string_view langDefault = "default";
    // Country codes are not turned into languages.
    static constexpr bool isConvertCountryCode2Lang = false;
    // The marker default text that leaves a label as it is.
    static constexpr std::string_view kKeepText = "0d0o";

    // The language object (created on first use).
    static MutilLanguage& Instance();

    // Loads the string table (none in this game: only logs).
    void initRes();
    // Reloads the string table (none in this game: only logs).
    void reInitRes();
    // `defaulttxt` with the capitalisation rule applied; the key does not change the result.
    std::string getStringWithKey(std::string_view key, StateCapText stateCap, FormatText stateFormat,
                                 std::string_view obFormat, std::string_view defaulttxt) const;
    // `defaulttxt` as it is.
    std::string getStringWithKeyNormal(std::string_view key, std::string_view defaulttxt) const;
    // Sets the label's text to `defaulttxt` unless the label is missing or the text is the marker.
    void setText(engine::ui::Text* textui, std::string_view defaulttxt) const;
    // Same as setText; the key does not change the result.
    void setTextWithKey(engine::ui::Text* textui, std::string_view key, std::string_view defaulttxt) const;
    // Stores the chosen language, reloads and re-applies every registered label in order.
    void setLang(const std::string& lang);

    // Registers a label component (first frame) and forgets it (destroyed).
    void add(TextMutil* txt);
    void remove(TextMutil* txt);

    // `t` under capitalisation rule `rule`; only ASCII letters change, so UTF-8 stays whole.
    static std::string applyCap(std::string_view t, StateCapText rule);

    // The loaded strings (none in this game).
    std::map<std::string, std::string> dicStringCurr;
    // The registered labels, in registration order.
    std::vector<TextMutil*> listTxt;
    // Languages that need the replacement font.
    std::vector<std::string> listCountryChangeFont = {"vi", "th", "ja", "ko"};
    // The labels' font is to be replaced (nothing sets it in this game).
    bool isChangeFont = false;
    // Size factor of the replacement font.
    float fontSizeFactor = 1.0f;
    // The language the table was loaded for.
    std::string languageCode4mutil;

private:
    MutilLanguage() = default;
};

}  // namespace zephra::sdk

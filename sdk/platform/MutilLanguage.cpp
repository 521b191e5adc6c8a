/*
 * Answers text requests from the caller's default text and passes a language change on to the
 * labels. Labels enter listTxt through add and leave it through remove; setLang walks that list
 * and has them set their text again. The capitalisation rule is applied in getStringWithKey, while
 * setText and getStringWithKeyNormal use the text unchanged.
 */
#include "sdk/platform/MutilLanguage.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "sdk/platform/TextMutil.h"

namespace zephra::sdk {

namespace {

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

MutilLanguage& MutilLanguage::Instance() {
    static MutilLanguage language;
    return language;
}

void MutilLanguage::initRes() {
    engine::log::info("quillo: mutil lang initRes 0");
}

void MutilLanguage::reInitRes() {
    engine::log::info("quillo: mutil lang reInitRes 0");
}

// Works on a copy, byte by byte. For "hELLO", FirstCap gives "HELLO" because the rest is left
// alone, while FirstCapOnly gives "Hello". None and unknown values return the text unchanged.
std::string MutilLanguage::applyCap(std::string_view t, StateCapText rule) {
    std::string out(t);
    switch (rule) {
        case StateCapText::FirstCap:
            if (!out.empty()) out[0] = upper(out[0]);
            break;
        case StateCapText::FirstCapOnly:
            // The check also protects the transform below, since begin() + 1 is not valid on an
            // empty string.
            if (!out.empty()) {
                out[0] = upper(out[0]);
                std::transform(out.begin() + 1, out.end(), out.begin() + 1, lower);
            }
            break;
        case StateCapText::AllCap:
            std::transform(out.begin(), out.end(), out.begin(), upper);
            break;
        case StateCapText::AllLow:
            std::transform(out.begin(), out.end(), out.begin(), lower);
            break;
        default:
            break;
    }
    return out;
}

std::string MutilLanguage::getStringWithKey(std::string_view /*key*/, StateCapText stateCap,
                                            FormatText /*stateFormat*/, std::string_view /*obFormat*/,
                                            std::string_view defaulttxt) const {
    return applyCap(defaulttxt, stateCap);
}

std::string MutilLanguage::getStringWithKeyNormal(std::string_view /*key*/,
                                                  std::string_view defaulttxt) const {
    return std::string(defaulttxt);
}

void MutilLanguage::setText(engine::ui::Text* textui, std::string_view defaulttxt) const {
    if (!textui || defaulttxt == kKeepText) return;
    textui->text = std::string(defaulttxt);
}

void MutilLanguage::setTextWithKey(engine::ui::Text* textui, std::string_view /*key*/,
                                   std::string_view defaulttxt) const {
    setText(textui, defaulttxt);
}

void MutilLanguage::setLang(const std::string& lang) {
    // The new code is stored before the labels are re-applied, so a label that reads it while
    // setting its text sees the new language.
    engine::prefs().SetString("mem_set_lang", lang);
    languageCode4mutil = lang;
    initRes();
    // A label may unregister itself while being re-applied: walk a copy.
    std::vector<TextMutil*> labels = listTxt;
    for (TextMutil* txt : labels) {
        // The live list is searched by address before the pointer is used, so a label removed by
        // an earlier one in this walk is skipped. Labels added during the walk are not visited.
        if (std::find(listTxt.begin(), listTxt.end(), txt) != listTxt.end()) txt->setText();
    }
}

void MutilLanguage::add(TextMutil* txt) {
    // Null and duplicates are ignored, so a label is listed at most once and a single remove takes
    // it out.
    if (txt && std::find(listTxt.begin(), listTxt.end(), txt) == listTxt.end()) listTxt.push_back(txt);
}

void MutilLanguage::remove(TextMutil* txt) {
    auto it = std::find(listTxt.begin(), listTxt.end(), txt);
    if (it == listTxt.end()) {
        engine::log::warning("quillo: mutil lang remove: label not registered");
        return;
    }
    listTxt.erase(it);
}

}  // namespace zephra::sdk

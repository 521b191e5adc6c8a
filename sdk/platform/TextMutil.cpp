/*
 * Writes the text of a key into the Text label on the same object, on creation or at the start as
 * the two flags say. From Start until destruction the component is registered with the language
 * object.
 */
#include "sdk/platform/TextMutil.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"

namespace zephra::sdk {

void TextMutil::Awake() {
    if (setOnAwake) setText();
}

void TextMutil::Start() {
    MutilLanguage& lang = MutilLanguage::Instance();
    if (lang.isChangeFont) changeFont();
    if (setOnStart) setText();
    lang.add(this);
    registered_ = true;
}

// An object destroyed before its Start was never added, so the removal depends on registered_.
void TextMutil::OnDestroy() {
    if (registered_) MutilLanguage::Instance().remove(this);
    registered_ = false;
}

bool TextMutil::setText() {
    if (key.empty()) return false;
    // An exception from the lookup is logged and becomes false, so it does not reach the caller.
    try {
        MutilLanguage& lang = MutilLanguage::Instance();
        if (lang.isChangeFont) changeFont();
        if (typeText == TypeText::Text_UI) {
            engine::ui::Text* label = gameObject().GetComponent<engine::ui::Text>();
            if (!label) {
                engine::log::warning("quillo: ex=no text label on " + gameObject().name);
                return false;
            }
            label->text = lang.getStringWithKey(key, stateCap, stateFormat, objectFormat, "");
        }
        return true;
    } catch (const std::exception& e) {
        engine::log::warning(std::string("quillo: ex=") + e.what());
        return false;
    }
}

bool TextMutil::setText(const std::string& newKey) {
    key = newKey;
    return setText();
}

void TextMutil::Initialized(bool isSetStart, bool isSetAwake) {
    setOnStart = isSetStart;
    setOnAwake = isSetAwake;
    if (MutilLanguage::Instance().isChangeFont) changeFont();
}

void TextMutil::changeFont() {
    if (!isChangeFont || typeText != TypeText::Text_UI) return;
    // The flag falls before the scaling because the size is multiplied in place: with factor 0.5,
    // a second run would take 40 to 20 and then to 10.
    isChangeFont = false;
    engine::ui::Text* label = gameObject().GetComponent<engine::ui::Text>();
    if (!label) return;
    // This build has one font face: only the size factor of the replacement applies.
    label->fontSize =
        static_cast<int>(static_cast<float>(label->fontSize) * MutilLanguage::Instance().fontSizeFactor);
}

}  // namespace zephra::sdk

#pragma once
// A label's localised text: asks the language object for the text of its key, applies the
// capitalisation rule and, for some languages, the replacement font. Sits on an object with a Text.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "sdk/platform/MutilLanguage.h"

namespace zephra::sdk {

// The kind of label; only Text_UI labels are written.
enum class TypeText : int32_t { Text_UI = 0, Text_Mesh_pro_ui = 1, Text_Mesh_pro = 2, Text_UI_Label = 3 };

class TextMutil final : public engine::Component {
public:
    // Text key; empty disables the component.
    std::string key;
    // The kind of label.
    TypeText typeText = TypeText::Text_UI;
    // Capitalisation rule.
    StateCapText stateCap = StateCapText::None;
    // Formatting kind and argument (not applied).
    FormatText stateFormat = FormatText::None;
    std::string objectFormat;
    // Set the text on the first frame / when created.
    bool setOnStart = true;
    bool setOnAwake = false;
    // The label is active.
    bool isView = false;
    // The font replacement has not been applied yet.
    bool isChangeFont = true;

    void Awake() override;
    void Start() override;
    void OnEnable() override { isView = true; }
    void OnDisable() override { isView = false; }
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // Applies the key; false with an empty key or when the label cannot be written.
    bool setText();
    // Sets the key, then applies it.
    bool setText(const std::string& newKey);
    // Sets the two flags; applies the replacement font when the language asks for it.
    void Initialized(bool isSetStart, bool isSetAwake);
    // Replaces the label's font once (Text_UI labels only).
    void changeFont();

private:
    bool registered_ = false;
};

}  // namespace zephra::sdk

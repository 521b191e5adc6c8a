#pragma once
// A line or block of text drawn in its rectangle. Texts do not catch pointer input unless asked.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

class Text final : public Graphic {
public:
    // Texts let pointers through by default.
    Text() { raycastTarget = false; }

    // The text shown.
    std::string text;
    // Font size in canvas units.
    int fontSize = 40;
    // Where the text sits in its rectangle.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Bold face.
    bool bold = false;
};

}  // namespace engine::ui

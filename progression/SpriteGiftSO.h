#pragma once
// The resource icon table: exactly one sprite per resource kind. Read from the asset "gift_icons"
// (assets/gift_icons.json); a missing or bad file is logged and the built-in table is used.

#include <string_view>
#include <vector>

#include "progression/ResTypes.h"
#include "progression/SpriteGift.h"

namespace Quelvane {

class SpriteGiftSO {
public:
    // The asset path of the table.
    static constexpr std::string_view kAssetPath = "gift_icons";

    // One entry per resource kind.
    std::vector<SpriteGift> data;

    // The table from the asset `path`, or the built-in one (logged) when it is missing or bad.
    static SpriteGiftSO Load(std::string_view path = kAssetPath);
    // The table from JSON text; false (logged, `out` untouched) unless every resource kind has
    // exactly one entry.
    static bool Parse(std::string_view text, std::string_view what, SpriteGiftSO& out);
    // The built-in table.
    static SpriteGiftSO Defaults();

    // The entry of `type`, or null when there is none.
    const SpriteGift* Find(zephra::sdk::RES_type type) const;
    // Whether the table came from the built-in defaults.
    bool fromDefaults() const { return m_FromDefaults; }

private:
    bool m_FromDefaults = false;
};

}  // namespace Quelvane

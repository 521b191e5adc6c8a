#pragma once
// The chest pack table of the shop, in display order. Read from the asset "pack_chest"
// (assets/pack_chest.json); a missing or bad file is logged and the built-in table is used, so the
// shop never opens empty.

#include <string_view>
#include <vector>

#include "progression/DataPackChest.h"

namespace Quelvane {

class PackChestSO {
public:
    // The asset path of the table.
    static constexpr std::string_view kAssetPath = "pack_chest";
    // Most packs one table may list.
    static constexpr size_t kMaxPacks = 32;

    // The packs, in display order.
    std::vector<DataPackChest> data;

    // The table from the asset `path`, or the built-in one (logged) when it is missing or bad.
    static PackChestSO Load(std::string_view path = kAssetPath);
    // The table from JSON text; false (logged, `out` untouched) when any pack is invalid: ids
    // unique, paid in gold or gems, a received kind other than the one paid, amounts above 0.
    static bool Parse(std::string_view text, std::string_view what, PackChestSO& out);
    // The built-in table.
    static PackChestSO Defaults();
    // Whether the table came from the built-in defaults.
    bool fromDefaults() const { return m_FromDefaults; }

private:
    bool m_FromDefaults = false;
};

}  // namespace Quelvane

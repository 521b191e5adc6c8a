#pragma once
// The ad-gated pack table of the shop, in display order. Read from the asset "pack_gem"
// (assets/pack_gem.json); a missing or bad file is logged and the built-in table is used.

#include <string_view>
#include <vector>

#include "progression/DataPackGem.h"

namespace Quelvane {

class PackGemSO {
public:
    // The asset path of the table.
    static constexpr std::string_view kAssetPath = "pack_gem";
    // Most packs one table may list.
    static constexpr size_t kMaxPacks = 32;
    // Most rewarded ads one pack may ask for.
    static constexpr int kMaxRequireAds = 50;

    // The packs, in display order.
    std::vector<DataPackGem> data;

    // The table from the asset `path`, or the built-in one (logged) when it is missing or bad.
    static PackGemSO Load(std::string_view path = kAssetPath);
    // The table from JSON text; false (logged, `out` untouched) when any pack is invalid: ids
    // unique (each names its own stored ad count), amounts above 0, 1..kMaxRequireAds ads.
    static bool Parse(std::string_view text, std::string_view what, PackGemSO& out);
    // The built-in table.
    static PackGemSO Defaults();
    // Whether the table came from the built-in defaults.
    bool fromDefaults() const { return m_FromDefaults; }

private:
    bool m_FromDefaults = false;
};

}  // namespace Quelvane

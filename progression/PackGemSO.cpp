/*
 * Builds the table of ad-gated packs from JSON text or from the rows in Defaults. ReadPack checks
 * one entry, TableReader::ReadPacks applies it to the list, and Parse replaces the caller's table
 * after the whole list has passed. Load delegates the fallback to TableReader::LoadOrDefaults.
 */
#include "progression/PackGemSO.h"

#include <set>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "progression/TableReader.h"

namespace Quelvane {

using engine::Json;
using zephra::sdk::RES_type;

namespace {

bool ReadPack(const Json& e, DataPackGem& p, std::string& why) {
    if (!e.is_object()) {
        why = "entry is not an object";
        return false;
    }
    if (!TableReader::ReadInt(e, "id", 0, 1000000, p.id, why)) return false;
    if (!TableReader::ReadText(e, "skuId", true, p.skuId, why)) return false;
    if (!TableReader::ReadText(e, "icon", false, p.icon, why)) return false;
    if (!TableReader::ReadResType(e, "typeResource", p.typeResource, why)) return false;
    if (!TableReader::ReadInt(e, "amount", 1, TableReader::kMaxAmount, p.amount, why)) return false;
    // The lower bound of 1 matters to PackGemProgress: with 0 the test 0 >= 0 would make the pack
    // claimable again right after each claim.
    return TableReader::ReadInt(e, "requireAds", 1, PackGemSO::kMaxRequireAds, p.requireAds, why);
}

}  // namespace

PackGemSO PackGemSO::Defaults() {
    PackGemSO t;
    t.m_FromDefaults = true;
    // The id selects the stored ad count, so renumbering a row would attach it to another pack's
    // progress or to none.
    t.data = {
        {1, "quelvane_gem_free_10", "pack_gem_1", RES_type::GEM, 10, 1},
        {2, "quelvane_gold_free_1500", "pack_gold_free_2", RES_type::GOLD, 1500, 2},
        {3, "quelvane_gem_free_30", "pack_gem_3", RES_type::GEM, 30, 3},
        {4, "quelvane_gem_free_60", "pack_gem_4", RES_type::GEM, 60, 5},
    };
    return t;
}

bool PackGemSO::Parse(std::string_view text, std::string_view what, PackGemSO& out) {
    PackGemSO t;
    if (!TableReader::ReadPacks<DataPackGem>(text, what, kMaxPacks, ReadPack, t.data)) return false;
    out = std::move(t);
    return true;
}

PackGemSO PackGemSO::Load(std::string_view path) {
    return TableReader::LoadOrDefaults<PackGemSO>(path, "ad-gated packs");
}

}  // namespace Quelvane

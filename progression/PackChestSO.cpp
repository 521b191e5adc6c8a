/*
 * Builds the chest pack table, either from JSON text or from rows written in the code. Parse hands
 * ReadPack to the shared TableReader::ReadPacks, which fills a local table row by row; that table
 * is moved to the caller after the whole list has passed. Load leaves the choice between asset and
 * built-in rows to TableReader::LoadOrDefaults.
 */
#include "progression/PackChestSO.h"

#include <set>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "progression/TableReader.h"

namespace Quelvane {

using engine::Json;
using zephra::sdk::RES_type;

namespace {

// Stops at the first bad field and reports it through `why`; `p` may then be half filled, so its
// contents mean nothing after false.
bool ReadPack(const Json& e, DataPackChest& p, std::string& why) {
    if (!e.is_object()) {
        why = "entry is not an object";
        return false;
    }
    if (!TableReader::ReadInt(e, "id", 0, 1000000, p.id, why)) return false;
    if (!TableReader::ReadText(e, "name", false, p.name, why)) return false;
    if (!TableReader::ReadText(e, "icon", false, p.icon, why)) return false;
    if (!TableReader::ReadPaidType(e, "typePrice", p.typePrice, why)) return false;
    if (!TableReader::ReadInt(e, "price", 1, TableReader::kMaxAmount, p.price, why)) return false;
    if (!TableReader::ReadResType(e, "typeResource", p.typeResource, why)) return false;
    if (!TableReader::ReadInt(e, "amount", 1, TableReader::kMaxAmount, p.amount, why)) return false;
    // Paying out the kind that was paid would turn a pack into a plain gain or loss: 100 GEM for
    // 60 GEM would yield 40 gems per purchase.
    if (p.typeResource == p.typePrice) {
        why = "\"typeResource\" must differ from \"typePrice\"";
        return false;
    }
    return true;
}

}  // namespace

PackChestSO PackChestSO::Defaults() {
    PackChestSO t;
    t.m_FromDefaults = true;
    // These rows do not pass through ReadPack here, so an edit must keep its rules by hand. Five
    // chests cost 270 gems in one pack against 5 x 60 = 300 bought singly.
    t.data = {
        {1, "Big Chest", "pack_chest_big", RES_type::GEM, 60, RES_type::CHEST_BIG, 1},
        {2, "Big Chest x5", "pack_chest_big_5", RES_type::GEM, 270, RES_type::CHEST_BIG, 5},
        {3, "Royal Chest", "pack_chest_royal", RES_type::GEM, 150, RES_type::CHEST_ROYAL, 1},
        {4, "Gold Big Chest", "pack_chest_big_gold", RES_type::GOLD, 2500, RES_type::CHEST_BIG, 1},
    };
    return t;
}

bool PackChestSO::Parse(std::string_view text, std::string_view what, PackChestSO& out) {
    // A fresh table has m_FromDefaults false, so a successful parse also clears that mark in
    // `out`.
    PackChestSO t;
    if (!TableReader::ReadPacks<DataPackChest>(text, what, kMaxPacks, ReadPack, t.data)) return false;
    out = std::move(t);
    return true;
}

PackChestSO PackChestSO::Load(std::string_view path) {
    return TableReader::LoadOrDefaults<PackChestSO>(path, "chest packs");
}

}  // namespace Quelvane

/*
 * Builds the table of resource packs, which trade gold and gems for another resource. Parse reads
 * into a local table through ReadPack and moves it out after the whole list has passed, so a
 * rejected text changes nothing for the caller. Defaults supplies rows written in the code, and
 * Load leaves the choice to TableReader::LoadOrDefaults.
 */
#include "progression/PackGoldSO.h"

#include <set>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "progression/TableReader.h"

namespace Quelvane {

using engine::Json;
using zephra::sdk::RES_type;

namespace {

// On false, `why` holds the first problem found and `p` may be partly filled.
bool ReadPack(const Json& e, DataPackGold& p, std::string& why) {
    if (!e.is_object()) {
        why = "entry is not an object";
        return false;
    }
    if (!TableReader::ReadInt(e, "id", 0, 1000000, p.id, why)) return false;
    if (!TableReader::ReadText(e, "icon", false, p.icon, why)) return false;
    if (!TableReader::ReadPaidType(e, "typePrice", p.typePrice, why)) return false;
    if (!TableReader::ReadInt(e, "price", 1, TableReader::kMaxAmount, p.price, why)) return false;
    if (!TableReader::ReadResType(e, "typeReceive", p.typeReceive, why)) return false;
    if (!TableReader::ReadInt(e, "amount", 1, TableReader::kMaxAmount, p.amount, why)) return false;
    // A pack must exchange one resource for another; gold for gold would merely raise or lower a
    // single balance.
    if (p.typeReceive == p.typePrice) {
        why = "\"typeReceive\" must differ from \"typePrice\"";
        return false;
    }
    return true;
}

}  // namespace

PackGoldSO PackGoldSO::Defaults() {
    PackGoldSO t;
    t.m_FromDefaults = true;
    // List order is display order and is independent of the ids: the pouch has id 5 yet comes
    // first. Defaults does not check these rows, so edits must keep ReadPack's rules.
    t.data = {
        // A pouch of gems for gold: a player who watches no ads still reaches the gem shelves.
        {5, "pack_gem_pouch", RES_type::GOLD, 300, RES_type::GEM, 10},
        {1, "pack_gold_1", RES_type::GEM, 20, RES_type::GOLD, 500},
        {2, "pack_gold_2", RES_type::GEM, 100, RES_type::GOLD, 2800},
        {3, "pack_gold_3", RES_type::GEM, 300, RES_type::GOLD, 9000},
        {4, "pack_gold_4", RES_type::GEM, 800, RES_type::GOLD, 26000},
    };
    return t;
}

bool PackGoldSO::Parse(std::string_view text, std::string_view what, PackGoldSO& out) {
    PackGoldSO t;
    if (!TableReader::ReadPacks<DataPackGold>(text, what, kMaxPacks, ReadPack, t.data)) return false;
    out = std::move(t);
    return true;
}

PackGoldSO PackGoldSO::Load(std::string_view path) {
    return TableReader::LoadOrDefaults<PackGoldSO>(path, "resource packs");
}

}  // namespace Quelvane

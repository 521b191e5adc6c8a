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
    t.data = {
        {1, "Big Chest", "pack_chest_big", RES_type::GEM, 60, RES_type::CHEST_BIG, 1},
        {2, "Big Chest x5", "pack_chest_big_5", RES_type::GEM, 270, RES_type::CHEST_BIG, 5},
        {3, "Royal Chest", "pack_chest_royal", RES_type::GEM, 150, RES_type::CHEST_ROYAL, 1},
        {4, "Gold Big Chest", "pack_chest_big_gold", RES_type::GOLD, 2500, RES_type::CHEST_BIG, 1},
    };
    return t;
}

bool PackChestSO::Parse(std::string_view text, std::string_view what, PackChestSO& out) {
    std::optional<Json> doc = engine::parse_json(text, what);
    if (!doc) return false;
    std::string why;
    const Json* list = TableReader::ReadList(*doc, "data", kMaxPacks, why);
    if (!list) {
        engine::log::error(std::string(what) + ": " + why);
        return false;
    }
    PackChestSO t;
    std::set<int> ids;
    for (size_t i = 0; i < list->size(); ++i) {
        DataPackChest p;
        if (!ReadPack((*list)[i], p, why)) {
            engine::log::error(std::string(what) + ": pack " + std::to_string(i) + ": " + why);
            return false;
        }
        if (!ids.insert(p.id).second) {
            engine::log::error(std::string(what) + ": pack " + std::to_string(i) + ": id " +
                               std::to_string(p.id) + " is used twice");
            return false;
        }
        t.data.push_back(std::move(p));
    }
    out = std::move(t);
    return true;
}

PackChestSO PackChestSO::Load(std::string_view path) {
    std::optional<std::string> text = engine::AssetStore::load_text(path);
    PackChestSO t;
    if (text && Parse(*text, "chest packs (" + std::string(path) + ")", t)) return t;
    engine::log::error("chest packs: cannot use asset \"" + std::string(path) +
                       "\"; using the built-in table");
    return Defaults();
}

}  // namespace Quelvane

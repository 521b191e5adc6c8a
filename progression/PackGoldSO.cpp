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
    t.data = {
        {1, "pack_gold_1", RES_type::GEM, 20, RES_type::GOLD, 500},
        {2, "pack_gold_2", RES_type::GEM, 100, RES_type::GOLD, 2800},
        {3, "pack_gold_3", RES_type::GEM, 300, RES_type::GOLD, 9000},
        {4, "pack_gold_4", RES_type::GEM, 800, RES_type::GOLD, 26000},
    };
    return t;
}

bool PackGoldSO::Parse(std::string_view text, std::string_view what, PackGoldSO& out) {
    std::optional<Json> doc = engine::parse_json(text, what);
    if (!doc) return false;
    std::string why;
    const Json* list = TableReader::ReadList(*doc, "data", kMaxPacks, why);
    if (!list) {
        engine::log::error(std::string(what) + ": " + why);
        return false;
    }
    PackGoldSO t;
    std::set<int> ids;
    for (size_t i = 0; i < list->size(); ++i) {
        DataPackGold p;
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

PackGoldSO PackGoldSO::Load(std::string_view path) {
    std::optional<std::string> text = engine::AssetStore::load_text(path);
    PackGoldSO t;
    if (text && Parse(*text, "resource packs (" + std::string(path) + ")", t)) return t;
    engine::log::error("resource packs: cannot use asset \"" + std::string(path) +
                       "\"; using the built-in table");
    return Defaults();
}

}  // namespace Quelvane

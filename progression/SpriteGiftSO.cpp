/*
 * Builds the icon table from JSON and makes sure a loaded table holds one entry for each of the
 * six resource kinds, whether or not the asset is usable. Load reads the text and hands it to
 * Parse, which fills a local table and moves it out only after the last check; a failure at either
 * step ends in Defaults. Find then searches the finished entries one by one.
 */
#include "progression/SpriteGiftSO.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "progression/TableReader.h"

namespace Quelvane {

using engine::Json;
using zephra::sdk::RES_type;

namespace {
// Must equal the number of RES_type values, which run from 0 without gaps: it caps the list
// length, sizes the seen array and bounds the loop that casts indexes back to kinds.
constexpr size_t kKinds = 6;
}

SpriteGiftSO SpriteGiftSO::Defaults() {
    SpriteGiftSO t;
    t.m_FromDefaults = true;
    t.data = {
        {RES_type::GOLD, "icon_gold"},           {RES_type::GEM, "icon_gem"},
        {RES_type::HEART, "icon_heart"},         {RES_type::EAR_INGAME, "icon_ear"},
        {RES_type::CHEST_BIG, "icon_chest_big"}, {RES_type::CHEST_ROYAL, "icon_chest_royal"},
    };
    return t;
}

bool SpriteGiftSO::Parse(std::string_view text, std::string_view what, SpriteGiftSO& out) {
    std::optional<Json> doc = engine::parse_json(text, what);
    if (!doc) return false;
    std::string why;
    const Json* list = TableReader::ReadList(*doc, "data", kKinds, why);
    if (!list) {
        engine::log::error(std::string(what) + ": " + why);
        return false;
    }
    SpriteGiftSO t;
    bool seen[kKinds] = {};
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        SpriteGift s;
        if (!e.is_object()) why = "entry is not an object";
        if (!e.is_object() || !TableReader::ReadResType(e, "type", s.type, why) ||
            !TableReader::ReadText(e, "icon", false, s.icon, why)) {
            engine::log::error(std::string(what) + ": icon " + std::to_string(i) + ": " + why);
            return false;
        }
        // The value can index seen directly because ReadResType accepts only the six named kinds,
        // 0 to 5.
        const auto k = static_cast<size_t>(s.type);
        if (seen[k]) {
            engine::log::error(std::string(what) + ": icon " + std::to_string(i) + ": a second icon for " +
                               TableReader::ResTypeName(s.type));
            return false;
        }
        seen[k] = true;
        t.data.push_back(std::move(s));
    }
    // Catches short lists: five distinct entries pass the loop above, and the kind whose flag is
    // still false is named here.
    for (size_t k = 0; k < kKinds; ++k) {
        if (!seen[k]) {
            engine::log::error(std::string(what) + ": no icon for " +
                               TableReader::ResTypeName(static_cast<RES_type>(k)));
            return false;
        }
    }
    out = std::move(t);
    return true;
}

SpriteGiftSO SpriteGiftSO::Load(std::string_view path) {
    std::optional<std::string> text = engine::AssetStore::load_text(path);
    SpriteGiftSO t;
    if (text && Parse(*text, "resource icons (" + std::string(path) + ")", t)) return t;
    engine::log::error("resource icons: cannot use asset \"" + std::string(path) +
                       "\"; using the built-in table");
    return Defaults();
}

const SpriteGift* SpriteGiftSO::Find(RES_type type) const {
    for (const SpriteGift& s : data) {
        if (s.type == type) return &s;
    }
    return nullptr;
}

}  // namespace Quelvane

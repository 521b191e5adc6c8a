/*
 * Builds the JSON view of one country's product list from the loaded catalogue. It only reads the
 * products and leaves them unchanged.
 */
#include "sdk/purchase/CatalogueJson.h"

#include "sdk/purchase/InappHelper.h"

namespace zephra::sdk {

namespace {

const char* typeName(int type) {
    switch (type) {
        case PkgObject::kConsumable:
            return "consumable";
        case PkgObject::kNonConsumable:
            return "non_consumable";
        case PkgObject::kSubscription:
            return "subscription";
    }
    return "unknown";
}

// Starts as an object, so an empty map is written as {}.
engine::OrderedJson amounts(const std::map<std::string, int>& m) {
    engine::OrderedJson out = engine::OrderedJson::object();
    for (const auto& [k, v] : m) out[k] = v;
    return out;
}

}  // namespace

engine::OrderedJson CatalogueJson(const std::map<std::string, InappCountryOb>& all, std::string_view code) {
    // The code is mapped first ("vi" looks up "vn") and falls back to the "default" list, so
    // "asked" and "country" can differ.
    InappCountryOb chosen = InappHelper::ChooseCountry(all, code);
    engine::OrderedJson out;
    out["asked"] = std::string(code);
    out["country"] = chosen.countryCode;
    engine::OrderedJson list = engine::OrderedJson::array();
    // Walks inOrder because the two maps are sorted by key and would lose the catalogue's order.
    for (const auto& p : chosen.inOrder) {
        engine::OrderedJson e;
        e["id"] = p->id;
        e["sku"] = p->sku;
        e["type"] = typeName(p->typeInapp);
        e["period"] = p->periodSub;
        e["price"] = p->price;
        engine::OrderedJson grants;
        grants["money"] = amounts(p->rcv.getMoneys());
        grants["items"] = amounts(p->rcv.getItems());
        engine::OrderedJson equipment = engine::OrderedJson::object();
        for (const auto& [k, v] : p->rcv.getEquipments()) equipment[k] = v.listValue;
        grants["equipments"] = equipment;
        grants["removeads"] = p->rcv.removeads;
        grants["vipPoint"] = p->rcv.vipPoint;
        // HandleSub announces a subscription's reward once per day, so its amounts are marked as
        // daily; other kinds carry no "per".
        if (p->typeInapp == PkgObject::kSubscription) grants["per"] = "day";
        e["grants"] = grants;
        list.push_back(std::move(e));
    }
    out["products"] = std::move(list);
    return out;
}

}  // namespace zephra::sdk

#pragma once
// The product list a country gets, as JSON for people and scripts: the code asked for, the list
// chosen, and per product its id, store id, kind, period, price and grants.

#include <map>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "sdk/purchase/InappCountryOb.h"

namespace zephra::sdk {

// {"asked": code, "country": chosen list, "products": [{id, sku, type, period, price, grants}]}.
engine::OrderedJson CatalogueJson(const std::map<std::string, InappCountryOb>& all, std::string_view code);

}  // namespace zephra::sdk

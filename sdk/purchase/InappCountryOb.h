#pragma once
// The products of one country, by catalogue id and by store product identifier (the same objects
// in both tables), and in the order the catalogue lists them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/purchase/PkgObject.h"

namespace zephra::sdk {

struct InappCountryOb {
    InappCountryOb() = default;
    // An empty list for `code`.
    explicit InappCountryOb(std::string code) : countryCode(std::move(code)) {}

    // Lower-case country code or "default".
    std::string countryCode;
    // Catalogue id -> product.
    std::map<std::string, std::shared_ptr<PkgObject>> listWithId;
    // Store product identifier -> product.
    std::map<std::string, std::shared_ptr<PkgObject>> listWithSku;
    // Every product in catalogue order ("sub", "consum", "non_consum" as the document has them).
    std::vector<std::shared_ptr<PkgObject>> inOrder;

    // The product with catalogue id `id`, null when none.
    PkgObject* byId(const std::string& id) const {
        auto it = listWithId.find(id);
        return it == listWithId.end() ? nullptr : it->second.get();
    }
    // The product with store identifier `sku`, null when none.
    PkgObject* bySku(const std::string& sku) const {
        auto it = listWithSku.find(sku);
        return it == listWithSku.end() ? nullptr : it->second.get();
    }
};

}  // namespace zephra::sdk

// Fuzzes the product catalogue reader: any text either loads whole or leaves the table untouched,
// and every product of a loaded table answers its grant questions.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/purchase/CatalogueJson.h"
#include "sdk/purchase/InappUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quiet_logs();
    using namespace zephra::sdk;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, InappCountryOb> all;
    all.emplace("default", InappCountryOb("default"));
    const bool loaded = InappUtil::parserDataSkus(text, all);
    if (!loaded && (all.size() != 1 || !all.count("default")))
        __builtin_trap();  // a failed load changed the table
    for (auto& [code, country] : all) {
        if (country.listWithId.size() != country.inOrder.size() ||
            country.listWithSku.size() != country.inOrder.size())
            __builtin_trap();
        for (auto& p : country.inOrder) {
            if (country.byId(p->id) != p.get() || country.bySku(p->sku) != p.get()) __builtin_trap();
            p->rcv.getMoneys();
            p->rcv.getItems();
            p->rcv.getEquipments();
            p->rcv.countAllItemRcv();
        }
    }
    (void)CatalogueJson(all, "VI").dump();
    return 0;
}

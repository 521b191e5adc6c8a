// Fuzzes the grant lists: money, items and equipment text of any shape is read without a fault,
// keeps each key at most once, and reads the same the second time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/purchase/InappRcvObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quiet_logs();
    // The input is split at the first two newlines into money, items and equipment.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (int i = 0; i < 3; ++i) {
        size_t nl = i < 2 ? text.find('\n') : std::string_view::npos;
        parts[i] = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    }
    zephra::sdk::InappRcvObject rcv;
    rcv.money = std::string(parts[0]);
    rcv.items = std::string(parts[1]);
    rcv.equipments = std::string(parts[2]);
    const auto moneys = rcv.getMoneys();
    const auto items = rcv.getItems();
    const auto equipments = rcv.getEquipments();
    for (const auto& [key, amount] : moneys) {
        if (key.empty() || rcv.getMoney(key) != amount) __builtin_trap();
    }
    for (const auto& [key, amount] : items) {
        if (key.empty() || rcv.getItem(key) != amount) __builtin_trap();
    }
    for (const auto& [key, entry] : equipments) {
        if (key.empty() || entry.listValue.empty() || rcv.getEquipment(key) != &rcv.getEquipments().at(key))
            __builtin_trap();
    }
    if (rcv.countAllItemRcv() < 0) __builtin_trap();
    if (rcv.getMoneys() != moneys || rcv.getItems() != items) __builtin_trap();
    return 0;
}

#pragma once
// Buys products from a connected store in a small scene of the purchase objects and lets local
// days pass, for scripts (quelvane-sim --test-store --buy ...): what each purchase answered, which
// subscription days were rewarded, and the balances afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "host/services/TestStore.h"

namespace zephra::sdk {

// Buys each catalogue id of `ids` in turn from `store` (over the opened preferences store), then
// moves the clock on by `days` local days, starting at `startUtcMs`. Answers
// {"purchases": [{id, status}], "rewards": [{id, day}], "resources": {...}, "removeads": n}.
engine::OrderedJson RunTestPurchases(const std::vector<std::string>& ids, int days, host::TestStore& store,
                                     int64_t startUtcMs);

}  // namespace zephra::sdk

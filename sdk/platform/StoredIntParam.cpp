/*
 * Forwards each read and write straight to the preferences store and keeps no copy of the value.
 */
#include "sdk/platform/StoredIntParam.h"

#include <limits>

#include "engine/prefs/Prefs.h"

namespace zephra::sdk {

StoredIntParam::operator int32_t() const {
    return engine::prefs().GetInt(key_, 0);
}

StoredIntParam& StoredIntParam::operator=(int32_t value) {
    engine::prefs().SetInt(key_, value);
    return *this;
}

StoredIntParam& StoredIntParam::operator+=(int32_t delta) {
    // The sum is taken in 64 bits and then clamped: 2147483647 plus 1 stays 2147483647 instead of
    // overflowing.
    const int64_t sum = int64_t{engine::prefs().GetInt(key_, 0)} + delta;
    const int64_t lo = std::numeric_limits<int32_t>::min();
    const int64_t hi = std::numeric_limits<int32_t>::max();
    engine::prefs().SetInt(key_, static_cast<int32_t>(sum < lo ? lo : (sum > hi ? hi : sum)));
    return *this;
}

}  // namespace zephra::sdk

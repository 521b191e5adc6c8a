#pragma once
// An int kept under one preferences key, read and written at once, usable like an int.

#include <cstdint>

namespace zephra::sdk {

// An int kept under one preferences key.
class StoredIntParam {
public:
    explicit constexpr StoredIntParam(const char* key) : key_(key) {}
    // The stored value (0 when never set).
    operator int32_t() const;
    // Stores `value`.
    StoredIntParam& operator=(int32_t value);
    // Adds `delta` to the stored value.
    StoredIntParam& operator+=(int32_t delta);
    // The preferences key.
    const char* key() const { return key_; }

private:
    const char* key_;
};

}  // namespace zephra::sdk

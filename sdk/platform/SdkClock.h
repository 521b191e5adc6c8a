#pragma once
// The SDK's clock: UTC milliseconds since 1970-01-01. It is the running scene's clock (injectable,
// so tests move it), reached through the main-thread dispatcher; the machine's clock without one.

#include <cstdint>

namespace zephra::sdk {

// Current UTC time in whole milliseconds since 1970-01-01 00:00 UTC.
int64_t SdkNowUtcMs();

}  // namespace zephra::sdk

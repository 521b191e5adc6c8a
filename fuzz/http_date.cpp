// Date headers as a server may send them: only the exact form is read, and what is read writes
// back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "sdk/platform/HttpDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ms = Myapi::ParseHttpDate(text);
    if (!ms) return 0;
    if (*ms % 1000 != 0) __builtin_trap();
    const std::time_t t = static_cast<std::time_t>(*ms / 1000);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) __builtin_trap();
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                  kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    if (text != buf) __builtin_trap();
    return 0;
}

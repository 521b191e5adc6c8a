#pragma once
// The HTTP date form "ddd, dd MMM yyyy HH:mm:ss GMT" ("Thu, 24 Dec 2026 21:05:09 GMT"), read strictly.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Myapi {

// UTC milliseconds since 1970-01-01 of an HTTP date, or none unless the text is exactly that form
// with English day and month names, a real calendar date, the matching day of the week, hours
// 00-23, minutes and seconds 00-59 and the zone "GMT".
std::optional<int64_t> ParseHttpDate(std::string_view text);

}  // namespace Myapi

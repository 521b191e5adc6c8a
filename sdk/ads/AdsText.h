#pragma once
// Small text helpers of the ad configuration readers.

#include <optional>
#include <string_view>
#include <vector>

namespace zephra::sdk::adstext {

// A decimal 32-bit integer (surrounding blanks and a sign allowed), or none.
std::optional<int> parseInt(std::string_view text);
// Splits at `sep`; empty parts are dropped unless `keepEmpty`.
std::vector<std::string_view> split(std::string_view text, char sep, bool keepEmpty);

}  // namespace zephra::sdk::adstext

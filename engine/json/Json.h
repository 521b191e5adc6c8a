#pragma once
// JSON for the engine and the game: nlohmann's json, plus a parse that never throws.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Parses `text`; on a syntax error logs "<what>: bad JSON (<reason>)" and answers nothing.
std::optional<Json> parse_json(std::string_view text, std::string_view what);
std::optional<OrderedJson> parse_ordered_json(std::string_view text, std::string_view what);

}  // namespace engine

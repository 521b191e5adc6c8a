/*
 * Both public parsers share one template, which parses without exceptions and turns a discarded
 * result into a logged warning and an empty optional.
 */
#include "engine/json/Json.h"

#include <string>

#include "engine/log/Log.h"

namespace engine {

namespace {
template <class J>
std::optional<J> parse_as(std::string_view text, std::string_view what) {
    J j = J::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // Valid text holding just null is not discarded: it returns a filled optional with a JSON
    // null, distinct from a failure.
    if (j.is_discarded()) {
        // Run the throwing parser once more only to get the reason text.
        std::string reason = "syntax error";
        try {
            J ignored = J::parse(text.begin(), text.end());
            (void)ignored;
        } catch (const std::exception& e) {
            reason = e.what();
        }
        log::warning(std::string(what) + ": bad JSON (" + reason + ")");
        return std::nullopt;
    }
    return j;
}
}  // namespace

std::optional<Json> parse_json(std::string_view text, std::string_view what) {
    return parse_as<Json>(text, what);
}
std::optional<OrderedJson> parse_ordered_json(std::string_view text, std::string_view what) {
    return parse_as<OrderedJson>(text, what);
}

}  // namespace engine

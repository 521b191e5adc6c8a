/*
 * Answers questions about a received response: the body copied out as text, and headers found by a
 * linear scan that ignores ASCII case.
 */
#include "engine/web/WebResponse.h"

#include <algorithm>

namespace engine {

namespace {
bool same_name(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // Sizes must match first, because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}
}  // namespace

std::string WebResponse::text() const {
    return std::string(body.begin(), body.end());
}

std::string WebResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (same_name(key, name)) return value;
    }
    // A header sent with an empty value looks the same; has_header tells them apart.
    return {};
}

bool WebResponse::has_header(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return same_name(h.first, name); });
}

}  // namespace engine

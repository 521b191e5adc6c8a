/*
 * Turns ad configuration text into numbers and pieces, reporting bad numbers as an empty result:
 * split cuts a string at a separator and parseInt reads one piece. The pieces are views into the
 * input, so the caller's text must outlive them.
 */
#include "sdk/ads/AdsText.h"

#include <cstdint>

namespace zephra::sdk::adstext {

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

std::optional<int> parseInt(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Ten digits at most keep the sum well inside 64 bits. 2147483648 passes here and is refused
    // by the range check below, unless a minus sign stood before it.
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::vector<std::string_view> split(std::string_view text, char sep, bool keepEmpty) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        const std::string_view part =
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (keepEmpty || !part.empty()) parts.push_back(part);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace zephra::sdk::adstext

/*
 * Converts an entry to and from one line of prefixed parts. toString writes them in a fixed order,
 * while fromString splits at the commas and matches prefixes. Values are written unescaped, so
 * they must be free of commas to be read back.
 */
#include "sdk/platform/MoreGameOb.h"

#include <charconv>
#include <vector>

namespace zephra::sdk {

std::string MoreGameOb::toString() const {
    std::string s = "name:" + gameName + ",icon:" + icon + ",gid:" + gameId +
                    ",play:" + std::to_string(playOnClient) + ",stic:" + std::to_string(isStatic) +
                    ",ads:" + playAbleAds;
    // Without a store link the text has six parts, which still passes the minimum of five in
    // fromString.
    if (!linkStore.empty()) s += ",link:" + linkStore;
    return s;
}

bool MoreGameOb::fromString(std::string_view text) {
    if (text.size() <= 10) return false;
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(',', start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    if (parts.size() <= 4) return false;
    // Sets the field when the whole piece is a number: "12" gives 12, while "12x" or an empty
    // piece leaves the field as it was.
    auto number = [](std::string_view s, int& out) {
        int v = 0;
        const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && p == s.data() + s.size()) out = v;
    };
    // Parts with an unknown prefix are ignored, and a field without a part keeps its earlier
    // value.
    for (std::string_view p : parts) {
        auto take = [&](std::string_view prefix, std::string_view& rest) {
            if (p.substr(0, prefix.size()) != prefix) return false;
            rest = p.substr(prefix.size());
            return true;
        };
        std::string_view v;
        if (take("name:", v))
            gameName = v;
        else if (take("icon:", v))
            icon = v;
        else if (take("gid:", v))
            gameId = v;
        else if (take("play:", v))
            number(v, playOnClient);
        else if (take("stic:", v))
            number(v, isStatic);
        else if (take("ads:", v))
            playAbleAds = v;
        else if (take("link:", v))
            linkStore = v;
    }
    return true;
}

}  // namespace zephra::sdk

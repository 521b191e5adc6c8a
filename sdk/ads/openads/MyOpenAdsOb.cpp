/*
 * Turns a campaign into one comma-separated line and back. ToString writes six parts in all cases
 * and adds the optional ones after them; fromString splits at the commas and recognises each part
 * by its prefix. No value is escaped, so a comma in a link would cut it, and the position is the
 * one value put together again.
 */
#include "sdk/ads/openads/MyOpenAdsOb.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "sdk/platform/RemoteConfigReaders.h"

namespace zephra::sdk {

namespace {

std::vector<std::string_view> splitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        // Empty pieces are kept: "a,,b" gives three parts, and an empty text gives one. The views
        // point into text, which must outlive them.
        const size_t comma = text.find(',', start);
        parts.push_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

bool parseFloat(std::string_view text, float& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars takes no leading plus but does accept "inf" and "nan", hence this step and the
    // isfinite test; the end check refuses "1.5x".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

std::string MyOpenAdsOb::ToString() const {
    // linkAds is written even when empty, because fromString takes the first "link:" part as
    // linkAds and the second as linkStore.
    std::string s = "id:" + std::to_string(idOb) + ",sta:" + std::to_string(status) +
                    ",cou:" + std::to_string(countShow) + ",play:" + std::to_string(playOnClient) +
                    ",stic:" + std::to_string(isStatic) + ",link:" + linkAds;
    if (!btNo.empty()) s += ",btn:" + btNo;
    if (!posBtNo.empty()) s += ",pno:" + posBtNo;
    if (!linkStore.empty()) s += ",link:" + linkStore;
    return s;
}

bool MyOpenAdsOb::fromString(std::string_view text) {
    if (text.size() < 11) return false;
    const std::vector<std::string_view> parts = splitCommas(text);
    if (parts.size() < 6) return false;
    // Work happens on a copy that replaces the object only at the end, so a bad number changes
    // nothing; fields whose prefix is absent keep their current values.
    MyOpenAdsOb read = *this;
    bool seenLink = false;
    // The button position holds commas of its own: the bare parts after "pno:" continue it.
    bool inPosition = false;
    for (std::string_view part : parts) {
        auto take = [&part](std::string_view prefix) {
            if (!part.starts_with(prefix)) return false;
            part.remove_prefix(prefix.size());
            return true;
        };
        int* number = nullptr;
        const bool wasInPosition = inPosition;
        inPosition = false;
        if (take("id:")) {
            number = &read.idOb;
        } else if (take("sta:")) {
            number = &read.status;
        } else if (take("cou:")) {
            number = &read.countShow;
        } else if (take("play:")) {
            number = &read.playOnClient;
        } else if (take("stic:")) {
            number = &read.isStatic;
        } else if (take("link:")) {
            // The second link part is the store link that ToString writes last.
            (seenLink ? read.linkStore : read.linkAds) = std::string(part);
            seenLink = true;
        } else if (take("btn:")) {
            read.btNo = std::string(part);
        } else if (take("pno:")) {
            read.posBtNo = std::string(part);
            inPosition = true;
        } else if (wasInPosition && part.find(':') == std::string_view::npos) {
            // For "pno:0.5,0.5,96,40" the pieces "0.5", "96" and "40" arrive bare and are appended
            // with their commas.
            read.posBtNo += ',';
            read.posBtNo += part;
            inPosition = true;
        }
        if (number && !RemoteConfigReaders::parseInt(part, *number)) return false;
    }
    *this = std::move(read);
    return true;
}

std::optional<std::array<float, 4>> MyOpenAdsOb::getPosBtNo() const {
    // The shortest valid text, "0,0,0,0", has 7 characters.
    if (posBtNo.size() < 7) return std::nullopt;
    const std::vector<std::string_view> parts = splitCommas(posBtNo);
    if (parts.size() != 4) return std::nullopt;
    std::array<float, 4> out{};
    for (size_t i = 0; i < 4; ++i) {
        if (!parseFloat(parts[i], out[i])) return std::nullopt;
    }
    return out;
}

}  // namespace zephra::sdk

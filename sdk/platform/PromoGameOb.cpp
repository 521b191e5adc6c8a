/*
 * Splits a game's comma-separated picture list into URLs that can be read by position.
 */
#include "sdk/platform/PromoGameOb.h"

namespace zephra::sdk {

void PromoGameOb::setImg(const std::string& imgs) {
    icons = imgs;
    listImgs.clear();
    // Without this return the loop would store one empty URL for an empty list.
    if (imgs.empty()) return;
    size_t start = 0;
    while (true) {
        const size_t at = imgs.find(',', start);
        // Empty pieces are kept, so "a,,b" gives three entries.
        listImgs.push_back(imgs.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
}

std::string PromoGameOb::getImg(int idx) const {
    return idx >= 0 && static_cast<size_t>(idx) < listImgs.size() ? listImgs[static_cast<size_t>(idx)]
                                                                  : std::string();
}

}  // namespace zephra::sdk

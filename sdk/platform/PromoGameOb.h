#pragma once
// One promoted game of the maker's: its store identity, its pictures and, once loaded, their sprites.

#include <string>
#include <vector>

#include "sdk/platform/Sprite.h"

namespace zephra::sdk {

class PromoGameOb {
public:
    // Display name.
    std::string name;
    // Store package id; identifies the entry.
    std::string pkg;
    // Store app id.
    std::string appid;
    // The picture URLs, comma-separated.
    std::string icons;
    // A direct link, used instead of the store page when it has at least 11 characters.
    std::string link;
    // Description.
    std::string des;
    // `icons` split at each comma, in order.
    std::vector<std::string> listImgs;
    // The pictures loaded so far, by position in listImgs.
    std::vector<SpritePtr> ListTT;

    // Sets `icons` and rebuilds `listImgs`.
    void setImg(const std::string& imgs);
    // The URL at `idx`, or "" past the end.
    std::string getImg(int idx) const;
    // The comma-separated URLs.
    const std::string& getImgs() const { return icons; }
};

}  // namespace zephra::sdk

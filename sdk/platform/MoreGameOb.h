#pragma once
// One entry of the list of more games, stored as text: "name:..,icon:..,gid:..,play:N,stic:N,ads:.."
// and ",link:.." when there is a store link.

#include <string>
#include <string_view>

namespace zephra::sdk {

class MoreGameOb {
public:
    std::string gameName;
    std::string icon;
    std::string gameId;
    int playOnClient = 0;
    int isStatic = 0;
    std::string playAbleAds;
    std::string linkStore;

    // The stored text form.
    std::string toString() const;
    // Reads the text form, every part by its prefix in any order; false for text of 10 characters
    // or fewer or with 4 parts or fewer (the entry is then unchanged).
    bool fromString(std::string_view text);
};

}  // namespace zephra::sdk

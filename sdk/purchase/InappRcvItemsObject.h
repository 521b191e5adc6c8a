#pragma once
// One equipment entry of a grant: the int values listed after its key ("bow:1#2#3" -> 1, 2, 3).

#include <vector>

namespace zephra::sdk {

struct InappRcvItemsObject {
    // The values in the order they were written.
    std::vector<int> listValue;

    bool operator==(const InappRcvItemsObject&) const = default;
};

}  // namespace zephra::sdk

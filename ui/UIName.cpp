/*
 * Maps a screen identifier to a string literal, so the returned pointer stays valid for the whole
 * run and must not be freed.
 */
#include "ui/UIName.h"

namespace Quelvane {

const char* UINameText(UIName name) {
    switch (name) {
        case UIName::MAIN:
            return "MAIN";
        case UIName::GAMEPLAY:
            return "GAMEPLAY";
        case UIName::WIN:
            return "WIN";
        case UIName::LOSE:
            return "LOSE";
        case UIName::SETTING:
            return "SETTING";
        case UIName::SHOP:
            return "SHOP";
        case UIName::REMOVEADS:
            return "REMOVEADS";
        case UIName::BOTTOM:
            return "BOTTOM";
        case UIName::TECH:
            return "TECH";
        case UIName::UPGRADES:
            return "UPGRADES";
        case UIName::GIFTPOPUP:
            return "GIFTPOPUP";
        case UIName::OPENCHEST:
            return "OPENCHEST";
        case UIName::SKILLS:
            return "SKILLS";
    }
    // The switch has no default, so a compiler with switch warnings on can point out an enumerator
    // added without a case here.
    return "?";
}

}  // namespace Quelvane

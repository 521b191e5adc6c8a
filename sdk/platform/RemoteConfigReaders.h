#pragma once
// Readers of the remote configuration's values, each copying what it reads into the preferences
// store. Every reader takes the value of a key as text ("" when the document lacks it) and treats
// it as outside input: a value that cannot be decoded as expected leaves the stored one in place.

#include <functional>
#include <string>
#include <string_view>

namespace zephra::sdk {

class RemoteConfigReaders {
public:
    // The text of a remote key ("" when missing).
    using Getter = std::function<std::string(std::string_view key)>;

    // The general keys; each is read on its own, so one bad value keeps only its own stored value.
    // Answers how many keys were stored.
    static int readGeneralKeys(const Getter& get);
    // The update announcement ("cf_game_update_android"): checked whole before any member is
    // stored. False when it was empty or bad (nothing stored).
    static bool readUpdateAnnouncement(std::string_view text);
    // The advertising keys and the revenue settings; false when a key was bad (only this reader stops).
    static bool readAdvertisingKeys(const Getter& get);
    // The promotion list ("cf_game_promo_android"; the more-games list is not read in this build);
    // false when nothing was applied.
    static bool readPromotionLists(const Getter& get);
    // The maker's own opening ads; false when nothing was applied.
    static bool readOwnOpenAds(const Getter& get);

    // A whole decimal int32 ("-12", "+3", "7"; no spaces, no fraction).
    static bool parseInt(std::string_view text, int& out);
};

}  // namespace zephra::sdk

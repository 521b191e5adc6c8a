#pragma once
// One in-house open-ad campaign: its id, whether it is on and closable, how many shows it has, the
// picture or media file and the optional button picture. Kept in the preferences store in a short
// "key:value" text form that fromString reads back.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zephra::sdk {

class MyOpenAdsOb {
public:
    // Campaign id; a campaign is taken only when its id is larger than the stored one.
    int idOb = 0;
    // 1: the popup can be closed (close button after 3 s); 0 or below: campaign off.
    int status = 0;
    // How many times the campaign may be shown.
    int countShow = 0;
    // Kept and stored; nothing reads it.
    int playOnClient = 0;
    // 1: image popup; otherwise a media file for the Android side.
    int isStatic = 0;
    // URL of the picture or media file (used only when longer than 10 characters).
    std::string linkAds;
    // URL of a button picture (downloaded when at least 11 characters long).
    std::string btNo;
    // Position of that button: four comma-separated floats.
    std::string posBtNo;
    // The link a click on the popup opens.
    std::string linkStore;

    // The stored text form: "id:..,sta:..,cou:..,play:..,stic:..,link:.." then the optional parts.
    std::string ToString() const;
    // Reads the stored text form; false (fields unchanged) when it is too short, has fewer than six
    // parts or a number part is not a whole number.
    bool fromString(std::string_view text);
    // The button position as four floats; none unless posBtNo is four comma-separated floats.
    std::optional<std::array<float, 4>> getPosBtNo() const;
    // The campaign has a usable picture or media link (longer than 10 characters).
    bool hasLink() const { return linkAds.size() > 10; }
};

}  // namespace zephra::sdk

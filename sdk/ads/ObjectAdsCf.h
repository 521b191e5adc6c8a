#pragma once
// The ad configuration of one country: app-open settings, the waterfall lists of every ad kind,
// and the pacing rules of interstitial and rewarded ads. Mirrored in the preferences store.

#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/IntervalLevelShowfull.h"

namespace zephra::sdk {

class ObjectAdsCf {
public:
    // Default step texts of each kind.
    static constexpr std::string_view kDefaultStepBN = "cir:6#re:0";
    static constexpr std::string_view kDefaultStepFull = "cir:6#re:0,10";
    static constexpr std::string_view kDefaultStepGift = "cir:6#re:0";

    std::string countrycode;
    int OpenAdShowtype = 4;
    int OpenAdShowat = 0;
    int OpenAdIsShowFirstOpen = 0;
    int OpenAdDelTimeOpen = 0;  // s
    int OpenadLvshow = 0;
    int OpenAdTimeWaitShowFirst = 0;  // s
    int cfLvStaticAds = 0;
    int isChangeBNStatic = 0;
    int verShowBanner = 0;
    std::string stepShowBanner;
    std::string stepFloorECPMBanner;
    std::vector<int> bnStepShowCircle;
    std::vector<int> bnStepShowRe;
    std::vector<int> nativeStepShow;
    int fullTotalOfday = 0;
    int fullLevelStart = 0;
    int fullTimeStart = 0;  // ms
    int fullDeltatime = 0;  // ms
    int fullShowPlaying = 0;
    int fullLoadAdsMobStatic = 0;
    int fullDefaultNumover = 2;
    std::string stepShowFull;
    std::string intervalnumoverfull;
    std::string stepFloorECPMFull;
    std::string stepFloorECPMGift;
    std::string excluseFullrunning;
    std::vector<IntervalLevelShowfull> listIntervalShow;
    std::vector<int> fullStepShowCircle;
    std::vector<int> fullStepShowRe;
    std::vector<int> fullExcluseShowRunning;
    int isLoadMaxLow = 0;
    int giftTotalOfday = 0;
    int giftDeltatime = 0;  // ms
    std::string stepShowGift;
    int stateShowAppLlovin = 0;
    int levelShowAppLovin = 0;
    int tryloadApplovin = 0;
    int loadOtherWhenLoadedApplovinButNotReady = 0;
    std::vector<int> giftStepShowCircle;
    std::vector<int> giftStepShowRe;
    int typeLoadStart = 1;

    // A new record for a country code; filled at once from the store or another record.
    explicit ObjectAdsCf(std::string code) : countrycode(std::move(code)) {}

    // Fills the record from the store.
    void loadFromPlayerPrefs();
    // Fills the record from another (nothing when it is null).
    void coppyFromOther(const ObjectAdsCf* other);
    // Writes the record to the store.
    void saveAllConfig() const;
    void saveBNConfig() const;
    void saveFullConfig() const;
    void saveGiftConfig() const;

    // Step texts "cir:a,b#re:c,d". An empty text changes nothing; a part that is missing keeps
    // its list; with `useDefault` both lists empty afterwards parse the kind's default. Answers
    // false, lists untouched, when an item is not a decimal integer.
    bool parSerStepBN(std::string_view text, bool useDefault);
    bool parSerStepFull(std::string_view text, bool useDefault);
    bool parSerStepGift(std::string_view text, bool useDefault);
    // The native id list "0,10" (items that are not integers are skipped).
    void parSerStepNative(std::string_view text);
    // The exclusion id list (items that are not integers are skipped).
    void parSerExcluseFull(std::string_view text);
    // The level bands "s,e,n;s,e,n" (bad bands are skipped).
    void parserIntervalnumoverfull(std::string_view text);
    // The level bands as text.
    std::string listIntervaltoString() const;
    // Whether banners come from network 0 alone (little memory and the switch on).
    bool changeTypeBanner() const;

    // Parses one step text into two lists (all or nothing); false on a bad item.
    static bool parseStep(std::string_view text, std::vector<int>& circle, std::vector<int>& re);
    // Parses an id list, skipping items that are not integers.
    static void parseIdList(std::string_view text, std::vector<int>& out);
};

}  // namespace zephra::sdk

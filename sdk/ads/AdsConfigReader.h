#pragma once
// Reader of the three remote advertising keys: the per-country configuration
// ("ads_region_android"), the ad-unit ids of the adapters ("admob_defaultid_android") and the
// per-country price floors ("admob_floor_cpm_android"). A key that is bad stops only this reader:
// the orchestrator keeps its configuration and its stored values.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/ads/ObjectAdsCf.h"

namespace zephra::sdk {

class AdsBase;

// The configuration of every country code.
using AdsConfigMap = std::map<std::string, std::shared_ptr<ObjectAdsCf>>;

class AdsConfigReader {
public:
    // Parses "ads_region_android" into `out` (emptied first). False, with a log line, on the
    // first fault (a country value that is not an object, a field of the wrong type, a bad step
    // item, a code listed twice); `out` then holds what was read before it.
    static bool parseRegions(std::string_view text, AdsConfigMap& out);
    // Applies "admob_floor_cpm_android" to `map` (adding missing codes); false on a fault.
    static bool parseFloors(std::string_view text, AdsConfigMap& map);
    // Reads "admob_defaultid_android" and, only when the whole object is sound, gives the ids to
    // the adapters `adapterOf(0|3|6)` answers (null: skipped). False on a fault.
    static bool applyDefaultIds(std::string_view text, const std::function<AdsBase*(int)>& adapterOf);

    // The whole reader over the orchestrator: empty texts are skipped; when at least one key was
    // read and none was bad, the new map is swapped in and AdsHelper::configWithRegion() runs.
    // Answers false when a key was bad (nothing changed) or no orchestrator exists.
    static bool readRemote(std::string_view regionText, std::string_view defaultIdText,
                           std::string_view floorText);
    // The same from one JSON document {"ads_region_android": ..., ...}; each value may be the
    // JSON text itself or the object it encodes. False on a bad document.
    static bool readDocument(std::string_view json);
};

}  // namespace zephra::sdk

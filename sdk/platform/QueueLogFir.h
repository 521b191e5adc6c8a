#pragma once
// One analytics event kept for later: its name and parameters.

#include <map>
#include <optional>
#include <string>

#include "host/services/AnalyticsService.h"

namespace zephra::sdk {

// Event parameters: name -> integer, number or text.
using FirParams = std::map<std::string, host::services::ParamValue>;

// One event logged before the services were ready.
struct QueueLogFir {
    std::string name;
    std::optional<FirParams> param;
};

}  // namespace zephra::sdk

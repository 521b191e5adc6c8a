#pragma once
// The second attribution hook. This build is connected to no attribution service: every operation
// does nothing.

#include <map>
#include <string>

#include "engine/core/Component.h"

namespace zephra::sdk {

class AppsFlyerHelperScript final : public engine::Component {
public:
    // Attribution answers of the service (none arrive in this build).
    void onConversionDataSuccess(const std::string& /*conversionData*/) {}
    void onConversionDataFail(const std::string& /*error*/) {}
    void onAppOpenAttribution(const std::string& /*attributionData*/) {}
    void onAppOpenAttributionFailure(const std::string& /*error*/) {}
    // Reports a purchase or an event: nothing is sent.
    static void logPurchase(const std::string& /*productId*/, const std::string& /*currency*/,
                            double /*price*/) {}
    static void logEvent(const std::string& /*name*/, const std::map<std::string, std::string>& /*values*/) {}
    bool wants_update() const override { return false; }
};

}  // namespace zephra::sdk

#pragma once
// The analytics bridge. No analytics service is connected in this build: each event is written
// to the log and kept in a list that the simulator and the tests read.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace zephra::sdk {

class FIRhelper final : public engine::Component {
public:
    // The live bridge; set when created, cleared when destroyed.
    static FIRhelper* Instance;

    void Awake() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // Logs an analytics event with that name and no parameters.
    static void logEvent(const std::string& name);

    // Events logged while this bridge was alive, oldest first.
    const std::vector<std::string>& events() const { return events_; }

private:
    std::vector<std::string> events_;
};

}  // namespace zephra::sdk

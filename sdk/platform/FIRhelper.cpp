#include "sdk/platform/FIRhelper.h"

#include "engine/log/Log.h"

namespace zephra::sdk {

FIRhelper* FIRhelper::Instance = nullptr;

void FIRhelper::Awake() {
    if (!Instance) Instance = this;
}

void FIRhelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void FIRhelper::logEvent(const std::string& name) {
    engine::log::info("quillo: analytics event " + name);
    if (Instance) Instance->events_.push_back(name);
}

}  // namespace zephra::sdk

/*
 * Keeps one component as the shared helper and a process-wide record of attribution calls.
 * LogEvent writes that record without needing an instance; only eventOf reads a helper's own list.
 */
#include "sdk/platform/AdjustHelper.h"

namespace zephra::sdk {

namespace {
// The record keeps the latest calls only, so a long session cannot grow it without end.
constexpr size_t kMaxRecorded = 512;

std::vector<AdjustHelper::RecordedEvent>& recorded() {
    static std::vector<AdjustHelper::RecordedEvent> events;
    return events;
}
}  // namespace

AdjustHelper* AdjustHelper::Instance = nullptr;

void AdjustHelper::Awake() {
    if (!Instance) Instance = this;
}

void AdjustHelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The enum value is the index into listEvent. With the four default entries, Retention (3) finds
// the last one and ResourceEarn (6) gives null.
const MyAdjustEvent* AdjustHelper::eventOf(AdjustEventName nameEvent) const {
    const int idx = static_cast<int>(nameEvent);
    if (idx < 0 || idx >= static_cast<int>(listEvent.size())) return nullptr;
    return &listEvent[static_cast<size_t>(idx)];
}

void AdjustHelper::LogEvent(int nameEvent, const std::map<std::string, std::string>& dicparam) {
    auto& events = recorded();
    // A full record drops its oldest call first, so the size never passes 512.
    if (events.size() >= kMaxRecorded) events.erase(events.begin());
    events.push_back(RecordedEvent{nameEvent, dicparam});
}

const std::vector<AdjustHelper::RecordedEvent>& AdjustHelper::RecordedEvents() {
    return recorded();
}

void AdjustHelper::ClearRecordedEvents() {
    recorded().clear();
}

}  // namespace zephra::sdk

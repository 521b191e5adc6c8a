#pragma once
// The list of promotion slots: whenever it becomes active it fills its slots with the next games
// of the stored list and hides the slots it has no game for (the whole list without any).

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace zephra::sdk {

class PromoGame;

class ListOtherGame final : public engine::Component {
public:
    // Games asked for each time the list shows.
    static constexpr int kSlots = 3;

    // The slot widgets (scene).
    std::vector<PromoGame*> slots;
    // The default picture of an empty slot (scene).
    std::string spGameDef;

    // Fits each slot to its frame and gives it the default picture.
    void Awake() override;
    void OnEnable() override;
    bool wants_update() const override { return false; }
};

}  // namespace zephra::sdk

#pragma once
// Gives a pooled object a lifetime: every activation (re)starts a timer of m_TimeDisable seconds of
// game time, after which the object returns to the pool.

#include "engine/core/Component.h"

namespace Quelvane {

class DespawnObj final : public engine::Component {
public:
    // Lifetime after each activation, in seconds.
    float m_TimeDisable = 1.0f;

    // Returns the object to the pool (a no-op when it is already back).
    void DelayDisable();
    // Seconds until DelayDisable runs (negative when none is pending).
    float remaining() const { return m_Remaining; }

    // Cancels a pending return and schedules a new one m_TimeDisable s from now.
    void OnEnable() override;
    // Counts the lifetime down.
    void Update() override;
    // Cancels the pending return.
    void OnDisable() override;

private:
    float m_Remaining = -1.0f;
};

}  // namespace Quelvane

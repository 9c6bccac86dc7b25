#pragma once
// Stamina comes back one point every 1200 s up to 30, while the game runs and while it is closed.
// The refill runs on real time for the whole run, in the lobby and in a battle alike: the first one
// made lives across scene loads (every scene builder makes one), and a later one removes itself.
// What is saved ("LastTimeKey" as ISO-8601 UTC, "Stamina", "Cooldown") is written together, at the
// end of every catch-up, on every point, before a stage starts and when the app goes to the
// background, so any saved moment is a whole state to catch up from.

#include "platform/instance.h"
#include "platform/object.h"

struct StaminaState
{
    int stamina = 0;
    float cooldown = 0; // seconds to the next point

    bool operator==(const StaminaState&) const = default;
};

inline constexpr float kStaminaRecoveryCooldown = 1200.0f;

// The state after `elapsed` seconds away. Whole intervals add points and the cooldown runs down
// (what is left below zero adds one more). Points stop at the maximum, but a larger amount (earned
// or bought) is kept; a clock set back (a negative or unreadable elapsed time) counts as no time.
StaminaState CatchUpStamina(StaminaState saved, double elapsed);

class StaminaRefill : public GameObject, public SingleInstance<StaminaRefill, true>
{
public:
    // Catches up with the time the game was closed.
    StaminaRefill();
    void Update() override;

    float currentCooldown = kStaminaRecoveryCooldown;

    // Adds the time since the saved state to it, and saves the result.
    void LoadStaminaState();
    void SaveStaminaState();
};

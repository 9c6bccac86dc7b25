/*
 * Suspends the caller through the connected hook, testing it first because calling an empty
 * std::function throws.
 */
#include "core/battle_hooks.h"

Routine BattleHooks::WaitForPanels() const
{
    if (waitForPanels)
        co_await waitForPanels();
    else
        co_await NextFrame();
}

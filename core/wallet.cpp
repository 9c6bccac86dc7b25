/*
 * Reads and writes each balance directly in the preferences store and keeps no copy. The setters
 * do not call Save, so a change that must be committed at once needs that call after it, as in
 * StaminaRefill.
 */
#include "core/wallet.h"

#include "core/save_keys.h"
#include "platform/engine.h"
#include "platform/store.h"

#include <cstdio>

namespace Wallet
{
int Coins()
{
    return Prefs().GetInt(SaveKeys::Coins, 0);
}

void SetCoins(int coins)
{
    Prefs().SetInt(SaveKeys::Coins, coins);
}

void AddCoins(int amount)
{
    AddToCounter(Prefs(), SaveKeys::Coins, amount);
}

int Gems()
{
    return Prefs().GetInt(SaveKeys::Gems, 0);
}

void SetGems(int gems)
{
    Prefs().SetInt(SaveKeys::Gems, gems);
}

void AddGems(int amount)
{
    AddToCounter(Prefs(), SaveKeys::Gems, amount);
}

int Stamina()
{
    return Prefs().GetInt(SaveKeys::Stamina, MaxStamina);
}

void SetStamina(int stamina)
{
    Prefs().SetInt(SaveKeys::Stamina, stamina);
}

void AddStamina(int amount)
{
    // Not capped at MaxStamina: 30 and 5 more give 35.
    SetStamina(SaturatingAdd(Stamina(), amount));
}

// The unit is chosen before rounding, so 999,999 shows as 1000.0K. Negative values fall through to
// plain digits.
std::string AmountLabel(int value)
{
    char text[32];
    // Single precision, as the labels always rounded.
    if (value >= 1'000'000)
        std::snprintf(text, sizeof text, "%.1fM",
                      static_cast<double>(static_cast<float>(value) / 1'000'000.0f));
    else if (value >= 1000)
        std::snprintf(text, sizeof text, "%.1fK", static_cast<double>(static_cast<float>(value) / 1000.0f));
    else
        return std::to_string(value);
    return text;
}
} // namespace Wallet

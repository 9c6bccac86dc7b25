#pragma once
// The player's coins, gems and stamina: one stored integer each. Every payment of the game, in the
// lobby or in a battle, reads, adds or subtracts and writes through here; no screen keeps a balance
// of its own, so a label shows the stored value. The wallet enforces no lower bound: a spender
// tests the balance before paying. Sums saturate at the integer limits.

#include <string>

namespace Wallet
{
// A new player starts full; the refill stops here.
inline constexpr int MaxStamina = 30;

int Coins();
void SetCoins(int coins);
void AddCoins(int amount);
int Gems();
void SetGems(int gems);
void AddGems(int amount);
int Stamina();
void SetStamina(int stamina);
void AddStamina(int amount);

// A coin or gem balance as the top bar shows it: 999, 1.0K, 15.3K, 1000.0K, 1.2M.
std::string AmountLabel(int value);
} // namespace Wallet

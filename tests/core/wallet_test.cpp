// The wallet: balances as the top bar shows them, a new player's stamina, saturating sums.

#include "core/wallet.h"

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace
{
struct AmountCase
{
    int value;
    std::string label;
};

TEST(Wallet, AmountLabelsShortenThousandsAndMillions)
{
    const AmountCase cases[] = {{-5, "-5"},          {0, "0"},           {999, "999"},
                                {1000, "1.0K"},      {15300, "15.3K"},   {999'999, "1000.0K"},
                                {1'000'000, "1.0M"}, {1'234'567, "1.2M"}};
    for (const AmountCase& c : cases)
        EXPECT_EQ(Wallet::AmountLabel(c.value), c.label) << c.value;
}

TEST(Wallet, ANewPlayerStartsFullAndSumsSaturate)
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    EXPECT_EQ(Wallet::Stamina(), Wallet::MaxStamina);
    EXPECT_EQ(Wallet::Coins(), 0);
    Wallet::AddStamina(10);
    EXPECT_EQ(Wallet::Stamina(), 40) << "rewards go above the refill's maximum";
    Wallet::SetCoins(INT_MAX - 1);
    Wallet::AddCoins(1000);
    EXPECT_EQ(Wallet::Coins(), INT_MAX);
    Wallet::AddGems(-50);
    EXPECT_EQ(Wallet::Gems(), -50) << "the spender tests the balance, not the wallet";
}
} // namespace

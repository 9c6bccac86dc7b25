#pragma once
// The lobby's top bar: coins, gems and stamina as stored ("{0}/{1}" for stamina, with the
// countdown to the next point "mm:ss" while below the maximum), each opening its pack; and the pack
// panel, which gives a pack for an advertisement or sells it for 50 gems.

#include "platform/instance.h"
#include "platform/ui.h"

enum class RewardTypes
{
    Stamina = 0,
    Gem = 1,
    Coin = 2
};

inline constexpr int kPackGemPrice = 50;

// "10", "200" or "1000": what a pack holds.
int PackAmount(RewardTypes pack);
const char* PackTitle(RewardTypes pack);

class EnergyPackScript : public GameObject, public SingleInstance<EnergyPackScript>
{
public:
    // Builds the top bar's three buttons and the hidden panel.
    EnergyPackScript();
    // The labels follow the stored values.
    void Update() override;

    Panel* packPanel = nullptr;
    Text* packTitle = nullptr;
    Button* stamina = nullptr;
    Button* gem = nullptr;
    Button* coin = nullptr;
    Button* getFree = nullptr;
    Button* buyToGem = nullptr;
    Image* item1 = nullptr;
    Text* item1Value = nullptr;
    RewardTypes _rewardTypes = RewardTypes::Stamina;

    Text* coinText = nullptr;
    Text* gemText = nullptr;
    Text* staminaText = nullptr;
    Text* staminaRecoveryTime = nullptr;

    void OpenPack(RewardTypes pack);
    // The free button: the pack's advertisement; the panel closes at once.
    void CheckRewardType();
    // 50 gems for the stamina or coin pack; the panel stays open.
    void BuyToGem();
    void ClosePanel();

private:
    // The labels from the stored values, the countdown from the refill.
    void ShowBalances();

    Image* _shade = nullptr;
};

#pragma once
// The store's offer rows: the special offer of the three wallet advertisements (coins, stamina,
// gems, each paid out on the store's payout panel), and the daily offer, which has nothing on sale
// and says so until the next day.

#include "platform/ui.h"

class SpecialOffer : public Widget
{
public:
    explicit SpecialOffer(GameObject* parent);

    Button* coinAdsBtn = nullptr;
    Button* staminaAdsBtn = nullptr;
    Button* gemAdsBtn = nullptr;

    void CoinAds();
    void StaminaAds();
    // Also the gem error panel's way back: it closes that panel first.
    void GemAds();
};

class DailyOffer : public Widget
{
public:
    explicit DailyOffer(GameObject* parent);

    Text* message = nullptr;
};

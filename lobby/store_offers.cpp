/*
 * Builds the store's two offer rows and starts the wallet advertisements. SpecialOffer lays out
 * its cards from one table, and each card's button calls the member function named in its row,
 * which asks AdsManager for an advertisement of that purpose. Nothing is credited here. DailyOffer
 * is a fixed notice with no button.
 */
#include "lobby/store_offers.h"

#include "core/ads_manager.h"
#include "core/palette.h"
#include "lobby/lobby_art.h"
#include "lobby/store_menu.h"
#include "lobby/wallet_bar.h"
#include "units/goods.h"

#include <string>

namespace
{
// The step is 8 wider than a card, which leaves the gap between neighbours.
constexpr float kColumnStep = 172;
constexpr Vec2 kCardSize{164, 196};

// Without an AdsManager the press does nothing.
void ShowAds(ButtonType purpose)
{
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedAd(purpose);
}
} // namespace

SpecialOffer::SpecialOffer(GameObject* parent) : Widget("SpecialOffer")
{
    SetParent(parent);
    size = {kViewWidth, kCardSize.y};
    struct Offer
    {
        // Button is a reference to the member pointer, so assigning through the table fills
        // coinAdsBtn and its two siblings.
        const char* name;
        GoodsKind kind;
        RewardTypes pack;
        Button*& button;
        void (SpecialOffer::*ads)();
    };
    const Offer offers[] = {
        {"Coin", GoodsKind::Coin, RewardTypes::Coin, coinAdsBtn, &SpecialOffer::CoinAds},
        {"Stamina", GoodsKind::Stamina, RewardTypes::Stamina, staminaAdsBtn, &SpecialOffer::StaminaAds},
        {"Gem", GoodsKind::Gem, RewardTypes::Gem, gemAdsBtn, &SpecialOffer::GemAds},
    };
    for (int i = 0; i < 3; ++i)
    {
        const Offer& offer = offers[i];
        const std::string offerName = offer.name;
        // The offsets are -172, 0 and 172, so the middle card sits at the row's centre.
        Widget* card = MakeBox(offerName + "OfferCard", this, {(i - 1) * kColumnStep, 0}, kCardSize,
                               Color::Hex(0x1f3150), 20);
        MakeImage(offerName + "OfferPicture", card, {0, 42}, {84, 84}, GoodsPicture(offer.kind));
        MakeText(offerName + "OfferAmount", std::to_string(PackAmount(offer.pack)), card, {0, -20}, {150, 36},
                 {.pixelSize = 28, .outlineWidth = 2, .outlineColor = kPanelInk});
        // Must come before the icon and the text, which take this button as their parent.
        offer.button =
            MakeButton(offerName + "AdsButton", "", card, {0, -70}, {146, 50}, Color::Hex(0x3f7fcf));
        MakeImage(offerName + "AdsIcon", offer.button, {-38, 0}, {32, 32}, LobbyIconPicture(LobbyIcon::Play));
        MakeText(offerName + "AdsText", "Free", offer.button, {14, 0}, {80, 34},
                 {.pixelSize = 24, .outlineWidth = 2, .outlineColor = kPanelInk});
        // The member pointer is copied into the listener, because the table is gone once the
        // constructor returns.
        offer.button->onClick.AddListener([this, ads = offer.ads] { (this->*ads)(); });
    }
}

void SpecialOffer::CoinAds()
{
    ShowAds(ButtonType::Coin);
}

void SpecialOffer::StaminaAds()
{
    ShowAds(ButtonType::Stamina);
}

void SpecialOffer::GemAds()
{
    // The button can also be pressed while no store exists, so the instance is tested first.
    if (StoreMenu::Instance)
        StoreMenu::Instance->ErrorClose();
    ShowAds(ButtonType::Gem);
}

DailyOffer::DailyOffer(GameObject* parent) : Widget("DailyOffer")
{
    SetParent(parent);
    size = {506, 96};
    Widget* box = MakeBox("DailyOfferBox", this, {}, size, Color::Hex(0x1f3150), 20);
    MakeImage("DailyOfferIcon", box, {-200, 0}, {64, 64}, LobbyIconPicture(LobbyIcon::Chest))->color =
        Color::White().WithAlpha(0.45f);
    MakeText("DailyOfferSoldOut", "SOLD OUT", box, {30, 18}, {360, 34},
             {.pixelSize = 26, .color = Color::Hex(0xe0a064), .outlineWidth = 2, .outlineColor = kPanelInk});
    message = MakeText("DailyOfferText", "New offers tomorrow", box, {30, -18}, {360, 30},
                       {.pixelSize = 21, .bold = false, .color = Color::Hex(0x9fb7d0)});
}

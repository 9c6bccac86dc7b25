/*
 * Shows the stored coins, gems and stamina on the lobby's top bar and runs one pack panel shared
 * by all three. A click on a balance goes to OpenPack, which stores the chosen pack and dresses
 * the panel; the free and buy buttons later act on that stored pack, so they rely on OpenPack
 * having run first. A pack bought with gems is paid out here, while the free one is merely
 * requested from AdsManager. Balances are read from Wallet again in each Update, so code that
 * changes them need not notify the bar. The shade behind the panel is a separate object, so
 * opening and closing must switch both.
 */
#include "lobby/wallet_bar.h"

#include "core/ads_manager.h"
#include "core/palette.h"
#include "core/sound_manager.h"
#include "core/stamina_refill.h"
#include "core/wallet.h"
#include "lobby/lobby_art.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/tween.h"

#include <string>

namespace
{
// The shade sorts one below this, at 59, so it dims what lies lower while the panel stays bright
// above it.
constexpr int kPanelOrder = 60;
constexpr float kBarY = 412; // level with the settings button
constexpr Vec2 kPillSize{142, 50};
constexpr Color kPillColor = Color::Hex(0x0e1a2a, 0.92f);
constexpr Color kGemPanelButton = Color::Hex(0x2f5d8a);
constexpr Color kNumber = Color::White();

// How a pack is drawn in the one item image. Scale and offset are both rewritten at each opening,
// so nothing carries over from the pack shown before.
struct PackLook
{
    LobbyIcon icon;
    Vec2 itemScale;
    Vec2 itemAt;
};

PackLook LookOf(RewardTypes pack)
{
    switch (pack)
    {
    case RewardTypes::Stamina:
        return {LobbyIcon::Stamina, {1, 1}, {0, 40}};
    case RewardTypes::Gem:
        return {LobbyIcon::Gem, {1, 1}, {0, 40}};
    // Coin leaves the switch instead of returning, so the last return also answers for a value
    // outside the enum. PackAmount and PackTitle are built the same way.
    case RewardTypes::Coin:
        break;
    }
    // The coins lie flatter and lower, a heap rather than a stack.
    return {LobbyIcon::Coin, {1, 0.7f}, {0, 20}};
}

// A dark pill with the currency's icon overlapping its left end and a plus at its right: one
// button that opens the currency's pack.
Button* Pill(const std::string& name, float x, LobbyIcon icon, Text*& value)
{
    Button* pill = MakeButton(name, "", nullptr, {x, kBarY}, kPillSize, kPillColor);
    pill->cornerRadius = kPillSize.y / 2;
    // The centre lies at -142 / 2 + 20 = -51, so the 48-wide icon reaches from -75 to -27, four
    // units past the pill's left edge at -71.
    MakeImage(name + "Icon", pill, {-kPillSize.x / 2 + 20, 0}, {48, 48}, LobbyIconPicture(icon));
    // Set through the reference, so the caller's member points at this label; it stays empty until
    // ShowBalances fills it.
    value = MakeText(name + "Value", "", pill, {6, 0}, {72, 40},
                     {.pixelSize = 21, .color = kNumber, .outlineWidth = 2, .outlineColor = kPanelInk});
    Image* plus = MakeImage(name + "Plus", pill, {kPillSize.x / 2 - 15, 0}, {22, 22}, nullptr);
    plus->color = Color::Hex(0x5cc26f);
    MakeText(name + "PlusText", "+", plus, {0, 1}, {22, 22}, {.pixelSize = 21, .color = Color::White()});
    return pill;
}

std::string Countdown(float seconds)
{
    // A cooldown that has dipped below zero shows as zero, not as a negative time.
    return FormatDurationMinutes(std::max(0.0f, seconds));
}
} // namespace

// The panel prints this number and BuyToGem pays it, so a change here moves both together.
int PackAmount(RewardTypes pack)
{
    switch (pack)
    {
    case RewardTypes::Stamina:
        return 10;
    case RewardTypes::Gem:
        return 200;
    case RewardTypes::Coin:
        break;
    }
    return 1000;
}

const char* PackTitle(RewardTypes pack)
{
    switch (pack)
    {
    case RewardTypes::Stamina:
        return "Energy Pack";
    case RewardTypes::Gem:
        return "Gem Pack";
    case RewardTypes::Coin:
        break;
    }
    return "Coin Pack";
}

EnergyPackScript::EnergyPackScript() : GameObject("EnergyPackScript")
{
    // The pills stand 148 apart and are 142 wide, which leaves 6 units between them; the next
    // pill's icon takes 4 of those. A wider pill needs a wider step.
    stamina = Pill("StaminaPackButton", -199, LobbyIcon::Stamina, staminaText);
    coin = Pill("CoinPackButton", -51, LobbyIcon::Coin, coinText);
    gem = Pill("GemPackButton", 97, LobbyIcon::Gem, gemText);
    staminaRecoveryTime = MakeText(
        "StaminaRecoveryTime", "", nullptr, {-191, kBarY - 38}, {110, 26},
        {.pixelSize = 18, .color = Color::Hex(0xffe08a), .outlineWidth = 2, .outlineColor = kPanelInk});

    _shade = Instantiate<Image>("PackShade");
    _shade->size = {kViewWidth, kViewHeight};
    _shade->color = Color::Hex(0x050a12, 0.7f);
    // Takes the pointer, so the lobby behind cannot be clicked while a pack is open.
    _shade->raycastTarget = true;
    _shade->sortingOrder = kPanelOrder - 1;

    packPanel = Instantiate<Panel>("PackPanel");
    packPanel->size = {420, 470};
    packPanel->color = Color::Hex(0x1b2738);
    packPanel->cornerRadius = 26;
    packPanel->raycastTarget = true;
    packPanel->sortingOrder = kPanelOrder;
    packTitle = MakeText(
        "PackTitle", "", packPanel, {-10, 186}, {300, 56},
        {.pixelSize = 34, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    Button* close = MakeButton("PackCloseButton", "", packPanel, {174, 200}, {48, 48}, Color::Hex(0xb0523f));
    MakeImage("PackCloseIcon", close, {}, {28, 28}, LobbyIconPicture(LobbyIcon::Close));
    close->onClick.AddListener([this] { ClosePanel(); });
    MakeBox("PackItemWell", packPanel, {0, 20}, {300, 240}, Color::Hex(0x0e1a2a), 20);
    // No picture yet: the image is shared, and OpenPack gives it the icon, scale and place of the
    // chosen pack.
    item1 = MakeImage("PackItem", packPanel, {0, 40}, {140, 140}, nullptr);
    item1Value = MakeText("PackItemValue", "", packPanel, {0, -50}, {240, 56},
                          {.pixelSize = 40, .color = kNumber, .outlineWidth = 3, .outlineColor = kPanelInk});

    const TextStyle label{.pixelSize = 28, .outlineWidth = 2, .outlineColor = kPanelInk};
    getFree = MakeButton("FreeButton", "", packPanel, {-96, -160}, {170, 76}, Color::Hex(0x3f7fcf));
    MakeImage("FreeIcon", getFree, {-42, 0}, {36, 36}, LobbyIconPicture(LobbyIcon::Play));
    MakeText("FreeText", "Free", getFree, {18, 0}, {90, 40}, label);
    getFree->onClick.AddListener([this] { CheckRewardType(); });
    buyToGem = MakeButton("BuyButton", "", packPanel, {96, -160}, {170, 76}, Color::Hex(0x4f9a5c));
    MakeImage("BuyIcon", buyToGem, {-36, 0}, {42, 42}, LobbyIconPicture(LobbyIcon::Gem));
    MakeText("BuyText", std::to_string(kPackGemPrice), buyToGem, {18, 0}, {80, 40}, label);
    buyToGem->onClick.AddListener([this] { BuyToGem(); });

    for (auto [button, rewardType] : {std::pair{stamina, RewardTypes::Stamina},
                                      std::pair{gem, RewardTypes::Gem}, std::pair{coin, RewardTypes::Coin}})
        // A copy: clang takes no structured binding in a capture.
        button->onClick.AddListener(
            [this, pack = rewardType]
            {
                PlayLobbySound(SoundManager::popupOpen);
                OpenPack(pack);
            });
    _shade->SetActive(false);
    packPanel->SetActive(false);
    // Fills the labels at once, so they are not blank before the first Update.
    ShowBalances();
}

void EnergyPackScript::Update()
{
    // Runs before the key is checked, so a bar filled by the key shows from the next frame.
    ShowBalances();
    // The development key: a full stamina bar.
    if (GameInput().GetKeyDown('S'))
        Wallet::SetStamina(Wallet::MaxStamina);
}

void EnergyPackScript::ShowBalances()
{
    const auto show = [](Text* label, std::string text)
    {
        // This runs every frame; a label is written just when its text differs.
        if (label->text != text)
            label->text = std::move(text);
    };
    show(coinText, Wallet::AmountLabel(Wallet::Coins()));
    show(gemText, Wallet::AmountLabel(Wallet::Gems()));
    const int now = Wallet::Stamina();
    show(staminaText, std::to_string(now) + "/" + std::to_string(Wallet::MaxStamina));
    // Stamina at or above the maximum hides the countdown. So does a missing StaminaRefill, whose
    // cooldown is read below.
    const bool refilling = now < Wallet::MaxStamina && StaminaRefill::Instance;
    staminaRecoveryTime->SetActive(refilling);
    if (refilling)
        show(staminaRecoveryTime, Countdown(StaminaRefill::Instance->currentCooldown));
}

void EnergyPackScript::OpenPack(RewardTypes pack)
{
    // CheckRewardType and BuyToGem read this when their buttons are clicked.
    _rewardTypes = pack;
    const PackLook look = LookOf(pack);
    packTitle->text = PackTitle(pack);
    item1->picture = LobbyIconPicture(look.icon);
    item1->localScale = {look.itemScale.x, look.itemScale.y, 1};
    item1->localPosition = {look.itemAt.x, look.itemAt.y, 0};
    item1Value->text = std::to_string(PackAmount(pack));
    // Gems are not sold for gems.
    buyToGem->SetActive(pack != RewardTypes::Gem);
    // With the buy button hidden, the free button moves from -96 to the middle; the other packs
    // must put it back, since the same button serves all three.
    getFree->localPosition = {pack == RewardTypes::Gem ? 0.0f : -96.0f, -160, 0};
    _shade->SetActive(true);
    packPanel->SetActive(true);
    OpenPanel(*packPanel);
}

void EnergyPackScript::CheckRewardType()
{
    // Indexed by the value of RewardTypes, so the order must match that enum: Gem is 1 and picks
    // the second entry. Reordering one without the other would request the advertisement for a
    // different pack.
    static constexpr ButtonType kPurposes[] = {ButtonType::Stamina, ButtonType::Gem, ButtonType::Coin};
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedAd(kPurposes[static_cast<int>(_rewardTypes)]);
    // Closes directly, without the sound and animation of ClosePanel, and also when there is no
    // AdsManager to ask. Nothing is paid here.
    _shade->SetActive(false);
    packPanel->SetActive(false);
}

void EnergyPackScript::BuyToGem()
{
    // Refuses the gem pack even though its buy button is hidden, and any balance below the price.
    // Exactly 50 gems is enough and leaves 0.
    if (_rewardTypes == RewardTypes::Gem || Wallet::Gems() < kPackGemPrice)
        return;
    Wallet::AddGems(-kPackGemPrice);
    // Gem has already returned above, so the else branch can be nothing but stamina.
    if (_rewardTypes == RewardTypes::Coin)
        Wallet::AddCoins(PackAmount(RewardTypes::Coin));
    else
        Wallet::AddStamina(PackAmount(RewardTypes::Stamina));
    PlayLobbySound(SoundManager::reward);
}

// The leading :: picks the free function; the plain name would find this member, which takes no
// argument. The shade goes when the closing animation completes, so it keeps taking the pointer
// until then.
void EnergyPackScript::ClosePanel()
{
    PlayLobbySound(SoundManager::popupClose);
    ::ClosePanel(*packPanel).OnComplete([this] { _shade->SetActive(false); });
}

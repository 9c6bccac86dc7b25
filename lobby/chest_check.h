#pragma once
// The store's dialogs: StoreDialog, a modal panel over its own shade; ChestCheck, the dialog a chest
// button opens (the chest's name and picture, what it holds, and the button that opens it for an
// advertisement or for gems); and ChestReward, its preview of the contents with the payout tables'
// amounts.

#include "lobby/store_menu.h"
#include "platform/instance.h"
#include "platform/ui.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A modal panel of the store, centred, drawn at order over a shade that dims what lies beneath.
class StoreDialog : public Panel
{
public:
    StoreDialog(std::string panelName, Vec2 panelSize, int order);
    void OnEnable() override;
    void OnDisable() override;
    // Shows it, growing from nothing.
    void Open();
    // Shrinks it, hides it, then calls closed (if any).
    void Close(std::function<void()> closed = {});

private:
    Image* _shade = nullptr;
};

// The dialog's preview: one goods item per part of the payout that is above 0, coins first.
class ChestReward : public Widget, public SingleInstance<ChestReward>
{
public:
    ChestReward();
    void SetStart(StoreMenu::ButtonType chestType);
    void ClearChests();
    // What the preview shows: "Coin", "G", "B" or "P" with its amount.
    std::vector<std::pair<std::string, int>> Shown() const { return _shown; }

private:
    std::vector<GoodsItem*> _createdChests;
    std::vector<std::pair<std::string, int>> _shown;
};

class ChestCheck : public StoreDialog, public SingleInstance<ChestCheck>
{
public:
    struct ChestInfo
    {
        std::string Name;
        PictureRef ChestSprite;
        bool ads = true; // the button shows the advertisement's sign, else the gem
        std::string ButtonText;
        std::function<void()> Click;
    };

    explicit ChestCheck(TreasureChest& chests);

    Text* chestCheckTopText = nullptr;
    Image* chestImage = nullptr;
    Button* chestCheckBtn = nullptr;
    Text* chestCheckBtnText = nullptr;
    Image* chestCheckBtnIcon = nullptr;
    Button* chestCheckCloseBtn = nullptr;
    ChestReward* chestReward = nullptr;
    TreasureChest* treasureChest = nullptr;

    void ChestCheckClick(StoreMenu::ButtonType buttonType);
    void CloseChestCheck();
    // The chest the dialog is open for, while it shows.
    std::optional<StoreMenu::ButtonType> Shown() const;

private:
    ChestInfo InfoOf(StoreMenu::ButtonType buttonType);

    StoreMenu::ButtonType _type = StoreMenu::ButtonType::BronzeAds;
};

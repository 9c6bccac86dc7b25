/*
 * Shows what a store chest holds before the player opens it, and passes the press on to whoever
 * opens it. StoreDialog supplies the shaded modal panel with its opening and closing, ChestReward
 * the row of contents, and ChestCheck joins them into one dialog reused for every chest. A click
 * on a chest goes through InfoOf for the texts and the action, then SetStart for the contents, and
 * only then opens the panel. Chests opened by ads go to TreasureChest, those bought with gems to
 * StoreMenu.
 */
#include "lobby/chest_check.h"

#include "core/palette.h"
#include "core/sound_manager.h"
#include "lobby/lobby_art.h"
#include "lobby/store_art.h"
#include "lobby/store_chests.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/tween.h"

namespace
{
constexpr int kDialogOrder = 60;
constexpr float kPreviewWidth = 88;
constexpr float kPreviewStep = 100;
constexpr float kPreviewY = -66;
} // namespace

// The shade is a separate object rather than a child, one order below the panel (59 under the
// chest dialog's 60), so it covers what lies lower and takes the presses beside the panel.
// OnEnable and OnDisable keep it in step and need it to exist, which is why it is created first.
StoreDialog::StoreDialog(std::string panelName, Vec2 panelSize, int order) : Panel(panelName)
{
    _shade = Instantiate<Image>(panelName + "Shade");
    _shade->size = {kViewWidth, kViewHeight};
    _shade->color = Color::Hex(0x050a12, 0.75f);
    _shade->raycastTarget = true;
    _shade->sortingOrder = order - 1;
    size = panelSize;
    color = Color::Hex(0x1b2738);
    cornerRadius = 26;
    raycastTarget = true;
    modal = true;
    sortingOrder = order;
    // Hidden directly, so that the starting state does not depend on OnDisable being called from
    // within the constructor.
    _shade->SetActive(false);
    SetActive(false);
}

void StoreDialog::OnEnable()
{
    _shade->SetActive(true);
}

void StoreDialog::OnDisable()
{
    _shade->SetActive(false);
}

void StoreDialog::Open()
{
    // Activated first, which brings the shade up through OnEnable, and then animated.
    SetActive(true);
    OpenPanel(*this);
}

// The callback runs when the closing animation completes, not when this returns, so whatever it
// captures must last until then.
void StoreDialog::Close(std::function<void()> closed)
{
    ClosePanel(*this).OnComplete(std::move(closed));
}

ChestReward::ChestReward() : Widget("ChestReward")
{
    // Room for four items side by side, the most that SetStart can place.
    size = {4 * kPreviewStep, kPreviewWidth * 1.25f};
}

void ChestReward::SetStart(StoreMenu::ButtonType chestType)
{
    // Both lists are only appended to below, so the previous chest's items have to go first.
    ClearChests();
    const StoreMenu::BoxGrade kind = StoreMenu::BoxGradeOf(chestType);
    // The ad chests come first in ButtonType, one for each grade, so a value below kGrades is an
    // ad chest. Only those have an opening count to pass on; gem chests use 0.
    const bool ads = static_cast<int>(chestType) < TreasureChest::kGrades;
    const int n = ads ? TreasureChest::OpenCount(TreasureChest::GradeIndex(chestType)) : 0;
    const PiecesByGrade pieces = StoreMenu::PiecesOf(kind, n);
    struct Entry
    {
        const char* label;
        PictureRef picture;
        std::optional<UnitGrades> grade;
        int amount;
    };
    const Entry entries[] = {
        {"Coin", GoodsPicture(GoodsKind::Coin), std::nullopt, StoreMenu::CoinRewardOf(kind, n)},
        {"G", PiecePicture(UnitGrades::G), UnitGrades::G, pieces[0]},
        {"B", PiecePicture(UnitGrades::B), UnitGrades::B, pieces[1]},
        {"P", PiecePicture(UnitGrades::P), UnitGrades::P, pieces[2]},
    };
    // A first pass only to count what will be shown, since the row cannot be centred before its
    // length is known. It must skip the same entries as the pass that creates them.
    for (const Entry& e : entries)
        if (e.amount > 0)
            _shown.emplace_back(e.label, e.amount);
    // Centre of the leftmost item: three items stand at -100, 0 and 100, four at -150, -50, 50 and
    // 150. The size becomes a float before 1 is taken off, so an empty list does not wrap around.
    float x = -(static_cast<float>(_shown.size()) - 1) * kPreviewStep / 2;
    for (const Entry& e : entries)
    {
        if (e.amount <= 0)
            continue;
        _createdChests.push_back(MakeGoodsItem(std::string("Preview") + e.label, this, {x, 0}, kPreviewWidth,
                                               e.picture, e.grade, e.amount, 0));
        x += kPreviewStep;
    }
}

// Destroys the items and forgets their pointers together, so calling it again on an empty row does
// nothing.
void ChestReward::ClearChests()
{
    for (GoodsItem* item : _createdChests)
        Destroy(item);
    _createdChests.clear();
    _shown.clear();
}

// Only the address of chests is kept, so it has to outlive the dialog. The title, the chest's
// picture and the main button's text and icon stay empty until ChestCheckClick fills them in.
ChestCheck::ChestCheck(TreasureChest& chests)
    : StoreDialog("ChestCheckPanel", {440, 600}, kDialogOrder), treasureChest(&chests)
{
    chestCheckTopText = MakeText(
        "ChestCheckTitle", "", this, {0, 252}, {320, 56},
        {.pixelSize = 36, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    chestCheckCloseBtn =
        MakeButton("ChestCheckCloseButton", "", this, {180, 256}, {52, 52}, Color::Hex(0xb0523f));
    MakeImage("ChestCheckCloseIcon", chestCheckCloseBtn, {}, {28, 28}, LobbyIconPicture(LobbyIcon::Close));
    chestCheckCloseBtn->onClick.AddListener(
        [this]
        {
            PlayLobbySound(SoundManager::popupClose);
            CloseChestCheck();
        });
    MakeImage("ChestCheckRule", this, {0, 218}, {380, 3})->color = Color::Hex(0x2e4560);
    Image* glow = MakeImage("ChestCheckGlow", this, {0, 116}, {250, 250}, ChestBackLightPicture());
    glow->color = Color::White().WithAlpha(0.35f);
    chestImage = MakeImage("ChestCheckChest", this, {0, 110}, kChestPictureSize * 1.25f);
    MakeText("ChestCheckContentsCaption", "CONTENTS", this, {0, 14}, {300, 26},
             {.pixelSize = 19, .color = Color::Hex(0x9fb7d0)});
    MakeBox("ChestCheckWell", this, {0, kPreviewY}, {410, 130}, Color::Hex(0x0e1a2a), 18);
    chestReward = Instantiate<ChestReward>();
    chestReward->SetParent(this);
    chestReward->localPosition = {0, kPreviewY, 0};

    chestCheckBtn = MakeButton("ChestCheckButton", "", this, {0, -214}, {270, 84}, Color::Hex(0x3f7fcf));
    chestCheckBtnIcon = MakeImage("ChestCheckButtonIcon", chestCheckBtn, {-70, 0}, {44, 44});
    chestCheckBtnText = MakeText("ChestCheckButtonText", "", chestCheckBtn, {22, 0}, {160, 44},
                                 {.pixelSize = 32, .outlineWidth = 2, .outlineColor = kPanelInk});
}

// Gathers all that differs between chests, so that ChestCheckClick treats them alike. The texts
// are a snapshot: with 1 opening out of 3 the label reads "1 / 3" until the dialog is filled
// again.
ChestCheck::ChestInfo ChestCheck::InfoOf(StoreMenu::ButtonType buttonType)
{
    const int g = TreasureChest::GradeIndex(buttonType);
    const TreasureChest::Grade& grade = TreasureChest::GradeOf(g);
    // Starts out as an ad chest without label or action; the branches below supply these, and the
    // gem branch also clears the ads flag.
    ChestInfo info{std::string(grade.name) + " Chest", ChestPicture(grade.look, false), true, "", {}};
    if (static_cast<int>(buttonType) < TreasureChest::kGrades)
    {
        info.ButtonText =
            std::to_string(TreasureChest::OpenCount(g)) + " / " + std::to_string(grade.maxCount);
        // The grade is captured by value, as the action runs long after this method has returned.
        info.Click = [this, g]
        {
            if (g == 0)
                treasureChest->BronzeAds();
            else if (g == 1)
                treasureChest->SilverAds();
            else
                treasureChest->GoldAds();
        };
    }
    else
    {
        info.ads = false;
        info.ButtonText = std::to_string(grade.gemPrice);
        info.Click = [buttonType]
        {
            // Looked up at the press, so the action holds no pointer to a store menu that may be
            // gone by then.
            if (StoreMenu::Instance)
                StoreMenu::Instance->CheckAndSummonChest(buttonType);
        };
    }
    return info;
}

void ChestCheck::ChestCheckClick(StoreMenu::ButtonType buttonType)
{
    PlayLobbySound(SoundManager::popupOpen);
    _type = buttonType;
    ChestInfo info = InfoOf(buttonType);
    chestCheckTopText->text = info.Name;
    chestImage->picture = info.ChestSprite;
    chestCheckBtnText->text = info.ButtonText;
    chestCheckBtnIcon->picture = LobbyIconPicture(info.ads ? LobbyIcon::Play : LobbyIcon::Gem);
    chestCheckBtn->color = info.ads ? Color::Hex(0x3f7fcf) : Color::Hex(0x4f9a5c);
    // The button is shared by all chests. Without this, a press would also run the actions of the
    // chests looked at before.
    chestCheckBtn->onClick.RemoveAllListeners();
    chestCheckBtn->onClick.AddListener(std::move(info.Click));
    // Filled before Open, so that the contents are in place when the panel appears.
    chestReward->SetStart(buttonType);
    Open();
}

void ChestCheck::CloseChestCheck()
{
    // A second call once the panel is inactive must not start another closing animation.
    if (!ActiveSelf())
        return;
    // The contents are cleared at the end of the animation, so the row does not empty while the
    // panel is still in view.
    Close([this] { chestReward->ClearChests(); });
}

std::optional<StoreMenu::ButtonType> ChestCheck::Shown() const
{
    // _type keeps the last chest after closing, so it counts only while the panel is active.
    if (!ActiveSelf())
        return std::nullopt;
    return _type;
}

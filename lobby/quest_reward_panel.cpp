/*
 * Shows what a claimed quest paid as a centred grid of goods items above a dark shade that covers
 * the view. The constructor builds both hidden; Open replaces the items and shows panel and shade,
 * and Close destroys the items and hides both. The shade is a separate widget and no child of the
 * panel, so its visibility must be switched together with the panel's. The payout stays readable
 * through Coins and Pieces until Close clears it.
 */
#include "lobby/quest_reward_panel.h"

#include "core/palette.h"
#include "core/sound_manager.h"
#include "lobby/lobby_art.h"
#include "platform/engine.h"
#include "platform/tween.h"

#include <algorithm>

namespace
{
constexpr int kPanelOrder = 60; // over the tabs, under the settings
constexpr float kItemWidth = 92;
// Items 92 wide at this step leave a gap of 12, and a full row spans 3 * 104 + 92 = 404 of the
// panel's 460.
constexpr float kItemStep = 104;
constexpr int kPerRow = 4;
constexpr float kRowStep = 128;
} // namespace

QuestRewardPanel::QuestRewardPanel() : Panel("QuestRewardPanel")
{
    _shade = Instantiate<Image>("QuestRewardShade");
    _shade->size = {kViewWidth, kViewHeight};
    _shade->color = Color::Hex(0x050a12, 0.7f);
    _shade->sortingOrder = kPanelOrder - 1;
    _shade->raycastTarget = true;
    _shade->SetActive(false);

    size = {460, 470};
    color = Color::Hex(0x1b2738);
    cornerRadius = 26;
    sortingOrder = kPanelOrder;
    raycastTarget = true;
    modal = true;
    MakeText("QuestRewardTitle", "Reward", this, {0, 196}, {300, 56},
             {.pixelSize = 40, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    auto* rule = MakeImage("QuestRewardRule", this, {0, 160}, {400, 3}, nullptr);
    rule->color = Color::Hex(0x2e4560);
    questRewardContents = Instantiate<Widget>("QuestRewardContents");
    questRewardContents->SetParent(this);
    questRewardContents->size = {};
    questRewardContents->localPosition = {0, 12, 0};
    questRewardCloseBtn =
        MakeButton("QuestRewardCloseButton", "OK", this, {0, -184}, {220, 66}, Color::Hex(0x3f9f4f),
                   {.pixelSize = 28, .outlineWidth = 2, .outlineColor = kPanelInk});
    // The button hides nothing itself: the panel stays open until onClose leads to Close.
    questRewardCloseBtn->onClick.AddListener(
        [this]
        {
            PlayLobbySound(SoundManager::popupClose);
            if (onClose)
                onClose();
        });
    SetActive(false);
}

void QuestRewardPanel::Open(int coins, const std::vector<PiecePayout>& pieces)
{
    for (GoodsItem* item : _items)
        Destroy(item);
    _items.clear();
    _coins = coins;
    _pieces = pieces;
    const int count = 1 + static_cast<int>(pieces.size());
    const int rows = (count + kPerRow - 1) / kPerRow;
    // Each row is centred by its own item count. With five families count is 6 and rows is 2:
    // index 4 falls in row 1 with inRow 2, so x = (0 - 0.5) * 104 = -52 and y = (0.5 - 1) * 128 =
    // -64.
    auto place = [&](int index) -> Vec2
    {
        const int row = index / kPerRow;
        const int inRow = std::min(kPerRow, count - row * kPerRow);
        const float x = (static_cast<float>(index % kPerRow) - (inRow - 1) / 2.0f) * kItemStep;
        const float y = ((rows - 1) / 2.0f - static_cast<float>(row)) * kRowStep;
        return {x, y};
    };
    _items.push_back(MakeGoodsItem("QuestRewardCoin", questRewardContents, place(0), kItemWidth,
                                   GoodsPicture(GoodsKind::Coin), std::nullopt, coins));
    // Slot 0 belongs to the coin, so family i takes slot i + 1; its pointer must not be null.
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        CharacterBase& family = *pieces[i].family;
        _items.push_back(MakeGoodsItem(
            "QuestRewardPiece", questRewardContents, place(static_cast<int>(i) + 1), kItemWidth,
            family.GetSpriteForLevel(family.unitPieceLevel), family.UnitGrade, pieces[i].pieces));
    }
    _shade->SetActive(true);
    SetActive(true);
    PlayLobbySound(SoundManager::popupOpen);
    OpenPanel(*this);
}

void QuestRewardPanel::Close()
{
    for (GoodsItem* item : _items)
        Destroy(item);
    _items.clear();
    _coins = 0;
    _pieces.clear();
    _shade->SetActive(false);
    SetActive(false);
}

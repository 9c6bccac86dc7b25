#pragma once
// The quest reward panel over the quest tab: the coins and the pieces a claim paid, as goods items
// that count up, and its close button ("QuestRewardCloseButton"). Everything is credited before it
// shows; closing it only clears it.

#include "platform/ui.h"
#include "units/goods.h"

#include <functional>
#include <vector>

class QuestRewardPanel : public Panel
{
public:
    QuestRewardPanel();

    Widget* questRewardContents = nullptr;
    Button* questRewardCloseBtn = nullptr;
    // What the close button does for the claim on show; replaced at every claim.
    std::function<void()> onClose;

    // Shows the panel with these goods: the coins (shown even at 0) and each family's pieces.
    void Open(int coins, const std::vector<PiecePayout>& pieces);
    // Destroys the goods items and hides the panel.
    void Close();
    // What the panel on show pays: the coins, and each family's pieces in order.
    int Coins() const { return _coins; }
    const std::vector<PiecePayout>& Pieces() const { return _pieces; }

private:
    Widget* _shade = nullptr;
    std::vector<GoodsItem*> _items;
    int _coins = 0;
    std::vector<PiecePayout> _pieces;
};

#pragma once
// What the game's rewards pay and how they are shown: the currencies' pictures, the goods item (a
// framed picture with its amount, which counts up), and a reward's unit pieces spread over the
// families and credited. The lobby's store, idle reward and quests and the battle's result panel
// all pay through here.

#include "core/piece_split.h"
#include "platform/bitmap.h"
#include "platform/ui.h"
#include "units/character_base.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class GoodsKind
{
    Coin,
    Gem,
    Stamina
};

// Square, drawn for 64 reference pixels.
PictureRef GoodsPicture(GoodsKind kind);
// A goods item's frame: slate for currencies, the grade's green, blue or purple for unit pieces.
Color GoodsFrameColor(std::optional<UnitGrades> grade);

// A goods item: a rounded frame in its colour, the picture and the amount under it. It is part of
// the panel that shows it, not a panel of its own.
class GoodsItem : public Widget
{
public:
    explicit GoodsItem(std::string itemName) : Widget(std::move(itemName)) {}

    int amount = 0; // what the amount shows once its count-up ends
    Image* picture = nullptr;
    Text* amountText = nullptr;
};
// A goods item of width `width` (its height is 1.25 times that). The amount counts up from 0 over
// countUp seconds of real time (0: shown at once).
GoodsItem* MakeGoodsItem(const std::string& name, GameObject* parent, Vec2 at, float width,
                         PictureRef picture, std::optional<UnitGrades> grade, int amount,
                         float countUp = 0.6f);

// Eleven hidden family templates under parent, in family order (each reads its collection state
// from the store): the pool a reward's pieces are spread over.
std::vector<CharacterBase*> MakeFamilyTemplates(GameObject* parent);

struct PiecePayout
{
    CharacterBase* family = nullptr;
    int pieces = 0;

    bool operator==(const PiecePayout&) const = default;
};
// The amounts of each grade spread over the pool with the game's random source, in pay-out order;
// only families that get pieces are listed. Nothing is credited.
std::vector<PiecePayout> SplitRewardPieces(PieceSplitKind kind, const std::vector<CharacterBase*>& pool,
                                           PiecesByGrade amounts);
// Adds the pieces to the family and stores its Piece key (durable at the frame's end).
void CreditPieces(CharacterBase& family, int pieces);

/*
 * Paints the pictures of the goods, builds the item that shows one with its amount, and shares out
 * character pieces. For the pieces, MakeFamilyTemplates supplies hidden units that carry each
 * family's grade and collection level, SplitRewardPieces divides the amounts among them with
 * random rolls, and CreditPieces adds a share to a family and stores it. Splitting credits nothing
 * by itself. Its payouts point to the units of the given pool, so those must live as long as the
 * payouts are used.
 */
#include "units/goods.h"

#include "core/palette.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/rng.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "units/families.h"

#include <array>
#include <cmath>

namespace
{
// Drawn at twice the reference size, so they stay sharp in a large window.
constexpr float kDetail = 2;
// 64 units at a detail of 2 make a canvas of 128 pixels. The drawing functions use canvas pixels
// directly, so another detail would need new coordinates in them.
constexpr int kPixels = static_cast<int>(64 * kDetail);

void DrawCoin(Painter& p)
{
    const Vec2 c{64, 64};
    // Painted from back to front: body, rim, inner disc, star and last the highlight. A shape
    // moved up in this order would be covered by the later ones.
    p.FillCircle(c, 50, Paint::Linear({0, 14}, {0, 114}, Color::Hex(0xffe27a), Color::Hex(0xd48a1e)));
    p.FillRing(c, 50, 43, Color::Hex(0xb8741a));
    p.FillCircle(c, 36, Paint::Linear({0, 28}, {0, 100}, Color::Hex(0xffd45a), Color::Hex(0xe9a22a)));
    p.FillPolygon(Emblem::Star(c, 24, 10, 5), Color::Hex(0xfff4c4));
    p.FillEllipse({46, 38}, {12, 6}, Color::White().WithAlpha(0.55f));
}

void DrawGem(Painter& p)
{
    const Contour outer{{28, 30}, {100, 30}, {120, 56}, {64, 116}, {8, 56}};
    p.FillPolygon(outer, Paint::Linear({0, 30}, {0, 116}, Color::Hex(0x9ff2ff), Color::Hex(0x2a7fd8)));
    // The flat crown hides the top of the gradient down to y = 56; the facet lines are drawn
    // later, over the seams.
    p.FillPolygon({{28, 30}, {100, 30}, {120, 56}, {8, 56}}, Color::Hex(0xc8fbff));
    p.FillPolygon({{44, 56}, {84, 56}, {64, 116}}, Color::Hex(0x5cc4f4));
    const Color facet = Color::Hex(0x1d5aa8, 0.7f);
    p.Line({44, 56}, {64, 116}, 2.5f, facet);
    p.Line({84, 56}, {64, 116}, 2.5f, facet);
    p.Line({8, 56}, {120, 56}, 2.5f, facet);
    p.Line({46, 30}, {44, 56}, 2.5f, facet);
    p.Line({82, 30}, {84, 56}, 2.5f, facet);
    p.FillPolygon({{34, 36}, {48, 36}, {42, 50}}, Color::White().WithAlpha(0.8f));
}

void DrawStamina(Painter& p)
{
    const Contour bolt{{76, 6}, {26, 72}, {58, 72}, {46, 122}, {102, 50}, {68, 50}, {84, 6}};
    p.FillPolygon(bolt, Paint::Linear({0, 6}, {0, 122}, Color::Hex(0xfff27a), Color::Hex(0xff9a1f)));
    p.FillPolygon({{74, 14}, {38, 64}, {50, 64}}, Color::White().WithAlpha(0.5f));
}
} // namespace

PictureRef GoodsPicture(GoodsKind kind)
{
    // Each picture is painted at its first request and then kept for the rest of the run. The enum
    // value is the index, so a further kind needs a larger array.
    static std::array<PictureRef, 3> made;
    PictureRef& picture = made[static_cast<size_t>(kind)];
    if (picture)
        return picture;
    Bitmap bmp(kPixels, kPixels);
    Painter p(bmp);
    switch (kind)
    {
    case GoodsKind::Coin:
        DrawCoin(p);
        break;
    case GoodsKind::Gem:
        DrawGem(p);
        break;
    case GoodsKind::Stamina:
        DrawStamina(p);
        break;
    }
    // The outline goes first, so the shadow is made from the outlined shape.
    Outline(bmp, 3, kPanelInk);
    DropShadow(bmp, {0, 3}, 2, kPanelInk.WithAlpha(0.55f));
    picture = MakePicture(std::move(bmp), kDetail);
    return picture;
}

Color GoodsFrameColor(std::optional<UnitGrades> grade)
{
    if (!grade)
        return Color::Hex(0x3a4a60);
    switch (*grade)
    {
    case UnitGrades::G:
        return Color::Hex(0x3f8f45);
    case UnitGrades::B:
        return Color::Hex(0x2f6fb8);
    case UnitGrades::P:
        return Color::Hex(0x7a4cc0);
    }
    // A value outside the three grades gets the same colour as no grade.
    return Color::Hex(0x3a4a60);
}

GoodsItem* MakeGoodsItem(const std::string& name, GameObject* parent, Vec2 at, float width,
                         PictureRef picture, std::optional<UnitGrades> grade, int amount, float countUp)
{
    // The measures follow from the width, so an item scales as a whole: a width of 100 gives a
    // height of 125, a well of 84 and a picture of 74.
    const float height = width * 1.25f;
    auto* item = Instantiate<GoodsItem>(name);
    item->SetParent(parent);
    item->localPosition = {at.x, at.y, 0};
    item->size = {width, height};
    item->amount = amount;

    // The frame has a button's look, never pressed.
    Button* frame = MakeButton(name + "Frame", "", item, {}, item->size, GoodsFrameColor(grade));
    frame->interactable = false;
    // A white tint leaves the grade's colour as it is, although the button is disabled.
    frame->disabledTint = Color::White();
    frame->raycastTarget = false;
    frame->cornerRadius = width * 0.14f;

    // A darker well behind the picture, so that a piece's own frame stands apart from the item's.
    auto* well = MakeImage(name + "Well", item, {0, height * 0.1f}, {width * 0.84f, width * 0.84f});
    well->color = Color::Hex(0x0e1a2a, 0.45f);
    item->picture =
        MakeImage(name + "Picture", item, {0, height * 0.1f}, {width * 0.74f, width * 0.74f}, picture);

    const int pixelSize = static_cast<int>(std::lround(width * 0.24f));
    item->amountText = MakeText("Amount", countUp > 0 ? "0" : std::to_string(amount), item,
                                {0, -height * 0.37f}, {width * 1.1f, height * 0.24f},
                                {.pixelSize = pixelSize, .outlineWidth = 2, .outlineColor = kPanelInk});
    // Without a count-up time, or with an amount of 0, the final number is written at once. During
    // a count-up only the text lags behind; the item's amount already holds the full value.
    if (countUp > 0 && amount != 0)
    {
        Text* text = item->amountText;
        DoFloat(
            0, static_cast<float>(amount), countUp,
            [text](float v) { text->text = std::to_string(static_cast<int>(std::lround(v))); }, item)
            .SetEase(Ease::OutQuad)
            .SetRealTime();
    }
    else
        item->amountText->text = std::to_string(amount);
    return item;
}

std::vector<CharacterBase*> MakeFamilyTemplates(GameObject* parent)
{
    std::vector<CharacterBase*> pool;
    // The units stand in enum order, so a pool index is also the family's number. The treasure
    // piece is left out.
    for (int f = 0; f < CharacterBase::kFamilyCount; ++f)
    {
        // Templates only hold the families' state; they are never drawn.
        CharacterBase* family = MakeFamilyUnit(static_cast<UnitGroups>(f));
        family->SetParent(parent);
        family->SetActive(false);
        pool.push_back(family);
    }
    return pool;
}

std::vector<PiecePayout> SplitRewardPieces(PieceSplitKind kind, const std::vector<CharacterBase*>& pool,
                                           PiecesByGrade amounts)
{
    // Candidates keep the order of the pool, which lets the indices in the split be used on the
    // pool directly.
    std::vector<PieceCandidate> candidates;
    candidates.reserve(pool.size());
    for (const CharacterBase* family : pool)
        candidates.push_back({family->UnitGrade, family->unitPieceLevel});
    const PieceSplit split =
        SplitPieces(kind, candidates, amounts, [](int min, int max) { return Rng().Range(min, max); });

    // Payouts follow the order of the split, not of the pool, and families that received nothing
    // are left out.
    std::vector<PiecePayout> payouts;
    for (size_t index : split.order)
        if (split.pieces[index] > 0)
            payouts.push_back({pool[index], split.pieces[index]});
    return payouts;
}

void CreditPieces(CharacterBase& family, int pieces)
{
    // The sum stops at the limit instead of overflowing. The stored count is replaced by this
    // unit's total, so the unit must already hold the current count; a stale one would overwrite
    // pieces credited elsewhere.
    family.UnitPieceCount = SaturatingAdd(family.UnitPieceCount, pieces);
    Prefs().SetInt(CharacterBase::Key(family.unitGroup, CharacterBase::PieceKey), family.UnitPieceCount);
}

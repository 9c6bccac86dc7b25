/*
 * Builds one family's card as a tree of widgets and fills it from the family's current state. The
 * constructor only lays out the parts, so Refresh must run before the card has its pictures and
 * texts, and ShowActions before the overlay's buttons have their places. ShowOverlay then switches
 * between the face and the overlay. Nothing here listens to the family: after a change of level,
 * pieces or deck the owner calls Refresh again. The piece bar is kept in free functions because
 * the information panel uses it too.
 */
#include "lobby/collection_icon.h"

#include "core/palette.h"
#include "lobby/collection_art.h"
#include "lobby/lobby_art.h"
#include "units/unit_art.h"

namespace
{
constexpr Vec2 kPortraitSize{82, 82};
constexpr Vec2 kBadgeSize{28, 28};
constexpr Vec2 kActionSize{98, 32};

// Centred across the parent at height y. The card passes 0 for all four buttons and leaves their
// places to ShowActions.
Button* Action(const std::string& name, const char* caption, GameObject* parent, float y, Color color)
{
    return MakeButton(name, caption, parent, {0, y}, kActionSize, color, {.pixelSize = 17});
}

const TextStyle kLevelStyle{
    .pixelSize = 18, .color = Color::White(), .outlineWidth = 2, .outlineColor = kPanelInk};
} // namespace

Slider* MakePieceBar(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, int textSize,
                     Text*& text)
{
    // The fill is set by ShowPieces.
    Slider* bar = MakeBar(name, parent, at, size, Color::Clear());
    // The bar only displays, so it lets the pointer through to what lies beneath, such as the body
    // of the card.
    bar->raycastTarget = false;
    bar->backgroundColor = Color::Hex(0x0c1420, 0.88f);
    text = MakeText(
        name + "Text", "", bar, {}, size,
        {.pixelSize = textSize, .color = Color::White(), .outlineWidth = 2, .outlineColor = kPanelInk});
    return bar;
}

void ShowPieces(Slider& bar, Text& text, const CharacterBase& family)
{
    // A need of 0 or less marks the top level. It is replaced by a range of 1 with the value 1,
    // which fills the bar and avoids an empty range.
    const int need = family.UnitPieceMaxPiece();
    // At the top level nothing more is needed: the bar stays full.
    bar.maxValue = static_cast<float>(need > 0 ? need : 1);
    bar.SetValueWithoutNotify(need > 0 ? static_cast<float>(family.UnitPieceCount) : 1);
    // Gold means enough pieces: 12 of 10 shows gold with "12/10", 3 of 10 shows green. The bar is
    // also green at the top level, where the text is "Max".
    bar.fillColor = need > 0 && family.UnitPieceCount >= need ? Color::Hex(0xf2b33a) : Color::Hex(0x3fbf6a);
    text.text = need > 0 ? std::to_string(family.UnitPieceCount) + "/" + std::to_string(need) : "Max";
}

// The card keeps a pointer to the family, which must outlive it.
UnitIcon::UnitIcon(CharacterBase& family, const std::string& prefix)
    : Widget(prefix + "Card_" + std::string(UnitGroupName(family.unitGroup))), characterBase(&family)
{
    size = kCardSize;
    const std::string n(UnitGroupName(family.unitGroup));
    // The body takes the taps; the face and the overlay lie on it.
    unitBtn = MakeButton(prefix + "Family_" + n, "", this, {}, kCardSize, Color::Clear());
    unitBtn->shadow = false;

    // Parent of everything on the face, so that ShowOverlay can hide it all with one call.
    normalBack = Instantiate<Widget>("NormalBack");
    normalBack->SetParent(unitBtn);
    normalBack->size = kCardSize;
    _back = MakeImage("CardBack", normalBack, {}, kCardSize);
    unitImage = MakeImage("UnitImage", normalBack, {0, 22}, kPortraitSize);
    unitProperty = MakeImage("UnitProperty", normalBack, {40, 58}, kBadgeSize);
    deployedMark = MakeImage("DeployedMark", normalBack, {-40, 58}, kBadgeSize, DeployedBadgePicture());
    levelUpMark = MakeImage("LevelUpMark", normalBack, {40, -14}, {24, 24}, LevelUpBadgePicture());
    unitLevelText = MakeText("UnitLevel", "", normalBack, {0, -33}, {104, 24}, kLevelStyle);
    unitPieceSlider = MakePieceBar("UnitPieceSlider", normalBack, {0, -56}, {94, 18}, 13, unitPieceText);

    // Hung on the body and not on normalBack, so the ring stays visible when the overlay replaces
    // the face.
    swapMark = MakeImage("SwapMark", unitBtn, {}, kCardSize + Vec2{12, 12}, SwapRingPicture());
    swapMark->SetActive(false);
    infoBack = MakeImage("InfoBack", unitBtn, {}, kCardSize);
    infoBack->raycastTarget = true; // a tap on it is no tap on the card, nor outside it
    MakeText("OverlayName", n, infoBack, {0, 52}, {104, 24},
             {.pixelSize = 16, .color = kCream, .outlineWidth = 2, .outlineColor = kPanelInk});
    infoBtn = Action("InfoButton", "Info", infoBack, 0, Color::Hex(0x3f7fcf));
    levelUpBtn = Action("LevelUpButton", "Level Up", infoBack, 0, Color::Hex(0xd9a23a));
    removeBtn = Action("RemoveButton", "Remove", infoBack, 0, Color::Hex(0xb0523f));
    useBtn = Action("UseButton", "Use", infoBack, 0, Color::Hex(0x4f9a5c));
    infoBack->SetActive(false);
}

void UnitIcon::Refresh(bool canLevelUp)
{
    // Locking changes the back, the portrait, the level text and the deck mark. The element badge,
    // the overlay's colour and the pieces are shown either way, so progress towards a locked
    // family stays readable.
    CharacterBase& family = *characterBase;
    const bool locked = !family.unLock;
    _back->picture = locked ? LockedCardBackPicture() : CardBackPicture(family.UnitGrade);
    infoBack->picture = OverlayBackPicture(family.UnitGrade);
    unitImage->picture =
        locked ? LockedPortrait(family.unitGroup) : family.GetSpriteForLevel(family.unitPieceLevel);
    unitProperty->picture = PropertyBadgePicture(family.UnitProperty);
    unitLevelText->text = locked ? "Lock" : "Lv. " + std::to_string(family.unitPieceLevel);
    unitLevelText->style.color = locked ? Color::Hex(0xaab4c3) : Color::White();
    deployedMark->SetActive(family.selected && !locked);
    // The caller decides this, so the card itself needs no knowledge of coins.
    levelUpMark->SetActive(canLevelUp);
    ShowPieces(*unitPieceSlider, *unitPieceText, family);
}

void UnitIcon::ShowOverlay(bool shown)
{
    infoBack->SetActive(shown);
    normalBack->SetActive(!shown);
}

void UnitIcon::ShowActions(bool canLevelUp, bool inDeck)
{
    levelUpBtn->SetActive(canLevelUp);
    removeBtn->SetActive(inDeck);
    useBtn->SetActive(!inDeck);
    // Two buttons, or three in a column.
    const float top = canLevelUp ? 20 : 12, step = canLevelUp ? 36 : 44;
    // With level up, the three buttons sit at 20, -16 and -52; without it, the two sit at 12 and
    // -32. They are 32 high, which leaves gaps of 4 and 12.
    infoBtn->localPosition.y = top;
    levelUpBtn->localPosition.y = top - step;
    // Remove and use share one place because exactly one of them is active.
    removeBtn->localPosition.y = useBtn->localPosition.y = top - step * (canLevelUp ? 2 : 1);
}

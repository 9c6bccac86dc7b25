#pragma once
// One family's card in the collection: its picture for its collection level (black while locked),
// the element badge, "Lv. n" or "Lock", its pieces as a bar with "n/m", a mark when it is in the deck
// and one when it can level up. Tapped, it shows its action overlay instead: information, and level
// up, remove or use.

#include "platform/ui.h"
#include "units/character_base.h"

#include <string>

// A family's pieces: a bar with "n/m" on it ("Max" at the top level), gold once there are enough.
Slider* MakePieceBar(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, int textSize,
                     Text*& text);
void ShowPieces(Slider& bar, Text& text, const CharacterBase& family);

class UnitIcon : public Widget
{
public:
    // prefix + "Family_" + the family's name names the card's body ("Family_Orc").
    UnitIcon(CharacterBase& family, const std::string& prefix);

    CharacterBase* characterBase = nullptr;
    Button* unitBtn = nullptr; // the card's body
    Widget* normalBack = nullptr;
    Image* infoBack = nullptr; // the action overlay
    Button* infoBtn = nullptr;
    Button* levelUpBtn = nullptr;
    Button* removeBtn = nullptr;
    Button* useBtn = nullptr;
    Slider* unitPieceSlider = nullptr;
    Text* unitPieceText = nullptr;
    Text* unitLevelText = nullptr;
    Image* unitProperty = nullptr;
    Image* unitImage = nullptr;
    Image* deployedMark = nullptr;
    Image* levelUpMark = nullptr;
    Image* swapMark = nullptr; // round the card while it waits to swap into the deck

    // Pictures, badge, level, pieces and marks from the family as it stands; the overlay as it was.
    void Refresh(bool canLevelUp);
    bool OverlayShown() const { return infoBack->ActiveSelf(); }
    // The overlay or the card's face.
    void ShowOverlay(bool shown);
    // The overlay's buttons: information always; level up when it can; remove for a deck family,
    // use for another.
    void ShowActions(bool canLevelUp, bool inDeck);

private:
    Image* _back = nullptr;
};

#pragma once
// The damage each family dealt this battle, from the per-family store keys "{0}DPS": the in-battle
// panel (DpsConsole) and the result screen's rows (Dps), with the short number format.

#include "platform/ui.h"
#include "units/character_base.h"

#include <string>
#include <vector>

class Dps : public Widget
{
public:
    static constexpr Vec2 kRowSize{300, 64};

    Dps();

    Image* unitBack = nullptr;
    Image* unitSprite = nullptr;
    Text* unitDps = nullptr;
    PictureRef greenBack, blueBack, purpleBack;

    // One row per deck family under dpsGrid (top to bottom), the sum into totalDps; reads and then
    // deletes each family's damage key.
    void UnitDps(Text* totalDps, GameObject* dpsGrid);

    // 999, 1.00K, 13.15K, 2.35M: two decimals rounded half up from the whole number.
    static std::string UnitDpsTranslate(int damage);

private:
    Dps* _unitDpsInstance = nullptr;
};

class DpsConsole : public Widget
{
public:
    // Builds its button "DpsButton" and its panel "DpsPanel" (hidden) with four rows.
    DpsConsole();

    Button* dpsBtn = nullptr;
    Panel* dpsPanel = nullptr;
    PictureRef greenBack, blueBack, purpleBack;
    Image *unit1BackSprite = nullptr, *unit1DpsSprite = nullptr;
    Text* unit1DpsText = nullptr;
    Image *unit2BackSprite = nullptr, *unit2DpsSprite = nullptr;
    Text* unit2DpsText = nullptr;
    Image *unit3BackSprite = nullptr, *unit3DpsSprite = nullptr;
    Text* unit3DpsText = nullptr;
    Image *unit4BackSprite = nullptr, *unit4DpsSprite = nullptr;
    Text* unit4DpsText = nullptr;

    void Update() override;
    void ToggleDps();
    void OpenDps();
    void CloseDps();
    void DpsConsoleUpdate();
    void SetForDps(const std::vector<CharacterBase*>& units, Image* back, Image* unitSprites, Text* dpsText);
    static std::string UnitDpsTranslate(int damage) { return Dps::UnitDpsTranslate(damage); }

private:
    // The pointer went down outside the button and the panel.
    bool PointerElsewhere() const;
};

// The deck (EnforceManager's characterList) grouped by family in order of first appearance; each
// entry stands for its family's first copy in the unit pool. Entries without a copy are left out.
struct DeckGroup
{
    UnitGroups family;
    std::vector<CharacterBase*> units;
};
std::vector<DeckGroup> GroupDeckByFamily();

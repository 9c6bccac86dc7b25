/*
 * Keeps a treasure piece's group, type and picture fixed by setting them again after the base
 * class has run.
 */
#include "units/unit_treasure.h"

#include "units/unit_art.h"

UnitTreasure::UnitTreasure() : CharacterBase("Treasure")
{
    unitGroup = UnitGroups::None;
    Type = Types::Treasure;
    for (size_t i = 0; i < levelSprites.size(); ++i)
        levelSprites[i] = UnitPicture(UnitGroups::None, UnitGrades::G, static_cast<int>(i) + 1);
}

void UnitTreasure::Initialize()
{
    CharacterBase::Initialize();
    unitGroup = UnitGroups::None;
    SetLevel(1);
}

PictureRef UnitTreasure::GetSprite(int level)
{
    // Levels outside 1 to 3, zero and negatives included, share the fourth picture.
    if (level >= 1 && level <= 3)
        return levelSprites[static_cast<size_t>(level) - 1];
    return levelSprites[3];
}

void UnitTreasure::SetLevel(int level)
{
    CharacterBase::SetLevel(level);
    Type = Types::Treasure;
}

void UnitTreasure::LevelUp()
{
    CharacterBase::LevelUp();
    // Reads the level after the base call, so a change made there is picked up.
    SetLevel(unitPuzzleLevel);
}

void UnitTreasure::CharacterReset()
{
    CharacterBase::CharacterReset();
    unitGroup = UnitGroups::None;
    SetLevel(unitPuzzleLevel);
}

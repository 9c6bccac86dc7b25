#pragma once
// The treasure piece: a board unit of family None that attacks nothing and merges into treasure
// boxes.

#include "units/character_base.h"

#include <array>

class UnitTreasure : public CharacterBase
{
public:
    UnitTreasure();

    void Initialize() override;
    PictureRef GetSprite(int level) override;
    void SetLevel(int level) override;
    void LevelUp() override;
    void CharacterReset() override;

    // The board pictures of levels 1, 2 and 3, then the one of every other level.
    std::array<PictureRef, 4> levelSprites;
};

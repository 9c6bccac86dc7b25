#pragma once
// The catalogue's pictures, drawn by code and made once: an icon per power type (a glyph for
// each general power; the family's emblem with a mark of the power's kind for a family power)
// and the three grade backgrounds of the offers.

#include "core/power_types.h"
#include "core/unit_kinds.h"
#include "platform/bitmap.h"

PictureRef PowerIcon(PowerTypes type);
PictureRef GradeBackground(UnitGrades grade);
// A treasure box thrown open, its fittings bronze (level 2 and below), silver (3) or gold (4 and up);
// one tile across, as the board's pieces are.
PictureRef OpenBoxPicture(int level);

// What a family power does, read from its name; the mark on its icon shows it.
enum class PowerKind
{
    Damage,
    Speed,
    Duration,
    Range,
    Chance,
    Status
};
PowerKind FamilyPowerKind(PowerTypes type);

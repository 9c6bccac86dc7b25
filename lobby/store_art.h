#pragma once
// The store's pictures, drawn by code and made once: the three chests (bronze, silver, gold), shut
// and open, the light that rises behind an opening chest and its sparkles, and the unit pieces of
// each grade as the chest's contents show them.

#include "core/unit_kinds.h"
#include "platform/bitmap.h"
#include "platform/math.h"

enum class ChestLook
{
    Bronze,
    Silver,
    Gold
};

// 8 by 7 in shape, drawn for 160 by 140 reference pixels.
PictureRef ChestPicture(ChestLook chest, bool open);
inline constexpr Vec2 kChestPictureSize{160, 140};
// Square: rays and a soft glow, warm white fading out, for 256 reference pixels.
PictureRef ChestBackLightPicture();
// Square: a scatter of four-pointed sparkles, for 256 reference pixels.
PictureRef ChestParticlesPicture();
// Square: a fan of unit cards in the grade's colour, for 64 reference pixels.
PictureRef PiecePicture(UnitGrades grade);

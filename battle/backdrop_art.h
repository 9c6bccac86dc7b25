#pragma once
// The places battles are fought in, drawn by code: for each, the field behind everything, the sky
// band above it, the castle whole and fallen, and the board's two tiles. Each picture is drawn the
// first time it is asked for and kept.

#include "platform/bitmap.h"

struct BattleSpriteSet
{
    PictureRef back;      // the field, centred on the battle framing
    PictureRef topSprite; // sky and far scenery; pivot at its bottom edge's centre
    // Pivot on the wall's top edge at the middle, so the wall meets the castle's trigger edge.
    PictureRef castleSprite;
    PictureRef grid1, grid2; // the checkerboard's two tiles, one world unit each
    PictureRef destroySprite;
};

// Green meadow at noon, desert at dusk, snowy pass at dawn, swamp forest at night, volcano at evening.
inline constexpr int kBackdropSetCount = 5;

// World sizes: the field covers the battle view (11.25 x 20) around its centre; the sky band and
// the castle are wider than the battle view, so neither shows an end when the camera pulls back.
inline constexpr float kBackWidth = 12, kBackHeight = 21;
inline constexpr float kTopWidth = 12, kTopHeight = 6.5f;
inline constexpr float kCastleWidth = 9.6f;
// Of the castle picture: how far the towers rise above the wall's top and the wall reaches below it.
inline constexpr float kCastleAbove = 1.1f, kCastleBelow = 1.95f;

// Sets outside 0 to kBackdropSetCount - 1 give set 0. The set comes without its fallen castle: most
// battles never need it, so FallenCastle draws it when a castle falls.
const BattleSpriteSet& BackdropSet(int index);
PictureRef FallenCastle(int index);

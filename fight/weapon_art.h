#pragma once
// Pictures of each family's projectile or sword, drawn by code and made once per family and board
// level. Every picture is drawn pointing up (a shot turns its up direction to its target); the
// higher the board level (2 to 7), the larger the shot and the stronger its glow. One world unit is
// kUnitPixels pixels.

#include "platform/bitmap.h"
#include "units/character_base.h"

// Levels outside 2 to 7 are drawn as the nearest. The Octopus shot is pale so that the yellow tint
// of its third shot reads as yellow.
PictureRef WeaponPicture(UnitGroups family, int boardLevel);
// The trigger box of the shot in world units, matching its picture's body.
Vec2 WeaponHitSize(UnitGroups family, int boardLevel);
// The Orc's sword blade in world units (width, length).
Vec2 OrcSwordSize(int boardLevel);

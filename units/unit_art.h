#pragma once
// Every picture of the board, drawn by code and made once: units by family, grade and board
// level, the treasure piece by level, tiles, covers and the board's effects. One world unit is
// kUnitPixels pixels.

#include "platform/bitmap.h"
#include "units/character_base.h"

inline constexpr int kUnitPixels = 128;

// A family's board picture: its emblem and colour, its grade as the frame's colour, its board
// level as a numeral and an ever richer frame. Family None gives the treasure piece (levels 1 to 4+),
// whatever the grade. Levels outside 1 to 7 are drawn as the nearest.
PictureRef UnitPicture(UnitGroups family, UnitGrades grade, int level);
// The same picture of a family without the numeral, for the panels that show another level beside it
// (the deck's collection level, a skill's level).
PictureRef UnitPortrait(UnitGroups family, UnitGrades grade, int level);
// A family still locked in the collection: its emblem as a black silhouette, rimmed pale so that
// its shape tells it from the others, on a dark plate.
PictureRef LockedPortrait(UnitGroups family);
// The two tiles of the checkerboard.
PictureRef TilePicture(bool first);
// Drawn over a unit while the battle phase runs.
PictureRef CoverPicture();
// The highlight line shown under like units after a tap: a broad band along the tile's edge, wider
// than the gap round the unit's badge, whose glow spills a little past it.
PictureRef HighlightLinePicture();
// The long-press gauge, 0.9 by 0.18 of a tile: its frame, and its fill of the same size whose pivot is
// its left edge, so that scaling its x by the fill amount fills it from the left.
PictureRef GaugeFramePicture();
PictureRef GaugeFillPicture();
// Merge effect parts, centred: the ring (1.5 tiles across at scale 1), one sparkle (0.375 of a tile),
// the tile glow (a tile with its soft edge, 1.25 across).
PictureRef MergeRingPicture();
PictureRef SparklePicture();
PictureRef TileGlowPicture();

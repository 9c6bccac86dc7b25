#pragma once
// What the board's picture files share: a unit is put together from layers (its family's plate and
// emblem, its grade's rim, its level's ornaments) drawn in a tile of kUnitPixels, each outlined and
// shadowed alike. For units/unit_art*.cpp only.

#include "platform/art.h"
#include "units/unit_art.h"

#include <cmath>

namespace UnitArt
{
inline Color Mix(Color a, Color b, float t)
{
    return Color::Lerp(a, b, t);
}

inline Vec2 Dir(float degrees)
{
    return {std::sin(degrees * kDegToRad), -std::cos(degrees * kDegToRad)};
}

inline PixelRect Inset(PixelRect r, float by)
{
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

Contour EllipseShape(Vec2 centre, Vec2 radii, int points = 64);
// A cubic curve sampled from its first point to its last.
Contour Cubic(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int steps = 16);

// An empty layer, one tile.
Bitmap Layer();
// Gives a layer the board's outline and soft shadow.
void Ink(Bitmap& layer);

// The family's colour and its emblem layer.
Color FamilyColor(UnitGroups family);
Bitmap FamilyEmblem(UnitGroups family);

// The frame: the plate in the family's colour inside a rim as wide as the level asks, the rim in
// the grade's colour, and the level's ornaments (pips, studs, laurels, a crown).
float RimWidth(int level);
Bitmap Plate(Color family, float rim);
Bitmap Rim(UnitGrades grade, int level);
Bitmap Ornaments(int level);
Paint GoldPaint(float top, float bottom);
// One pip a level on a dark plaque across the bottom rim, so the level reads as a count.
void DrawPips(Painter& painter, int level, bool gold);

// The treasure piece by level.
Bitmap Chest(int level);
} // namespace UnitArt

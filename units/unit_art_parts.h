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

// Two curves in a row, the second starting where the first ends.
inline Contour Joined(Contour first, const Contour& second)
{
    first.insert(first.end(), second.begin() + 1, second.end());
    return first;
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
// the grade's colour, and the level's ornaments, each level adding a shape (a banner, studs, a
// crest, laurels, a crown) beside its numeral.
float RimWidth(int level);
Bitmap Plate(Color family, float rim);
Bitmap Rim(UnitGrades grade, int level);
Bitmap Ornaments(int level, bool numeral);
Paint GoldPaint(float top, float bottom);
// The board level as a white numeral on a dark disc in the top-left corner, ringed gold from
// level 4: it reads at arm's length and without colour.
inline constexpr Vec2 kLevelBadgeCentre{27, 27};
void DrawLevelBadge(Painter& painter, int level);
// From level 2: a ribbon across the bottom with forked ends, silver and then gold.
void DrawBanner(Painter& painter, bool gold);

// The treasure piece by level.
Bitmap Chest(int level);
} // namespace UnitArt

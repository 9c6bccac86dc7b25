/*
 * Draws the frame around a unit's emblem: a translucent plate, a rim in the grade's colour and
 * ornaments that build up with the level. Plate, Rim and Ornaments return separate tile-sized
 * layers that line up because they all measure from kBadge and kBadgeRadius. Rim and Ornaments ask
 * RimWidth for the width themselves, while Plate is handed it, so its caller must pass the same
 * value. Rim and Ornaments end with Ink, after their last shape; Plate returns without it.
 * DrawBanner and DrawLevelBadge paint into the caller's Painter, so other pictures can use them
 * too.
 */
#include "units/unit_art_parts.h"

#include "core/palette.h"

namespace UnitArt
{
namespace
{
constexpr Color kGoldDark = Color::Hex(0xb9862a);

// A unit is a badge about 0.92 of a tile wide, so neighbouring units never touch.
constexpr PixelRect kBadge{6, 6, 116, 116};
// Radius of the badge's outer edge. A shape inset from that edge subtracts its own inset from the
// radius, which keeps the corner arcs concentric.
constexpr float kBadgeRadius = 20;

// The translucent plate lets the tile show through, so the emblem's silhouette is what reads.
constexpr float kPlateAlpha = 0.8f;

Color GradeColor(UnitGrades grade)
{
    switch (grade)
    {
    case UnitGrades::G:
        return Color::Hex(0x3fc25a);
    case UnitGrades::B:
        return Color::Hex(0x3c8cf0);
    case UnitGrades::P:
        // P leaves the switch for the final return, so a value outside the three grades gets the
        // same violet.
        break;
    }
    return Color::Hex(0xa657e8);
}

void DrawStud(Painter& painter, Vec2 at, float radius, bool jewelled)
{
    painter.FillCircle(at, radius, GoldPaint(at.y - radius, at.y + radius));
    if (jewelled)
        painter.FillCircle(at, radius * 0.5f, kRuby);
    // The glint sits up and to the left, and is drawn last so that it lies over the ruby as well
    // as the gold.
    painter.FillCircle(at + Vec2{-radius * 0.35f, -radius * 0.35f}, radius * 0.28f,
                       Color::White().WithAlpha(0.8f));
}

void DrawLaurel(Painter& painter, bool right)
{
    // The laurel is laid out for the left side; the right one mirrors x about the tile's middle,
    // so 12 becomes 116. Mirroring the stem before the leaves are placed lets their headings
    // follow from the mirrored points.
    auto side = [right](Vec2 p) { return right ? Vec2{128 - p.x, p.y} : p; };
    Contour stem = Cubic({36, 116}, {20, 115}, {12, 102}, {12, 74}, 20);
    for (Vec2& p : stem)
        p = side(p);
    painter.Polyline(stem, 2.2f, kGoldDark);
    // Leaf pairs grow at samples 4, 7, 10, 13, 16 and 19. The direction is taken from the
    // neighbours on both sides, so the last pair needs stem[20]; fewer curve steps would call for
    // a lower bound here.
    for (int i = 4; i < 20; i += 3)
    {
        Vec2 along = (stem[i + 1] - stem[i - 1]).Normalized();
        // Inverse of Dir: 0 degrees points up and angles grow clockwise, so a stem running along
        // (1, 0) gives 90.
        float heading = std::atan2(along.x, -along.y) / kDegToRad;
        for (float lean : {-32.0f, 32.0f})
        {
            Vec2 d = Dir(heading + lean);
            Contour leaf = EllipseShape({0, 0}, {2.4f, 5.0f}, 24);
            // The leaf's half-length of 5.0 is more than the 4.2 it is moved outwards, so its base
            // overlaps the stem by 0.8 and no gap shows.
            leaf = Emblem::Transformed(std::move(leaf), {0, 0}, heading + lean, stem[i] + d * 4.2f);
            painter.FillPolygon(leaf, GoldPaint(stem[i].y - 6, stem[i].y + 6));
        }
    }
}
} // namespace

float RimWidth(int level)
{
    return level == 1 ? 4.0f : level == 2 ? 6.0f : level == 3 ? 7.0f : 8.0f;
}

Bitmap Plate(Color family, float rim)
{
    Bitmap plate = Layer();
    Painter painter(plate);
    // The rim covers the badge from its edge to rim pixels in. Starting the plate half a pixel
    // sooner tucks it under the rim, so no seam shows between the two layers. For a rim of 8 the
    // inset is 7.5 and the radius 12.
    painter.FillRoundRect(Inset(kBadge, rim - 0.5f), kBadgeRadius - rim,
                          Paint::Radial({64, 44}, 86,
                                        Mix(family, Color::White(), 0.18f).WithAlpha(kPlateAlpha),
                                        Mix(family, kInk, 0.45f).WithAlpha(kPlateAlpha)));
    return plate;
}

Bitmap Rim(UnitGrades grade, int level)
{
    Bitmap layer = Layer();
    Painter painter(layer);
    Color tone = GradeColor(grade);
    float rim = RimWidth(level);
    // A stroke is centred on its path, so an inset of half the width puts its outer side exactly
    // on the badge's edge.
    painter.StrokeRoundRect(Inset(kBadge, rim * 0.5f), kBadgeRadius - rim * 0.5f, rim,
                            Paint::Linear({0, kBadge.y}, {0, kBadge.Bottom()},
                                          Mix(tone, Color::White(), 0.25f), Mix(tone, kInk, 0.3f)));
    // The white shine covers 0.8 to 2.4 pixels in from the edge and fades out by the tile's
    // middle.
    if (level >= 2)
        painter.StrokeRoundRect(Inset(kBadge, 1.6f), kBadgeRadius - 1.6f, 1.6f,
                                Paint::Linear({0, kBadge.y}, {0, 64}, Color::White().WithAlpha(0.7f),
                                              Color::White().WithAlpha(0)));
    // Here the rim is 8 wide, and this gold line takes its inner 2 pixels, from 6 to 8.
    if (level >= 4)
        painter.StrokeRoundRect(Inset(kBadge, rim - 1.0f), kBadgeRadius - rim + 1.0f, 2.0f, kGold);
    // Covers the outer 2.6 pixels and therefore the shine drawn above; the order decides which of
    // them is seen.
    if (level >= 7)
        painter.StrokeRoundRect(Inset(kBadge, 1.3f), kBadgeRadius - 1.3f, 2.6f, kGold);
    Ink(layer);
    return layer;
}

Paint GoldPaint(float top, float bottom)
{
    return Paint::Linear({0, top}, {0, bottom}, Mix(kGold, Color::White(), 0.35f), kGoldDark);
}

namespace
{
// Digits drawn as strokes in a box 10 wide and 16 tall, so the badge needs no font.
std::vector<Contour> DigitStrokes(int digit)
{
    switch (digit)
    {
    case 1:
        return {{{2.2f, 4.2f}, {5.6f, 1}, {5.6f, 15}}};
    case 2:
        return {Joined(Joined(Cubic({1.5f, 4.6f}, {1.5f, 0.6f}, {8.6f, 0.6f}, {8.6f, 4.6f}),
                              Cubic({8.6f, 4.6f}, {8.6f, 8.6f}, {1.4f, 10.6f}, {1.4f, 15})),
                       {{1.4f, 15}, {8.9f, 15}})};
    case 3:
        return {Joined(Cubic({1.5f, 3.4f}, {3.4f, 0.2f}, {8.6f, 0.6f}, {8.6f, 4.2f}),
                       Cubic({8.6f, 4.2f}, {8.6f, 7}, {6, 7.6f}, {4.2f, 7.6f})),
                Joined(Cubic({4.2f, 7.6f}, {7.2f, 7.6f}, {9, 9}, {9, 11.4f}),
                       Cubic({9, 11.4f}, {9, 16.2f}, {2.4f, 16.2f}, {1.2f, 12.8f}))};
    case 4:
        return {{{7, 15}, {7, 1}, {1, 11}, {9.2f, 11}}};
    case 5:
        return {Joined(Joined({{8.6f, 1}, {2.2f, 1}, {1.6f, 7.4f}},
                              Cubic({1.6f, 7.4f}, {3.6f, 5.6f}, {9, 5.6f}, {9, 10.6f})),
                       Cubic({9, 10.6f}, {9, 16}, {2.4f, 16}, {1.2f, 12.8f}))};
    case 6:
        return {Cubic({8.2f, 1.6f}, {4.4f, -0.2f}, {1.2f, 3}, {1.2f, 10.8f}),
                EllipseShape({5.1f, 10.9f}, {3.9f, 4.1f}, 40)};
    default:
        return {{{1, 1}, {9, 1}, {4, 15}}};
    }
}

void DrawDigit(Painter& painter, Vec2 centre, float height, int digit, const Paint& paint)
{
    float scale = height / 16;
    // Moves the origin so that the middle of the 10 by 16 box lands on centre. A height of 25
    // gives a scale of 1.5625 and an origin 7.8 left of and 12.5 above it.
    Pen pen(painter, centre - Vec2{5, 8} * scale, scale);
    std::vector<Contour> strokes = DigitStrokes(digit);
    // The ellipse of a 6 is the one closed stroke.
    for (size_t i = 0; i < strokes.size(); ++i)
        pen.Polyline(strokes[i], 2.6f, paint, digit == 6 && i == 1);
}

// A gem set on the top rim.
void DrawCrest(Painter& painter)
{
    painter.FillPolygon(Emblem::Diamond({64, 14}, {26, 16}), GoldPaint(6, 22));
    painter.FillPolygon(Emblem::Diamond({64, 14}, {14, 9}), kRuby);
    painter.FillCircle({61, 12}, 1.6f, Color::White().WithAlpha(0.8f));
}
} // namespace

void DrawBanner(Painter& painter, bool gold)
{
    constexpr float kTop = 105, kBottom = 121, kHalf = 30, kFork = 7;
    // Six corners, with the third and sixth pulled inwards by kFork at mid-height to cut the
    // notches: the ends lie at x 34 and 94, the notches at 41 and 87.
    Contour ribbon{{64 - kHalf, kTop},    {64 + kHalf, kTop},    {64 + kHalf - kFork, (kTop + kBottom) / 2},
                   {64 + kHalf, kBottom}, {64 - kHalf, kBottom}, {64 - kHalf + kFork, (kTop + kBottom) / 2}};
    painter.FillPolygon(
        ribbon, gold ? GoldPaint(kTop, kBottom)
                     : Paint::Linear({0, kTop}, {0, kBottom}, Color::Hex(0xf1f4fa), Color::Hex(0x9aa4b8)));
    // The shine runs from x 44 to 84, 3 pixels inside the deepest point of both notches, so it
    // stays on the ribbon.
    painter.Line({64 - kHalf + kFork + 3, kTop + 3.5f}, {64 + kHalf - kFork - 3, kTop + 3.5f}, 1.4f,
                 Color::White().WithAlpha(0.6f));
}

void DrawLevelBadge(Painter& painter, int level)
{
    // With radius 21 around (27, 27) the disc spans 6 to 48 and so touches the badge's left and
    // top edges.
    constexpr Vec2 kAt = kLevelBadgeCentre;
    constexpr float kRadius = 21;
    bool gold = level >= 4;
    painter.FillCircle(kAt, kRadius, gold ? GoldPaint(kAt.y - kRadius, kAt.y + kRadius) : Paint(kCream));
    painter.FillCircle(kAt, kRadius - 3.5f,
                       Paint::Linear({0, kAt.y - kRadius}, {0, kAt.y + kRadius}, Color::Hex(0x2a3046), kInk));
    DrawDigit(painter, kAt + Vec2{0, 0.3f}, 25, level, Color::White());
}

// Paints from back to front: the banner covers the feet of the laurels, and the numeral comes
// last. Laurels, banner and studs stay once gained, whereas the crest of levels 4 and 5 gives way
// to a crown of three points at 6 and of five from 7.
Bitmap Ornaments(int level, bool numeral)
{
    Bitmap layer = Layer();
    Painter painter(layer);
    float rim = RimWidth(level);
    if (level >= 5)
    {
        DrawLaurel(painter, false);
        DrawLaurel(painter, true);
    }
    if (level >= 2)
        DrawBanner(painter, level >= 4);
    if (level >= 3)
    {
        // The top-left corner holds the level badge.
        float inward = kBadgeRadius - (kBadgeRadius - rim * 0.5f) * 0.7071f;
        for (Vec2 corner : {Vec2{kBadge.Right(), kBadge.y}, Vec2{kBadge.x, kBadge.Bottom()},
                            Vec2{kBadge.Right(), kBadge.Bottom()}})
        {
            Vec2 at{corner.x < 64 ? corner.x + inward : corner.x - inward,
                    corner.y < 64 ? corner.y + inward : corner.y - inward};
            DrawStud(painter, at, level >= 4 ? 6.0f : 5.2f, level >= 4);
        }
    }
    if (level == 4 || level == 5)
        DrawCrest(painter);
    else if (level == 6)
    {
        painter.FillPolygon(Emblem::Crown({64, 15}, {34, 20}, 3), GoldPaint(5, 25));
        painter.FillCircle({64, 20.5f}, 2.6f, kRuby);
    }
    else if (level >= 7)
    {
        painter.FillPolygon(Emblem::Crown({64, 16}, {50, 22}, 5), GoldPaint(5, 27));
        for (float x : {-23.0f, -11.5f, 0.0f, 11.5f, 23.0f})
            painter.FillCircle({64 + x, 7.5f}, 2.2f, Mix(kGold, Color::White(), 0.4f));
        painter.FillCircle({64, 22}, 2.8f, kRuby);
        painter.FillCircle({52, 22.5f}, 2.0f, Color::Hex(0x4fb3ff));
        painter.FillCircle({76, 22.5f}, 2.0f, Color::Hex(0x4fb3ff));
    }

    if (numeral)
        DrawLevelBadge(painter, level);
    Ink(layer);
    return layer;
}
} // namespace UnitArt

#include "units/unit_art_parts.h"

#include "core/palette.h"

namespace UnitArt
{
namespace
{
constexpr Color kGoldDark = Color::Hex(0xb9862a);

// A unit is a badge about 0.92 of a tile wide, so neighbouring units never touch.
constexpr PixelRect kBadge{6, 6, 116, 116};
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
        break;
    }
    return Color::Hex(0xa657e8);
}

void DrawStud(Painter& painter, Vec2 at, float radius, bool jewelled)
{
    painter.FillCircle(at, radius, GoldPaint(at.y - radius, at.y + radius));
    if (jewelled)
        painter.FillCircle(at, radius * 0.5f, kRuby);
    painter.FillCircle(at + Vec2{-radius * 0.35f, -radius * 0.35f}, radius * 0.28f,
                       Color::White().WithAlpha(0.8f));
}

void DrawLaurel(Painter& painter, bool right)
{
    auto side = [right](Vec2 p) { return right ? Vec2{128 - p.x, p.y} : p; };
    Contour stem = Cubic({36, 116}, {20, 115}, {12, 102}, {12, 74}, 20);
    for (Vec2& p : stem)
        p = side(p);
    painter.Polyline(stem, 2.2f, kGoldDark);
    for (int i = 4; i < 20; i += 3)
    {
        Vec2 along = (stem[i + 1] - stem[i - 1]).Normalized();
        float heading = std::atan2(along.x, -along.y) / kDegToRad;
        for (float lean : {-32.0f, 32.0f})
        {
            Vec2 d = Dir(heading + lean);
            Contour leaf = EllipseShape({0, 0}, {2.4f, 5.0f}, 24);
            leaf = Emblem::Transformed(std::move(leaf), {0, 0}, heading + lean, stem[i] + d * 4.2f);
            painter.FillPolygon(leaf, GoldPaint(stem[i].y - 6, stem[i].y + 6));
        }
    }
}
} // namespace

float RimWidth(int level)
{
    return level == 1 ? 5.0f : level == 2 ? 7.0f : 8.0f;
}

Bitmap Plate(Color family, float rim)
{
    Bitmap plate = Layer();
    Painter painter(plate);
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
    painter.StrokeRoundRect(Inset(kBadge, rim * 0.5f), kBadgeRadius - rim * 0.5f, rim,
                            Paint::Linear({0, kBadge.y}, {0, kBadge.Bottom()},
                                          Mix(tone, Color::White(), 0.25f), Mix(tone, kInk, 0.3f)));
    if (level >= 2)
        painter.StrokeRoundRect(Inset(kBadge, 1.6f), kBadgeRadius - 1.6f, 1.6f,
                                Paint::Linear({0, kBadge.y}, {0, 64}, Color::White().WithAlpha(0.7f),
                                              Color::White().WithAlpha(0)));
    if (level >= 4)
        painter.StrokeRoundRect(Inset(kBadge, rim - 1.0f), kBadgeRadius - rim + 1.0f, 2.0f, kGold);
    if (level >= 7)
        painter.StrokeRoundRect(Inset(kBadge, 1.3f), kBadgeRadius - 1.3f, 2.6f, kGold);
    Ink(layer);
    return layer;
}

Paint GoldPaint(float top, float bottom)
{
    return Paint::Linear({0, top}, {0, bottom}, Mix(kGold, Color::White(), 0.35f), kGoldDark);
}

void DrawPips(Painter& painter, int level, bool gold)
{
    constexpr float kSpacing = 11.5f, kRadius = 4.0f, kTop = 108, kHeight = 13;
    float width = kSpacing * level + 5, middle = kTop + kHeight * 0.5f;
    painter.FillRoundRect({64 - width * 0.5f, kTop, width, kHeight}, kHeight * 0.5f, Color::Hex(0x2a3046));
    for (int i = 0; i < level; ++i)
    {
        Vec2 at{64 + (i - (level - 1) * 0.5f) * kSpacing, middle};
        painter.FillCircle(at, kRadius, gold ? GoldPaint(at.y - kRadius, at.y + kRadius) : Paint(kCream));
        painter.FillCircle(at + Vec2{-1.2f, -1.2f}, 1.2f, Color::White().WithAlpha(0.8f));
    }
}

Bitmap Ornaments(int level)
{
    Bitmap layer = Layer();
    Painter painter(layer);
    float rim = RimWidth(level);
    if (level >= 5)
    {
        DrawLaurel(painter, false);
        DrawLaurel(painter, true);
    }
    if (level >= 3)
    {
        float inward = kBadgeRadius - (kBadgeRadius - rim * 0.5f) * 0.7071f;
        for (Vec2 corner : {Vec2{kBadge.x, kBadge.y}, Vec2{kBadge.Right(), kBadge.y},
                            Vec2{kBadge.x, kBadge.Bottom()}, Vec2{kBadge.Right(), kBadge.Bottom()}})
        {
            Vec2 at{corner.x < 64 ? corner.x + inward : corner.x - inward,
                    corner.y < 64 ? corner.y + inward : corner.y - inward};
            DrawStud(painter, at, level >= 4 ? 5.5f : 4.8f, level >= 4);
        }
    }
    if (level == 6)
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

    DrawPips(painter, level, level >= 4);
    Ink(layer);
    return layer;
}
} // namespace UnitArt

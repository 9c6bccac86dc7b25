/*
 * Paints the icons of powers, the card backgrounds of the grades and the opened box, and keeps
 * each picture for later calls. PowerIcon, GradeBackground and OpenBoxPicture look in a static
 * array first and make the picture only on a miss. PowerIcon's drawing function takes one of two
 * ways: a general power gets a coloured disc with its own glyph, a family power gets its unit's
 * picture with a corner mark whose kind is read from the power's name. Enum values serve as array
 * indexes and as the source of the family number, so the order of the enums matters here.
 */
#include "growth/power_art.h"

#include "platform/art.h"
#include "units/unit_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace
{
// The glyphs' coordinates are written out for this size, with y growing downwards; a new size
// would need them all redrawn.
constexpr int kIconPixels = 128;
constexpr Vec2 kCentre{64, 64};
const Color kInk = Color::Hex(0x101826);
const Color kGold = Color::Hex(0xffd45a);
const Color kLight = Color::Hex(0xf4f7ff);

// What family a general power's disc is coloured by: fight red, moves blue, board green, castle gold.
Color GeneralColor(PowerTypes type)
{
    switch (type)
    {
    case PowerTypes::GroupDamage1:
    case PowerTypes::GroupDamage2:
    case PowerTypes::GroupDamage3:
    case PowerTypes::GroupAtkSpeed1:
    case PowerTypes::GroupAtkSpeed2:
    case PowerTypes::GroupAtkSpeed3:
    case PowerTypes::Slow:
        return Color::Hex(0xc8463c);
    case PowerTypes::Step1:
    case PowerTypes::Step2:
    case PowerTypes::Step3:
    case PowerTypes::StepLimit:
    case PowerTypes::StepDirection:
        return Color::Hex(0x3a78c8);
    case PowerTypes::CastleMaxHp:
    case PowerTypes::CastleRecovery:
    case PowerTypes::Gold:
    case PowerTypes::Exp:
        return Color::Hex(0xc8962a);
    // Powers not listed above, such as AddRow or NextStage, end up here, and so does a new one
    // until it gets a case.
    default:
        return Color::Hex(0x3f9c5a);
    }
}

void Sword(Painter& p, Vec2 tip, Vec2 hilt)
{
    p.FillPolygon(Emblem::Arrow(hilt, tip, 12, 18, 16), kLight);
    Vec2 across{hilt.y - tip.y, tip.x - hilt.x};
    float len = std::sqrt(across.x * across.x + across.y * across.y);
    across = {across.x / len * 18, across.y / len * 18};
    p.Line({hilt.x - across.x, hilt.y - across.y}, {hilt.x + across.x, hilt.y + across.y}, 8, kGold);
}

// Centres the row on x 64 for whatever count: two pips stand at 55 and 73, three at 46, 64 and 82.
void Pips(Painter& p, int count)
{
    for (int i = 0; i < count; ++i)
        p.FillCircle({64.0f + (i - (count - 1) / 2.0f) * 18, 104}, 6, kGold);
}

// One glyph per general power, white on its disc, so no two share a look.
void GeneralGlyph(Painter& p, PowerTypes type)
{
    // The tiers of a power share one drawing: the higher cases fall through and count up on the
    // way, so GroupDamage3 arrives with tier 2 and shows three pips.
    int tier = 0;
    switch (type)
    {
    case PowerTypes::GroupDamage3:
        ++tier;
        [[fallthrough]];
    case PowerTypes::GroupDamage2:
        ++tier;
        [[fallthrough]];
    case PowerTypes::GroupDamage1:
        Sword(p, {92, 28}, {38, 82});
        Sword(p, {36, 28}, {90, 82});
        Pips(p, tier + 1);
        return;
    case PowerTypes::GroupAtkSpeed3:
        ++tier;
        [[fallthrough]];
    case PowerTypes::GroupAtkSpeed2:
        ++tier;
        [[fallthrough]];
    case PowerTypes::GroupAtkSpeed1:
        // Each chevron is shaped around the origin first, so that the quarter turn does not
        // displace it, and then moved to x 42, 62 or 82.
        for (int i = 0; i < 3; ++i)
            p.FillPolygon(
                Emblem::Transformed(Emblem::Chevron({0, 0}, {44, 24}, 10), {0, 0}, 90, {42.0f + i * 20, 60}),
                kLight);
        Pips(p, tier + 1);
        return;
    case PowerTypes::Step3:
        ++tier;
        [[fallthrough]];
    case PowerTypes::Step2:
        ++tier;
        [[fallthrough]];
    case PowerTypes::Step1:
        p.FillEllipse({48, 68}, {12, 20}, kLight);
        p.FillEllipse({80, 48}, {12, 20}, kLight);
        Pips(p, tier + 1);
        return;
    case PowerTypes::RandomLevelUp:
        p.FillRoundRect({34, 34, 60, 60}, 10, kLight);
        for (Vec2 d : {Vec2{48, 48}, Vec2{80, 80}, Vec2{64, 64}})
            p.FillCircle(d, 6, kInk);
        return;
    case PowerTypes::GroupLevelUp:
        for (int i = 0; i < 2; ++i)
            p.FillPolygon(Emblem::Chevron({64, 50.0f + i * 24}, {56, 30}, 12), kLight);
        return;
    case PowerTypes::Exp:
        p.FillPolygon(Emblem::Star(kCentre, 40, 17, 5), kLight);
        return;
    case PowerTypes::Gold:
        p.FillCircle(kCentre, 34, kGold);
        p.StrokeCircle(kCentre, 24, 5, Color::Hex(0x9a6a10));
        return;
    case PowerTypes::CastleMaxHp:
        p.FillPolygon(Emblem::Heart(kCentre, {72, 64}), kLight);
        // Painted in the disc's own colour, the cross looks cut out of the heart.
        p.FillPolygon(Emblem::Cross(kCentre, 30, 9), GeneralColor(type));
        return;
    case PowerTypes::CastleRecovery:
        p.FillPolygon(Emblem::Shield(kCentre, {64, 76}), kLight);
        // Green here, not the disc's gold, which helps to tell this icon from CastleMaxHp on the
        // same disc.
        p.FillPolygon(Emblem::Cross(kCentre, 34, 10), Color::Hex(0x3f9c5a));
        return;
    case PowerTypes::Match5Upgrade:
        for (int i = 0; i < 5; ++i)
            p.FillCircle({24.0f + i * 20, 64}, 8, kLight);
        p.FillPolygon(Emblem::Arrow({64, 100}, {64, 80}, 6, 18, 10), kGold);
        return;
    case PowerTypes::Slow:
        p.StrokeCircle(kCentre, 34, 8, kLight);
        p.Line(kCentre, {64, 40}, 7, kLight);
        p.Line(kCentre, {82, 64}, 7, kLight);
        return;
    case PowerTypes::StepLimit:
        p.FillEllipse({56, 64}, {14, 24}, kLight);
        p.FillPolygon(Emblem::Cross({92, 40}, 26, 8), kGold);
        return;
    case PowerTypes::StepDirection:
        p.FillPolygon(Emblem::Arrow({36, 92}, {92, 36}, 10, 30, 22), kLight);
        p.FillPolygon(Emblem::Arrow({92, 92}, {36, 36}, 10, 30, 22), kLight);
        return;
    case PowerTypes::NextStage:
        p.FillPolygon(Emblem::Crown(kCentre, {72, 52}, 3), kGold);
        return;
    case PowerTypes::LevelUpPattern:
        p.FillRoundRect({36, 52, 56, 44}, 8, kLight);
        p.FillPolygon(Emblem::Chevron({64, 40}, {44, 24}, 10), kGold);
        return;
    case PowerTypes::AddRow:
        // Cells 24 wide at a step of 28 leave gaps of 4 and span x 24 to 104, centred on the icon.
        for (int i = 0; i < 3; ++i)
            p.FillRoundRect({24.0f + i * 28, 70, 24, 24}, 5, kLight);
        p.FillPolygon(Emblem::Arrow({64, 62}, {64, 26}, 10, 30, 18), kGold);
        return;
    // A general power without a case keeps a bare disc. Family powers don't get here, as PowerIcon
    // sends them to FamilyIcon.
    default:
        return;
    }
}

// The mark in the corner of a family power's icon.
void KindMark(Painter& p, PowerKind kind, Vec2 at)
{
    // The larger dark disc leaves a rim of 4 pixels around the pale one, which sets the mark off
    // from whatever unit picture lies below.
    p.FillCircle(at, 24, kInk);
    p.FillCircle(at, 20, Color::Hex(0xfff2c8));
    switch (kind)
    {
    case PowerKind::Damage:
        p.FillPolygon(Emblem::Arrow({at.x - 10, at.y + 12}, {at.x + 12, at.y - 12}, 6, 14, 10), kInk);
        return;
    case PowerKind::Speed:
        p.FillPolygon(Emblem::Transformed(Emblem::Chevron({0, 0}, {22, 14}, 6), {0, 0}, 90, {at.x - 4, at.y}),
                      kInk);
        p.FillPolygon(Emblem::Transformed(Emblem::Chevron({0, 0}, {22, 14}, 6), {0, 0}, 90, {at.x + 6, at.y}),
                      kInk);
        return;
    case PowerKind::Duration:
        p.StrokeCircle(at, 12, 4, kInk);
        p.Line(at, {at.x, at.y - 8}, 4, kInk);
        p.Line(at, {at.x + 6, at.y}, 4, kInk);
        return;
    case PowerKind::Range:
        p.StrokeCircle(at, 13, 3, kInk);
        p.FillCircle(at, 5, kInk);
        return;
    case PowerKind::Chance:
        p.FillPolygon(Emblem::Diamond(at, {26, 26}), kInk);
        // The pale dot repeats the disc's colour and so reads as a hole in the diamond.
        p.FillCircle(at, 4, Color::Hex(0xfff2c8));
        return;
    case PowerKind::Status:
        p.FillPolygon(Emblem::Star(at, 14, 6, 4), kInk);
        return;
    }
}

Bitmap GeneralIcon(PowerTypes type)
{
    Bitmap bmp(kIconPixels, kIconPixels);
    Painter p(bmp);
    Color disc = GeneralColor(type);
    // The highlight sits up and left of the centre. A radius of 58 leaves 6 pixels to the edge,
    // room for the outline of 3 that goes on last, around disc and glyph together.
    p.FillCircle(kCentre, 58, Paint::Radial({54, 50}, 64, Color::Lerp(disc, Color::White(), 0.3f), disc));
    GeneralGlyph(p, type);
    Outline(bmp, 3, kInk);
    return bmp;
}

Bitmap FamilyIcon(PowerTypes type)
{
    // Family powers must stand in blocks of seven, in the order of UnitGroups: offsets 0 to 6 give
    // family 0, offset 7 gives family 1. A power inserted inside a block would shift every later
    // one to the wrong unit.
    int family = (static_cast<int>(type) - kFirstFamilyPower) / 7;
    const Bitmap& unit = UnitPicture(static_cast<UnitGroups>(family), UnitGrades::G, 1)->bitmap();
    // The mark goes onto a copy, since the unit's bitmap belongs to a picture that others may be
    // showing.
    Bitmap bmp(unit.Width(), unit.Height());
    bmp.Composite(unit, 0, 0);
    Painter p(bmp);
    KindMark(p, FamilyPowerKind(type), {unit.Width() - 30.0f, unit.Height() - 30.0f});
    return bmp;
}

Bitmap Background(UnitGrades grade)
{
    static constexpr std::array<uint32_t, 3> kTop{0x6fd36a, 0x5aa8f0, 0xb07ef0};
    static constexpr std::array<uint32_t, 3> kBottom{0x2a7a34, 0x1f4f9a, 0x56249a};
    // Indexes the colour tables and sets the number of diamonds, so the grade's value must be 0, 1
    // or 2. The diamonds stay centred on x 160: value 1 puts them at 149 and 171, value 2 at 138,
    // 160 and 182.
    size_t g = static_cast<size_t>(grade);
    Bitmap bmp(320, 120);
    Painter p(bmp);
    p.FillRoundRect({4, 4, 312, 112}, 18,
                    Paint::Linear({0, 4}, {0, 116}, Color::Hex(kTop[g]), Color::Hex(kBottom[g])));
    p.StrokeRoundRect({8, 8, 304, 104}, 14, 3, Color::White().WithAlpha(0.55f));
    // One, two or three diamonds along the top rim, so the grade reads without its colour.
    for (size_t i = 0; i <= g; ++i)
        p.FillPolygon(Emblem::Diamond({160.0f + (i - g / 2.0f) * 22, 14}, {14, 16}), kGold);
    return bmp;
}
} // namespace

// Sorts by words in the type's name, so renaming a power can change its mark. The order of the
// tests settles names with several of the words: one with both Rate and Damage counts as Speed. A
// name with none of them is a Status.
PowerKind FamilyPowerKind(PowerTypes type)
{
    std::string_view name = PowerTypeName(type);
    auto has = [name](std::string_view word) { return name.find(word) != std::string_view::npos; };
    if (has("Rate") || has("Speed"))
        return PowerKind::Speed;
    if (has("Duration") || has("Time"))
        return PowerKind::Duration;
    if (has("Range") || has("Scale"))
        return PowerKind::Range;
    if (has("Chance"))
        return PowerKind::Chance;
    if (has("Damage") || has("Power") || has("Boost"))
        return PowerKind::Damage;
    return PowerKind::Status;
}

PictureRef PowerIcon(PowerTypes type)
{
    static std::array<PictureRef, kPowerTypeCount> cache;
    PictureRef& icon = cache[static_cast<size_t>(type)];
    // The function captures the type by value because it can run after this call has returned.
    if (!icon)
        icon = MakeDeferredPicture(
            kIconPixels, kIconPixels,
            [type]
            { return static_cast<int>(type) >= kFirstFamilyPower ? FamilyIcon(type) : GeneralIcon(type); },
            kIconPixels);
    return icon;
}

PictureRef GradeBackground(UnitGrades grade)
{
    static std::array<PictureRef, 3> cache;
    PictureRef& back = cache[static_cast<size_t>(grade)];
    if (!back)
        back = MakePicture(Background(grade), 120);
    return back;
}

PictureRef OpenBoxPicture(int level)
{
    // Bronze, silver or gold fittings, as the box's level gives them.
    const int tier = std::clamp(level, 2, 4) - 2;
    // Level 2 and below give slot 0, level 3 slot 1, level 4 and above slot 2, so no level can
    // index outside the three slots.
    static std::array<PictureRef, 3> cache;
    PictureRef& open = cache[static_cast<size_t>(tier)];
    if (open)
        return open;
    const Color fitting[3] = {Color::Hex(0xc7843f), Color::Hex(0xd4dbe6), kGold};
    const Color wood = tier == 2 ? Color::Hex(0x8e3f2c) : Color::Hex(0xa8703c);
    const Color woodDark = Color::Lerp(wood, kInk, 0.45f);
    // Painted from back to front: light, lid, shining pieces, then the body, whose top edge at y
    // 60 covers the lower part of the pieces so that they seem to lie inside.
    Bitmap bmp(kIconPixels, kIconPixels);
    Painter p(bmp);
    // The light that pours out of it.
    p.FillCircle({64, 56}, 58,
                 Paint::Radial({64, 56}, 58, Color::Hex(0xfff2b0, 0.85f), Color::Hex(0xffd45a, 0)));
    for (int i = 0; i < 9; ++i)
    {
        // Nine rays fan from 200 to 340 degrees in steps of 17.5. With y growing downwards these
        // angles point up, the fifth, at 270, straight up.
        const float a = (200 + i * 17.5f) * std::numbers::pi_v<float> / 180;
        p.Line({64, 58}, {64 + std::cos(a) * 60, 58 + std::sin(a) * 60}, 5, Color::Hex(0xfff6c8, 0.55f));
    }
    // The lid, thrown back, its inside dark.
    p.FillPolygon({{22, 54}, {106, 54}, {98, 22}, {30, 22}},
                  Paint::Linear({0, 22}, {0, 54}, Color::Lerp(woodDark, kInk, 0.4f), woodDark));
    p.FillRect({26, 20, 76, 6}, fitting[tier]);
    // What shines inside.
    for (Vec2 c : {Vec2{44, 56}, Vec2{58, 52}, Vec2{72, 55}, Vec2{86, 57}, Vec2{52, 60}, Vec2{78, 61}})
        p.FillCircle(
            c, 7, Paint::Linear({c.x, c.y - 7}, {c.x, c.y + 7}, Color::Hex(0xfff1a0), Color::Hex(0xd9971e)));
    // The body.
    p.FillRoundRect({17, 60, 94, 46}, 6,
                    Paint::Linear({0, 60}, {0, 106}, Color::Lerp(wood, Color::White(), 0.15f), woodDark));
    p.FillRect({17, 60, 94, 7}, fitting[tier]);
    // The straps start 13 pixels in from the body's left edge and end 13 short of its right one.
    for (float x : {30.0f, 90.0f})
        p.FillRect({x, 60, 8, 46}, fitting[tier]);
    // The lock comes after the body and its top band, as it would otherwise be painted over.
    p.FillRoundRect({56, 68, 16, 18}, 3, fitting[tier]);
    p.FillCircle({64, 75}, 3, kInk);
    Outline(bmp, 3, kInk);
    open = MakePicture(std::move(bmp), static_cast<float>(kUnitPixels));
    return open;
}

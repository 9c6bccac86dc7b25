/*
 * Paints the treasure chest from back to front: wooden body, bands, corner plates, lock, then
 * banner and level badge. Two local helpers carry the shape: lidHeight gives the curved top at any
 * x, and band cuts a vertical strip beneath it, so body and bands share one outline. The look
 * stops changing at tier 4, while the badge goes on showing the real level. The glow and sparkles
 * are added around the finished, inked layer.
 */
#include "units/unit_art_parts.h"

#include "core/palette.h"

#include <algorithm>
#include <utility>

namespace UnitArt
{
// The chest grows richer: plain wood, then iron bands, then gold trim, then jewels and a glow.
Bitmap Chest(int level)
{
    // Decoration follows tier and the numeral follows level: a level 6 chest looks like level 4
    // but is marked 6.
    int tier = std::min(level, 4);
    Bitmap layer = Layer();
    Painter painter(layer);
    constexpr float kLeft = 17, kRight = 111, kLidTop = 28, kLidEdge = 48, kSeam = 63, kBottom = 106;
    auto lidHeight = [&](float x)
    {
        float u = (x - 64) / ((kRight - kLeft) * 0.5f);
        // Half an ellipse: 28 at the middle, 48 at both sides, about 34.2 at x 30. The clamp keeps
        // rounding at the ends from handing sqrt a negative number.
        return kLidEdge - (kLidEdge - kLidTop) * std::sqrt(std::max(0.0f, 1 - u * u));
    };
    auto band = [&](float x0, float x1, float top)
    {
        Contour out;
        for (int i = 0; i <= 8; ++i)
        {
            float x = Lerp(x0, x1, i / 8.0f);
            // Smaller y is higher, so max takes the lower of the two edges. With a top of 0 the
            // lid's curve decides.
            out.push_back({x, std::max(top, lidHeight(x))});
        }
        out.push_back({x1, kBottom});
        out.push_back({x0, kBottom});
        return out;
    };

    Color wood = tier >= 4 ? Color::Hex(0x8e3f2c) : Color::Hex(0xa8703c);
    Color woodDark = Mix(wood, kInk, 0.4f);
    painter.FillPolygon(band(kLeft, kRight, 0), Paint::Linear({0, kLidTop}, {0, kBottom},
                                                              Mix(wood, Color::White(), 0.15f), woodDark));
    for (float y : {78.0f, 92.0f})
        painter.Line({kLeft + 3, y}, {kRight - 3, y}, 1.6f, woodDark.WithAlpha(0.8f));
    painter.Polyline(Contour{{kLeft + 6, kLidEdge - 2}, {64, kLidTop + 8}, {kRight - 6, kLidEdge - 2}}, 1.4f,
                     Color::White().WithAlpha(0.18f));
    // The lid's front edge.
    painter.FillRect({kLeft, kSeam - 5, kRight - kLeft, 7}, Mix(wood, kInk, 0.25f));

    Color bandColor = tier >= 3 ? kGold : Color::Hex(0x7d8598);
    Paint bandPaint =
        tier >= 3 ? GoldPaint(kLidTop, kBottom)
                  : Paint::Linear({0, kLidTop}, {0, kBottom}, Color::Hex(0x9aa2b4), Color::Hex(0x555c6e));
    if (tier >= 2)
    {
        // The strips are 8 wide, which puts their centres at 34 and 94, both 30 from the middle.
        for (float x : {30.0f, 90.0f})
        {
            painter.FillPolygon(band(x, x + 8, 0), bandPaint);
            for (float y : {lidHeight(x + 4) + 5, 74.0f, 98.0f})
                painter.FillCircle({x + 4, y}, 1.8f, Mix(bandColor, Color::White(), 0.6f));
        }
        // One pixel shorter than the wooden edge beneath, so a dark line of wood remains under the
        // metal.
        painter.FillRect({kLeft, kSeam - 5, kRight - kLeft, 6}, bandPaint);
    }
    if (tier >= 3)
    {
        for (bool right : {false, true})
        {
            // The sign s turns offsets towards the middle, so one set of numbers serves both
            // sides; the plates stick out 2 pixels past the body.
            float x = right ? kRight : kLeft, s = right ? -1.0f : 1.0f;
            painter.FillPolygon(
                {{x - 2 * s, kBottom + 2}, {x + 15 * s, kBottom + 2}, {x - 2 * s, kBottom - 15}}, bandPaint);
            painter.FillPolygon(
                {{x - 2 * s, kLidEdge - 4}, {x + 10 * s, kLidEdge - 9}, {x - 2 * s, kLidEdge + 8}},
                bandPaint);
        }
    }
    if (tier >= 4)
    {
        Contour lid = band(kLeft, kRight, 0);
        // Keeps the nine points along the lid and drops the two bottom corners, so the gold line
        // follows the curve alone. The count must match the loop in band.
        lid.resize(9);
        painter.Polyline(lid, 3.0f, kGold);
    }

    // The lock: an iron hasp, then a gold shield, then a gold shield with a ruby.
    if (tier >= 3)
    {
        painter.FillPolygon(Emblem::Shield({64, 68}, {20, 24}), GoldPaint(56, 80));
        if (tier >= 4)
            painter.FillPolygon(Emblem::Diamond({64, 64}, {9, 11}), kRuby);
    }
    else
        painter.FillRoundRect({57, 57, 14, 18}, 3,
                              Paint::Linear({0, 57}, {0, 75}, Color::Hex(0xb7bdcb), Color::Hex(0x5f6677)));
    // At tier 4 the keyhole moves down 5.5 pixels to make room for the ruby.
    painter.FillCircle({64, tier >= 4 ? 71.5f : 66.0f}, 2.4f, kInk);
    painter.FillRect({63, tier >= 4 ? 72.5f : 67.0f, 2, 5}, kInk);
    if (tier >= 4)
        for (Vec2 at : {Vec2{34, 86}, Vec2{94, 86}})
            painter.FillPolygon(Emblem::Diamond(at, {8, 10}), Color::Hex(0x4fd1a0));

    if (level >= 2)
        DrawBanner(painter, tier >= 3);
    DrawLevelBadge(painter, level);
    // Ink comes before the glow is added, so the glow and sparkles get no outline or shadow.
    Ink(layer);

    if (tier < 4)
        return layer;
    // The richest chest shines: a warm glow behind it and two sparkles.
    Bitmap out = Layer();
    Painter glow(out);
    glow.FillCircle(
        {64, 66}, 62,
        Paint::Radial({64, 66}, 62, Mix(kGold, Color::White(), 0.3f).WithAlpha(0.7f), kGold.WithAlpha(0)));
    // The chest goes over the glow, and the sparkles are drawn afterwards to stay on top.
    out.Composite(layer, 0, 0);
    Painter sparkle(out);
    for (auto [at, size] : {std::pair{Vec2{16, 104}, 11.0f}, std::pair{Vec2{114, 34}, 8.0f}})
        sparkle.FillPolygon(Emblem::Star(at, size, size * 0.22f, 4), Color::White());
    return out;
}
} // namespace UnitArt

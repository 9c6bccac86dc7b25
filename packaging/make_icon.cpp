// Draws the game's icon, a castle keep on a board tile, and writes it as a PNG:
//   tilekeep_icon FILE.png SIZE

#include "platform/art.h"
#include "platform/png.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
// The tile is drawn straight into the icon; the field and the keep get bitmaps of their own,
// because clipping, outline and shadow work on a whole bitmap.
Bitmap DrawIcon(int size)
{
    Bitmap icon(size, size);
    // Drawn on a 256-pixel grid, scaled to the size asked for.
    const float k = size / 256.0f;
    Painter tilePainter(icon);
    // The pen scales grid units by k: at SIZE 64, k is 0.25 and the 232-unit tile covers 58
    // pixels.
    const Pen tile(tilePainter, {}, k);
    tile.RoundRect(
        {12, 12, 232, 232}, 44,
        Paint::Linear(tile.At({0, 12}), tile.At({0, 244}), Color::Hex(0x3d74a8), Color::Hex(0x14263b)));
    tile.StrokeRoundRect({18, 18, 220, 220}, 38, 4, Color::Hex(0x8fc1ec, 0.45f));
    // The warm field the castle stands on, cut to the tile's rounded shape.
    Bitmap field(size, size);
    Painter fieldPainter(field);
    const Pen ground(fieldPainter, {}, k);
    ground.Ellipse(
        {128, 240}, {150, 50},
        Paint::Linear(ground.At({0, 190}), ground.At({0, 244}), Color::Hex(0xe0b458), Color::Hex(0x9c6a2a)));
    // The ellipse reaches down to 290 while the tile ends at 244. Multiplying by the tile's alpha
    // removes what hangs outside and keeps the rounded edge smooth. This must come before the keep
    // is added, while the icon's alpha is still the tile's alone.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            Color c = Bitmap::Unpack(field.Get(x, y));
            c.a *= Bitmap::Unpack(icon.Get(x, y)).a;
            field.Set(x, y, Bitmap::Pack(c));
        }
    icon.Composite(field, 0, 0);

    Bitmap keep(size, size);
    Painter keepPainter(keep);
    const Pen p(keepPainter, {}, k);
    const Paint stone =
        Paint::Linear(p.At({0, 60}), p.At({0, 206}), Color::Hex(0xf4e3c0), Color::Hex(0xc9a678));
    p.RoundRect({80, 104, 96, 98}, 0, stone);
    for (float x : {52.0f, 164.0f})
    {
        p.RoundRect({x, 78, 40, 124}, 0, stone);
        // Three teeth of 10 at steps of 15 end flush with the 40-wide tower. They reach down to
        // 80, two units into it, so no gap shows.
        for (int m = 0; m < 3; ++m)
            p.RoundRect({x + m * 15, 62, 10, 18}, 0, stone);
    }
    for (int m = 0; m < 4; ++m)
        p.RoundRect({84.0f + m * 24, 90, 14, 16}, 0, stone);
    p.RoundRect({110, 146, 36, 56}, 18, Color::Hex(0x3a2a1e));
    for (float x : {66.0f, 178.0f})
        p.RoundRect({x, 104, 12, 24}, 6, Color::Hex(0x3a2a1e));
    p.Line({128, 90}, {128, 40}, 5, Color::Hex(0x5a4632));
    p.Fill({{130, 40}, {172, 52}, {130, 64}}, Color::Hex(0xe04a3a));
    // The outline comes first, so the shadow falls from the outlined shape and is not outlined
    // itself.
    Outline(keep, p.Len(5), Color::Hex(0x1b1410));
    DropShadow(keep, p.At({0, 6}), p.Len(4), Color::Hex(0x000000, 0.45f));
    icon.Composite(keep, 0, 0);
    return icon;
}
} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count gives 0, as atoi does for text without a number, so the one range
    // check rejects both before argv[1] is used.
    int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size < 16 || size > 1024)
    {
        std::cerr << "usage: tilekeep_icon FILE.png SIZE (16 to 1024)\n";
        return 2;
    }
    std::string error;
    if (!WritePng(DrawIcon(size), argv[1], error))
    {
        std::cerr << "tilekeep_icon: " << error << "\n";
        return 1;
    }
    return 0;
}

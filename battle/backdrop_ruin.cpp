/*
 * Paints the picture of a castle after it has fallen, starting from the place's own castle look
 * darkened towards ink. The standing walls go onto a separate layer, the breach shapes become a
 * mask, and the mask's alpha is then cut out of that layer. The cut walls are laid over a dark
 * fill, so the holes show shadow where the wall stood. Broken edges, soot, cracks, rubble, smoke
 * and fire follow in that order, each painted over what came before. A single random generator
 * runs through the whole drawing, so an extra or moved draw changes what comes after it.
 */
#include "battle/backdrop_parts.h"

#include "core/palette.h"

#include <cmath>

namespace Backdrop
{
namespace
{
// The ruin's smoke rises higher than the castle's roofs.
constexpr float kRuinAbove = 1.6f;

// Clears what the mask covers: the breaches in the fallen castle.
void Erase(Bitmap& bmp, const Bitmap& mask)
{
    // The loop takes its bounds from bmp but reads the mask at the same x and y, so both bitmaps
    // must have the same size.
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
        {
            // Only the mask's alpha counts, not its colour. A half-covered edge pixel cuts part
            // way: mask alpha 128 gives a cut of about 0.5, and a wall alpha of 255 drops to 127,
            // which keeps the breach edges smooth.
            float cut = float(mask.Get(x, y) >> 24) / 255.0f;
            if (cut <= 0)
                continue;
            uint32_t c = bmp.Get(x, y);
            uint32_t a = uint32_t(float(c >> 24) * (1 - cut) + 0.5f);
            bmp.Set(x, y, (c & 0x00ffffffu) | (a << 24));
        }
}

void Rubble(Painter& p, const Frame& f, const CastleLook& look, Dice& dice, float cx, float width,
            float height)
{
    for (int i = 0; i < 22; ++i)
    {
        // t places the stone across the heap, and the room to rise shrinks with its distance from
        // the middle, which makes a mound. With height 0.55 a stone at t = 0.5 rises at most
        // 0.275, and one at t = 1 or -1 stays on the ground.
        float t = dice.Range(-1, 1);
        Vec2 at{cx + t * width, -kCastleBelow + 0.08f + dice.Range(0, height * (1 - std::abs(t)))};
        Vec2 r{dice.Range(0.08f, 0.16f), dice.Range(0.06f, 0.11f)};
        Contour stone = Lump(f, at, r, dice, 6);
        p.FillPolygon(stone, Mix(look.stoneLight, look.stoneDark, dice.Range(0.2f, 0.9f)));
        p.StrokePolygon(stone, kDetail, kInk);
    }
}

void Fire(Painter& p, const Frame& f, Vec2 at, float size)
{
    // The glow goes down first so that both flames stand in front of it; the small pale flame
    // comes last and sits lower, inside the large one.
    Glow(p, f.P(at.x, at.y + size * 0.3f), f.L(size * 1.6f), Color::Hex(0xff7a2a, 0.5f));
    Vec2 c = f.P(at.x, at.y + size * 0.45f);
    p.FillPolygon(Emblem::Flame(c, {f.L(size * 0.8f), f.L(size)}),
                  Paint::Linear({0, c.y - f.L(size / 2)}, {0, c.y + f.L(size / 2)}, Color::Hex(0xffd23a),
                                Color::Hex(0xff5a1e)));
    Vec2 inner = f.P(at.x, at.y + size * 0.3f);
    p.FillPolygon(Emblem::Flame(inner, {f.L(size * 0.4f), f.L(size * 0.55f)}), Color::Hex(0xfff0a0));
}

void Smoke(Bitmap& bmp, const Frame& f, Dice& dice, const std::vector<Vec2>& sources, float top)
{
    // The puffs are painted at full strength on their own layer and blended once at 0.78. Blending
    // them one by one would show darker patches wherever two overlap.
    Bitmap layer(bmp.Width(), bmp.Height());
    Painter s(layer);
    for (Vec2 from : sources)
        for (int i = 0; i < 12; ++i)
        {
            float t = i / 11.0f;
            // t runs from 0 at the source to 1 at the last puff, whose centre lands at top - 0.25
            // whatever height the smoke started from. Meanwhile the column drifts 0.7 to the
            // right, widens and pales.
            Vec2 at{from.x + t * 0.7f + dice.Range(-0.08f, 0.08f),
                    from.y + 0.1f + t * (top - from.y - 0.35f)};
            s.FillCircle(f.P(at), f.L(0.14f + t * 0.24f), Mix(Color::Hex(0x2e2c34), Color::Hex(0x8a8890), t));
        }
    bmp.Composite(layer, 0, 0, 0.78f);
}

void DrawRuin(const Place& place, Bitmap& bmp)
{
    // Scorched and soot-dark stone.
    CastleLook look = place.castle;
    look.stoneLight = Mix(look.stoneLight, kInk, 0.28f);
    look.stoneDark = Mix(look.stoneDark, kInk, 0.3f);
    look.lit = false;
    look.window = Color::Hex(0x141218);
    const float bottom = -kCastleBelow;
    Frame f{kCastlePixels, kCastleCentre - kCastleWidth / 2, kRuinAbove};
    // Merlons, rubble, smoke and cracks all draw from this one generator, so their order of calls
    // is part of the picture.
    Dice dice(place.seed + 13);

    // Broken edges across the masonry, left to right: everything above one is knocked away.
    const std::vector<std::vector<Vec2>> breaches{
        {{{0.0f, 0.0f},
          {0.15f, -0.3f},
          {0.35f, -0.22f},
          {0.55f, -0.7f},
          {0.8f, -0.58f},
          {0.98f, -0.95f},
          {1.2f, -0.4f},
          {1.35f, 0.0f}}},
        {{{3.65f, 0.0f},
          {3.8f, -0.45f},
          {4.05f, -0.35f},
          {4.3f, -1.05f},
          {4.6f, -0.9f},
          {4.85f, -1.2f},
          {5.1f, -0.5f},
          {5.3f, -0.6f},
          {5.45f, 0.0f}}},
        // The left tower snapped off below its ledge, the right one just under its roof.
        {{{-2.33f, -0.1f},
          {-2.1f, -0.28f},
          {-1.8f, -0.05f},
          {-1.55f, -0.4f},
          {-1.25f, -0.15f},
          {-0.81f, -0.3f}}},
        {{{5.81f, 0.22f}, {6.1f, 0.05f}, {6.35f, 0.2f}, {6.6f, -0.12f}, {6.9f, 0.1f}, {7.33f, -0.05f}}},
        // The gatehouse lost its battlements.
        {{{1.51f, 0.1f},
          {1.75f, -0.02f},
          {2.1f, 0.06f},
          {2.45f, -0.12f},
          {2.8f, 0.02f},
          {3.1f, -0.08f},
          {3.49f, 0.1f}}},
    };

    // The standing castle first, on its own layer so the breaches can be knocked out of it.
    Bitmap walls(bmp.Width(), bmp.Height());
    {
        Painter p(walls);
        Merlons(p, f, look, kWallLeft, kWallRight, 0, &dice);
        Masonry(p, f, look, kWallLeft, -kMerlonHeight, kWallRight, bottom);
        for (float cx : kTowerCentres)
            Tower(p, f, look, cx, bottom, false);
        GateHouse(p, f, look, bottom);
        Gate(p, f, look, kFootTop, true);
        Banner(p, f, look, -0.5f, 0.6f, 24);
        Foot(p, f, look);
    }
    Bitmap mask(bmp.Width(), bmp.Height());
    {
        Painter m(mask);
        for (const std::vector<Vec2>& edge : breaches)
        {
            // The broken edge is closed into an area by two corners one unit above the picture's
            // top. The first breach, for example, removes everything between x 0 and 1.35 from its
            // jagged line up to y 2.6.
            std::vector<Vec2> cut = edge;
            cut.push_back({edge.back().x, kRuinAbove + 1});
            cut.push_back({edge.front().x, kRuinAbove + 1});
            m.FillPolygon(f.C(cut), Color::Black());
        }
    }
    Erase(walls, mask);
    Painter p(bmp);
    // Through a breach the far side of the broken wall shows, in shadow.
    const Color inside = Mix(look.stoneDark, kInk, 0.6f);
    // This fill must go in before the walls are composited, or it would cover them instead of
    // showing only through the holes.
    p.FillRect(f.R(kWallLeft, -kMerlonHeight, kWallRight, bottom), inside);
    bmp.Composite(walls, 0, 0);
    // The broken stone along every breach: its rough inner face, then the outline.
    for (const std::vector<Vec2>& broken : breaches)
    {
        // The open edge is stroked, not the closed cut shape, so no outline runs up the sides of
        // the removed part.
        Contour edge = f.C(broken);
        p.Polyline(edge, f.L(0.07f), Mix(look.stoneDark, kInk, 0.35f));
        p.Polyline(edge, kOutline, kInk);
    }
    // Cracks and soot.
    for (Vec2 at :
         std::vector<Vec2>{{-0.6f, -0.9f}, {2.0f, -0.5f}, {3.3f, -1.2f}, {5.6f, -1.0f}, {6.5f, -0.9f}})
    {
        p.FillCircle(f.P(at), f.L(0.45f),
                     Paint::Radial(f.P(at), f.L(0.45f), Color::Hex(0x000000, 0.4f), Color::Hex(0x000000, 0)));
        Contour crack{f.P(at)};
        Vec2 c = at;
        for (int i = 0; i < 4; ++i)
        {
            // Each of the four steps goes down by 0.12 to 0.2, so a crack is 0.48 to 0.8 tall and
            // never turns upwards.
            c = {c.x + dice.Range(-0.12f, 0.12f), c.y - dice.Range(0.12f, 0.2f)};
            crack.push_back(f.P(c));
        }
        p.Polyline(crack, kDetail, kInk);
    }
    Rubble(p, f, look, dice, 0.75f, 0.75f, 0.55f);
    Rubble(p, f, look, dice, 4.55f, 0.85f, 0.65f);
    Rubble(p, f, look, dice, -1.6f, 0.7f, 0.45f);
    Rubble(p, f, look, dice, 2.5f, 0.6f, 0.3f);
    Rubble(p, f, look, dice, 6.3f, 0.5f, 0.3f);
    // The first two fires sit in the wall breaches and the last two on the broken towers. The
    // order matters, because the loop below gives the first two the larger size. The smoke uses
    // the same points and goes first, leaving the flames in front.
    const std::vector<Vec2> fires{{0.85f, -0.9f}, {4.7f, -1.15f}, {-1.5f, -0.35f}, {6.3f, -0.1f}};
    Smoke(bmp, f, dice, fires, kRuinAbove);
    for (size_t i = 0; i < fires.size(); ++i)
        Fire(p, f, fires[i], i < 2 ? 0.42f : 0.3f);
}
} // namespace

PictureRef CastleFallen(const Place& place)
{
    // The callback holds place by reference, so it may run only while the caller's place still
    // exists.
    return CastlePicture(kRuinAbove, [&place](Bitmap& bmp) { DrawRuin(place, bmp); });
}
} // namespace Backdrop

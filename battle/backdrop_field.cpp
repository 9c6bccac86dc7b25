/*
 * Paints the ground picture behind the board and the pictures of the board's tiles. BackPicture
 * only hands over a deferred drawing; when that runs, BackBitmap works from back to front: ground
 * gradient, enemy path, one of five scenery painters, board shadow, paving and shade. The scenery
 * painters take their places from Spots, which keeps them off board and path and returns them far
 * to near. One Dice runs through the scenery and then the paving, so an added or dropped draw
 * changes what is painted after it. TilePicture stands apart: it draws at once, without dice, in
 * plain pixels.
 */
#include "battle/backdrop_parts.h"

#include "core/palette.h"

#include <algorithm>
#include <cmath>

namespace Backdrop
{
namespace
{
// Pixels per unit. The grid, the bitmap's size and the size BackPicture announces all come from
// it, so they change together.
constexpr float kBackPixels = 120;
constexpr float kTilePixels = 128;
// The field keeps its scenery off the board, its rows to come and the strip above the castle.
constexpr float kBoardLeft = -0.75f, kBoardRight = 5.75f, kBoardBottom = -0.85f, kBoardTop = 7.8f;
// Field and courtyard meet along the castle's wall; the paving shows from under the castle's foot.
constexpr float kCourtyardTop = -1.1f, kPavingTop = -2.6f;
// The board's own shadow on the ground, along its bottom edge (it grows upwards).
constexpr float kBoardShadowTop = -0.45f;

// Tests a piece's anchor point, not its full extent. The limits are exclusive: y 7.8 exactly is
// already off the board, which is where Spots starts its far band.
bool OnBoard(Vec2 at)
{
    return at.x > kBoardLeft && at.x < kBoardRight && at.y > kBoardBottom && at.y < kBoardTop;
}

// The path the enemies come down: from the horizon, widening to the board's top edge.
float PathHalfWidth(float y)
{
    // The clamp holds the half width at 2.6 up to y 5 and at 0.35 from y 10 on; halfway, at y 7.5,
    // it is 1.475.
    return Lerp(2.6f, 0.35f, Clamp01((y - 5.0f) / 5.0f));
}

float PathCentre(float y)
{
    // The sway keeps the centre line between x 2.15 and 2.85. Path draws from this and OnPath
    // tests against it, so a new bend belongs here or scenery would stand on the road.
    return kCastleCentre + 0.35f * std::sin(y * 0.9f);
}

bool OnPath(Vec2 at)
{
    // The 0.15 is clearance beside the road. Rows up to y 5 need no test: there the road lies
    // inside the board's rectangle (at y 4.8 it spans about -0.42 to 4.78), which OnBoard already
    // rejects.
    return at.y > 5.0f && std::abs(at.x - PathCentre(at.y)) < PathHalfWidth(at.y) + 0.15f;
}

// Places for scenery on the field, nearer ones larger; none on the board or on the path.
struct Spot
{
    Vec2 at;
    float scale;
};

std::vector<Spot> Spots(Dice& dice, int count)
{
    std::vector<Spot> spots;
    // Rejected tries count too, and 20 per wanted place is the limit, so the loop ends even if
    // hardly any place is free. The result may then hold fewer than `count`.
    for (int tries = 0; int(spots.size()) < count && tries < count * 20; ++tries)
    {
        // Most go to the strips beside the board, which both framings show.
        Vec2 at = dice.Next() < 0.65f
                      ? Vec2{dice.Next() < 0.5f ? dice.Range(-3.4f, -0.9f) : dice.Range(5.9f, 8.4f),
                             dice.Range(-0.7f, 9.6f)}
                      : Vec2{dice.Range(-3.4f, 8.4f), dice.Range(7.8f, 9.8f)};
        // With these ranges the side strips already miss the road, which stays between x -0.6 and
        // 5.6 with its clearance. Rejections come from the far band, where the road cuts through.
        if (OnBoard(at) || OnPath(at))
            continue;
        // Height stands for distance: y -0.7 gives a scale of about 0.99, y 9.8 about 0.62.
        spots.push_back({at, 1.0f - 0.035f * (at.y + 1)});
    }
    // Far scenery first, so nearer pieces overlap it.
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.at.y > b.at.y; });
    return spots;
}

void Tuft(Painter& p, const Frame& f, Spot s, Color c)
{
    // Three blades fan out from one root. At scale 1 the upright one is 0.192 units tall and the
    // leaning ones 0.144.
    float h = 0.16f * s.scale;
    for (float lean : {-0.09f, 0.0f, 0.08f})
        p.Line(f.P(s.at), f.P(s.at.x + lean * s.scale, s.at.y + h * (lean == 0 ? 1.2f : 0.9f)),
               f.L(0.03f * s.scale), c);
}

void Meadow(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    // Spots runs once, before the first turn, so every position is drawn from the dice ahead of
    // any piece's own rolls. A different count therefore changes the pieces as well as their
    // places.
    for (const Spot& s : Spots(dice, 110))
    {
        // The limits below are cumulative: 45% tufts, 30% flowers, 15% bushes and 10% stones.
        float roll = dice.Next();
        float k = s.scale;
        if (roll < 0.45f)
            Tuft(p, f, s, place.detail);
        else if (roll < 0.75f)
        {
            // Rolled once per flower, outside the petal loop, so its five petals match.
            Color petal = dice.Next() < 0.5f ? place.accent : place.accent2;
            for (int i = 0; i < 5; ++i)
            {
                float a = 6.2831853f * i / 5;
                p.FillCircle(f.P(s.at.x + std::cos(a) * 0.05f * k, s.at.y + std::sin(a) * 0.05f * k),
                             f.L(0.035f * k), petal);
            }
            // Painted last: the petals' inner edges stop 0.015 from the middle, and this heart of
            // radius 0.025 covers them.
            p.FillCircle(f.P(s.at), f.L(0.025f * k), Color::Hex(0xf0a030));
        }
        else if (roll < 0.9f)
        {
            // A round bush with a lit side.
            p.FillEllipse(f.P(s.at.x, s.at.y - 0.04f * k), {f.L(0.22f * k), f.L(0.06f * k)},
                          Color::Hex(0, 0.18f));
            p.FillCircle(f.P(s.at.x - 0.1f * k, s.at.y + 0.08f * k), f.L(0.12f * k), place.detailDark);
            p.FillCircle(f.P(s.at.x + 0.08f * k, s.at.y + 0.1f * k), f.L(0.14f * k), place.detail);
            p.FillCircle(f.P(s.at.x + 0.02f * k, s.at.y + 0.14f * k), f.L(0.06f * k),
                         Mix(place.detail, Color::White(), 0.25f));
        }
        else
            p.FillPolygon(Lump(f, s.at, {0.09f * k, 0.06f * k}, dice), Color::Hex(0xb9b7a8));
    }
}

void Sand(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (const Spot& s : Spots(dice, 90))
    {
        float roll = dice.Next();
        float k = s.scale;
        if (roll < 0.55f)
        {
            // Wind ripples: short shallow arcs.
            Contour arc;
            for (int i = 0; i <= 8; ++i)
            {
                // t runs from -0.5 to 0.5, so the parabola is 0 at both ends and rises to 0.03
                // units in the middle at scale 1, over a width of 0.5.
                float t = i / 8.0f - 0.5f;
                arc.push_back(f.P(s.at.x + t * 0.5f * k, s.at.y + (0.25f - t * t) * 0.12f * k));
            }
            p.Polyline(arc, f.L(0.025f * k), place.detail.WithAlpha(0.7f));
        }
        else if (roll < 0.8f)
            p.FillPolygon(Lump(f, s.at, {0.08f * k, 0.05f * k}, dice), place.accent2);
        else
        {
            // A small cactus with two arms.
            Color c = place.accent;
            float h = 0.36f * k, w = 0.07f * k;
            p.FillEllipse(f.P(s.at.x, s.at.y - 0.02f), {f.L(0.12f * k), f.L(0.035f * k)},
                          Color::Hex(0, 0.18f));
            // The corner radius equals half the trunk's width, which rounds its top and bottom
            // fully.
            p.FillRoundRect(f.R(s.at.x - w, s.at.y + h, s.at.x + w, s.at.y), f.L(w), c);
            p.FillRoundRect(f.R(s.at.x - 0.17f * k, s.at.y + h * 0.7f, s.at.x - 0.1f * k, s.at.y + h * 0.35f),
                            f.L(0.035f * k), c);
            p.FillRoundRect(f.R(s.at.x + 0.1f * k, s.at.y + h * 0.8f, s.at.x + 0.17f * k, s.at.y + h * 0.45f),
                            f.L(0.035f * k), c);
            // Each arm stands clear of the trunk, so a short bar joins them just above the arm's
            // lower end: at 0.4 of the height on the left, 0.5 on the right.
            p.Line(f.P(s.at.x - 0.1f * k, s.at.y + h * 0.4f), f.P(s.at.x - w, s.at.y + h * 0.4f),
                   f.L(0.05f * k), c);
            p.Line(f.P(s.at.x + 0.1f * k, s.at.y + h * 0.5f), f.P(s.at.x + w, s.at.y + h * 0.5f),
                   f.L(0.05f * k), c);
        }
    }
}

void Pine(Painter& p, const Frame& f, Vec2 at, float k, Color c, bool snow)
{
    p.FillEllipse(f.P(at.x, at.y - 0.02f), {f.L(0.22f * k), f.L(0.05f * k)}, Color::Hex(0x5a6a90, 0.25f));
    p.Line(f.P(at), f.P(at.x, at.y + 0.12f * k), f.L(0.05f * k), Color::Hex(0x5a4030));
    for (int tier = 0; tier < 3; ++tier)
    {
        // At k 1 the tiers start at 0.08, 0.22 and 0.36 with half widths 0.22, 0.17 and 0.12. Each
        // is 0.26 tall, so it overlaps the one below by 0.12 and no gap shows between them.
        float y = at.y + 0.08f * k + tier * 0.14f * k, half = (0.22f - tier * 0.05f) * k;
        p.FillPolygon(f.C({{at.x - half, y}, {at.x, y + 0.26f * k}, {at.x + half, y}}), c);
        // The cap starts 0.17 up a tier of 0.26, where the triangle has narrowed to about 0.35 of
        // its base; that factor keeps the snow within the tier's slopes.
        if (snow)
            p.FillPolygon(f.C({{at.x - half * 0.35f, y + 0.17f * k},
                               {at.x, y + 0.26f * k},
                               {at.x + half * 0.35f, y + 0.17f * k}}),
                          Color::Hex(0xffffff));
    }
}

void Snow(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (const Spot& s : Spots(dice, 70))
    {
        float roll = dice.Next();
        float k = s.scale;
        if (roll < 0.45f)
        {
            // A drift: a soft mound with its blue shadow.
            p.FillEllipse(f.P(s.at.x + 0.03f, s.at.y - 0.03f), {f.L(0.3f * k), f.L(0.07f * k)},
                          place.pathEdge.WithAlpha(0.6f));
            // Painted over the shadow, which is wider and set right and down, so a blue rim stays
            // visible along the lower right.
            p.FillEllipse(f.P(s.at), {f.L(0.28f * k), f.L(0.07f * k)}, Color::Hex(0xfbfdff));
        }
        else if (roll < 0.75f)
            Pine(p, f, s.at, k * 1.2f, place.detail, true);
        else
        {
            p.FillPolygon(Lump(f, s.at, {0.11f * k, 0.08f * k}, dice), place.accent2);
            p.FillEllipse(f.P(s.at.x, s.at.y + 0.05f * k), {f.L(0.08f * k), f.L(0.03f * k)},
                          Color::Hex(0xffffff));
        }
    }
}

void Marsh(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (const Spot& s : Spots(dice, 90))
    {
        float roll = dice.Next();
        float k = s.scale;
        if (roll < 0.2f)
        {
            // A pool with the moon's light on it and a lily pad.
            Vec2 r{f.L(0.34f * k), f.L(0.1f * k)};
            p.FillEllipse(f.P(s.at), r, place.detailDark);
            p.StrokeEllipse(f.P(s.at), {r.x * 0.7f, r.y * 0.55f}, f.L(0.015f), Color::Hex(0x8fc0cf, 0.45f));
            p.FillEllipse(f.P(s.at.x + 0.12f * k, s.at.y - 0.01f), {f.L(0.06f * k), f.L(0.025f * k)},
                          place.detail);
        }
        else if (roll < 0.6f)
        {
            // Reeds with their brown heads.
            for (float dx : {-0.05f, 0.0f, 0.06f})
            {
                // Outer reeds lean away from the middle one, and dx also changes the height: 0.21,
                // 0.26 and 0.32 units at scale 1.
                Vec2 tip{s.at.x + dx * k * 1.4f, s.at.y + (0.26f + dx) * k};
                p.Line(f.P(s.at.x + dx * k, s.at.y), f.P(tip), f.L(0.02f * k), place.detail);
                // An exact comparison works because dx is one of the literals above. Only the
                // middle reed carries a head.
                if (dx == 0)
                    p.FillRoundRect(
                        f.R(tip.x - 0.02f * k, tip.y + 0.02f, tip.x + 0.02f * k, tip.y - 0.08f * k),
                        f.L(0.02f * k), place.accent2);
            }
        }
        else if (roll < 0.85f)
        {
            // The firefly hovers a fixed 0.2 units over its spot; only its glow shrinks with
            // distance. The bright core goes on top of the glow.
            Glow(p, f.P(s.at.x, s.at.y + 0.2f), f.L(0.09f * k), place.accent.WithAlpha(0.75f));
            p.FillCircle(f.P(s.at.x, s.at.y + 0.2f), f.L(0.015f), Color::Hex(0xfffbd0));
        }
        else
        {
            // A pale toadstool.
            p.Line(f.P(s.at), f.P(s.at.x, s.at.y + 0.08f * k), f.L(0.03f * k), Color::Hex(0xd8d0b8));
            p.FillEllipse(f.P(s.at.x, s.at.y + 0.09f * k), {f.L(0.07f * k), f.L(0.04f * k)},
                          Color::Hex(0xb86aa8));
        }
    }
}

void Ash(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (const Spot& s : Spots(dice, 80))
    {
        float roll = dice.Next();
        float k = s.scale;
        if (roll < 0.25f)
        {
            // A crack with lava glowing in it.
            Contour crack;
            Vec2 at = s.at;
            for (int i = 0; i < 5; ++i)
            {
                crack.push_back(f.P(at));
                // Every step goes right by 0.05 to 0.14 and wanders up or down by at most 0.06, so
                // the crack can't double back on itself.
                at = {at.x + dice.Range(0.05f, 0.14f) * k, at.y + dice.Range(-0.06f, 0.06f) * k};
            }
            // The same line twice: a wide faint one as the glow, then a thin bright one that must
            // come second to stay visible.
            p.Polyline(crack, f.L(0.07f * k), place.accent.WithAlpha(0.35f));
            p.Polyline(crack, f.L(0.022f * k), Color::Hex(0xffc060));
        }
        else if (roll < 0.6f)
        {
            // Basalt, its top catching the glow.
            p.FillPolygon(Lump(f, s.at, {0.13f * k, 0.09f * k}, dice, 6), place.detailDark);
            p.FillPolygon(Lump(f, {s.at.x - 0.02f * k, s.at.y + 0.04f * k}, {0.07f * k, 0.035f * k}, dice, 6),
                          Mix(place.detailDark, place.accent, 0.3f));
        }
        else if (roll < 0.85f)
        {
            // A dry shrub in autumn colours.
            p.FillCircle(f.P(s.at.x - 0.06f * k, s.at.y + 0.06f * k), f.L(0.08f * k),
                         Mix(place.detail, Color::Black(), 0.25f));
            p.FillCircle(f.P(s.at.x + 0.05f * k, s.at.y + 0.08f * k), f.L(0.09f * k), place.detail);
            p.FillCircle(f.P(s.at.x, s.at.y + 0.12f * k), f.L(0.04f * k), place.accent2);
        }
        else
            Glow(p, f.P(s.at), f.L(0.05f * k), place.accent.WithAlpha(0.8f));
    }
}

void Path(Painter& p, const Frame& f, const Place& place)
{
    Contour left, right;
    // Both edges are sampled at the same heights, so their points pair up across the road.
    for (float y = 4.8f; y <= 10.2f; y += 0.1f)
    {
        left.push_back(f.P(PathCentre(y) - PathHalfWidth(y), y));
        right.push_back(f.P(PathCentre(y) + PathHalfWidth(y), y));
    }
    Contour road = left;
    // The right edge is appended backwards, so the outline goes up one side and down the other. In
    // the same order as the left it would cross itself.
    road.insert(road.end(), right.rbegin(), right.rend());
    p.FillPolygon(
        road, Paint::Linear(f.P(0, 10.2f), f.P(0, 5), Mix(place.path, place.groundFar, 0.35f), place.path));
    // The sides are stroked separately rather than as one outline, which leaves the road's two
    // ends without a line.
    p.Polyline(left, f.L(0.05f), place.pathEdge.WithAlpha(0.7f));
    p.Polyline(right, f.L(0.05f), place.pathEdge.WithAlpha(0.7f));
}

void Courtyard(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    // Stones are inset by 0.03 on each side, so joints 0.06 wide show the paveGap colour that
    // FillRows laid beneath. Odd rows start 0.35, half a stone, further left to stagger the
    // joints.
    constexpr float kRow = 0.4f, kStone = 0.7f;
    int row = 0;
    // The castle always hides the paving right behind its wall.
    for (float y = kPavingTop; y > -7.2f; y -= kRow, ++row)
        for (float x = -3.6f - (row % 2) * kStone / 2; x < 8.6f; x += kStone)
            p.FillRoundRect(f.R(x + 0.03f, y - 0.03f, x + kStone - 0.03f, y - kRow + 0.03f), f.L(0.08f),
                            Mix(place.pave, place.paveLight, dice.Range(0, 1)));
}

void TileMotif(Painter& p, Motif motif, Color c)
{
    // Everything here is measured in pixels from the tile's centre, with y down; no Frame is
    // involved.
    const Vec2 o{kTilePixels / 2, kTilePixels / 2};
    switch (motif)
    {
    case Motif::Clover:
        for (Vec2 d : {Vec2{0, -1}, Vec2{1, 0}, Vec2{0, 1}, Vec2{-1, 0}})
            p.FillCircle(o + d * 13, 11, c);
        break;
    case Motif::Ripples:
        for (float y : {-18.0f, 0.0f, 18.0f})
        {
            Contour wave;
            for (float x = -34; x <= 34; x += 2)
                wave.push_back({o.x + x, o.y + y + 5 * std::sin(x * 0.12f)});
            p.Polyline(wave, 4, c);
        }
        break;
    case Motif::Snowflake:
        for (int i = 0; i < 3; ++i)
        {
            // Three full diameters, 60 degrees apart, make the six arms.
            float a = kPi / 3 * i;
            Vec2 d{std::cos(a) * 30, std::sin(a) * 30};
            p.Line(o - d, o + d, 4, c);
        }
        p.FillPolygon(Emblem::RegularPolygon(o, 9, 6), c);
        break;
    case Motif::Rings:
        p.StrokeCircle(o, 28, 4, c);
        p.StrokeCircle(o, 15, 4, c);
        break;
    case Motif::Facets:
        p.StrokePolygon(Emblem::RegularPolygon(o, 30, 6, 30), 4, c);
        p.StrokePolygon(Emblem::RegularPolygon(o, 14, 6, 30), 4, c);
        break;
    }
}
Bitmap BackBitmap(const Place& place)
{
    const float top = 3.5f + kBackHeight / 2;
    // Centres the picture on the castle in x and on y 3.5, whatever its size.
    Frame f{kBackPixels, kCastleCentre - kBackWidth / 2, top};
    Bitmap bmp(int(kBackWidth * kBackPixels), int(kBackHeight * kBackPixels));
    // Must come first, as it overwrites every pixel. The last two bands lie only 0.02 units, or
    // 2.4 pixels, apart, which turns the gradient into a sharp edge between grass and courtyard.
    FillRows(bmp, f,
             {{top, place.horizon},
              {9.9f, place.horizon},
              {9.6f, place.groundFar},
              {kCourtyardTop + 0.02f, place.groundNear},
              {kCourtyardTop, place.paveGap}});
    // A fixed seed for each place, so its field looks the same on every run.
    Dice dice(place.seed + 100);
    Painter p(bmp);
    Path(p, f, place);
    switch (place.ground)
    {
    case Ground::Meadow:
        Meadow(p, f, place, dice);
        break;
    case Ground::Sand:
        Sand(p, f, place, dice);
        break;
    case Ground::Snow:
        Snow(p, f, place, dice);
        break;
    case Ground::Marsh:
        Marsh(p, f, place, dice);
        break;
    case Ground::Ash:
        Ash(p, f, place, dice);
        break;
    }
    // The board rests on the field: a soft shadow along its bottom edge.
    TintRows(bmp, f, -0.55f, kBoardShadowTop, 5.55f, -0.8f, Color::Black(), 0.3f, 0);
    // Goes before the shading below, because its stones would cover any shade already there.
    Courtyard(p, f, place, dice);
    // Shade under the wall and towards the bottom of the view, where the castle's numbers sit.
    TintRows(bmp, f, -3.5f, -2.9f, 8.5f, -3.8f, Color::Black(), 0.3f, 0);
    TintRows(bmp, f, -3.5f, -3.2f, 8.5f, -6, Color::Black(), 0, 0.4f);
    // Carries on at the 0.4 the previous wash ends with. Both turn y -6 into the same row, so they
    // meet without a gap or a doubled line.
    TintRows(bmp, f, -3.5f, -6, 8.5f, -7, Color::Black(), 0.4f, 0.4f);
    return bmp;
}
} // namespace

PictureRef BackPicture(const Place& place)
{
    // The size given here must match the bitmap BackBitmap makes, hence the same expressions. The
    // lambda keeps its own copy of the place, so it doesn't depend on the caller's reference when
    // it runs later.
    return MakeDeferredPicture(
        int(kBackWidth * kBackPixels), int(kBackHeight * kBackPixels), [place] { return BackBitmap(place); },
        kBackPixels);
}

PictureRef TilePicture(Color base, Motif motif)
{
    Bitmap bmp{int(kTilePixels), int(kTilePixels)};
    Painter p(bmp);
    // x, y, width and height: the tile leaves a border of one pixel on every side.
    const PixelRect tile{1, 1, kTilePixels - 2, kTilePixels - 2};
    p.FillRoundRect(
        tile, 12,
        Paint::Linear({0, 0}, {0, kTilePixels}, Mix(base, Color::White(), 0.07f), Mix(base, kInk, 0.14f)));
    // The motif goes over the base gradient but under the bevel, and at 7% white it only hints at
    // its shape.
    TileMotif(p, motif, Color::White().WithAlpha(0.07f));
    // Lit from above, shaded below.
    p.StrokeRoundRect({2.5f, 2.5f, kTilePixels - 5, kTilePixels - 5}, 10.5f, 3,
                      Paint::Linear({0, 0}, {0, kTilePixels},
                                    {{0, Color::White().WithAlpha(0.18f)},
                                     {0.45f, Color::White().WithAlpha(0)},
                                     {0.55f, Color::Black().WithAlpha(0)},
                                     {1, Color::Black().WithAlpha(0.24f)}}));
    // The bitmap is given away here, so all painting has to be finished. At 128 pixels per unit
    // the tile is one unit wide.
    return MakePicture(std::move(bmp), kTilePixels);
}
} // namespace Backdrop

/*
 * Paints a castle from vector shapes in world units, with y = 0 at the wall's top edge and y
 * growing upwards; Frame turns those units into pixels. CastleWhole hands DrawCastle to
 * CastlePicture, which defers the work and supplies the bitmap and pivot. DrawCastle then paints
 * back to front: wall, banners, towers, gatehouse, gate, foot and moss. The order matters, because
 * later parts cover the lower edges of earlier ones. Colours and the snow, moss and lit switches
 * come from CastleLook, while the roof and broken parameters let the same parts serve a damaged
 * castle.
 */
#include "battle/backdrop_parts.h"

#include "core/palette.h"

#include <cmath>

namespace Backdrop
{
namespace
{
// The gradient runs straight down between the two heights, so x plays no part. A caller may pass a
// range longer than its shape to use just the lighter end.
Paint Stone(const Frame& f, const CastleLook& look, float yTop, float yBottom)
{
    return Paint::Linear(f.P(0, yTop), f.P(0, yBottom), look.stoneLight, look.stoneDark);
}

// `at` is the middle of the opening, so half the height goes to each side.
void Slit(Painter& p, const Frame& f, const CastleLook& look, Vec2 at, float height)
{
    PixelRect r = f.R(at.x - 0.055f, at.y + height / 2, at.x + 0.055f, at.y - height / 2);
    // The glow goes down before the opening, which then stays crisp on top of it.
    if (look.lit)
        Glow(p, f.P(at), f.L(height * 0.7f), look.window.WithAlpha(0.35f));
    p.FillRoundRect(r, f.L(0.05f), look.window);
    p.StrokeRoundRect(r, f.L(0.05f), kDetail, kInk);
}

// Traces the apex once, the right side downwards, then the left side back up; closing the polygon
// gives the eaves. The half width at depth t is 0.35t² + 0.65t of kRoofHalf: at t = 0.5 that is
// 0.41 rather than 0.5, which bends the sides inwards, and at t = 1 it is exactly 1.
Contour RoofShape(const Frame& f, float cx)
{
    // Slightly curved sides, flared eaves.
    Contour out;
    out.push_back(f.P(cx, kRoofTop));
    for (int i = 1; i <= 10; ++i)
    {
        float t = i / 10.0f;
        out.push_back(
            f.P(cx + kRoofHalf * (t * t * 0.35f + t * 0.65f), kRoofTop - (kRoofTop - kTowerTop) * t));
    }
    for (int i = 10; i >= 1; --i)
    {
        float t = i / 10.0f;
        out.push_back(
            f.P(cx - kRoofHalf * (t * t * 0.35f + t * 0.65f), kRoofTop - (kRoofTop - kTowerTop) * t));
    }
    return out;
}

void Roof(Painter& p, const Frame& f, const CastleLook& look, float cx)
{
    Contour roof = RoofShape(f, cx);
    p.FillPolygon(roof,
                  Paint::Linear(f.P(cx - kRoofHalf, 0), f.P(cx + kRoofHalf, 0), look.roof, look.roofDark));
    // Rows of roof tiles.
    for (float t : {0.35f, 0.6f, 0.82f})
    {
        // Repeats the curve of RoofShape, so a change there must be made here and in the snow cap
        // too. The 0.03 keeps the row's ends inside the outline.
        float y = kRoofTop - (kRoofTop - kTowerTop) * t,
              half = kRoofHalf * (t * t * 0.35f + t * 0.65f) - 0.03f;
        p.Line(f.P(cx - half, y), f.P(cx + half, y), kDetail, look.roofDark.WithAlpha(0.7f));
    }
    if (look.snow)
    {
        // The cap reaches 0.4 of the way down, where the roof is 0.316 of kRoofHalf to each side.
        // Its lower edge zigzags a little around y to look like settled snow.
        float t = 0.4f, y = kRoofTop - (kRoofTop - kTowerTop) * t,
              half = kRoofHalf * (t * t * 0.35f + t * 0.65f);
        p.FillPolygon(f.C({{cx, kRoofTop},
                           {cx + half, y},
                           {cx + half * 0.4f, y + 0.05f},
                           {cx, y - 0.04f},
                           {cx - half * 0.5f, y + 0.06f},
                           {cx - half, y}}),
                      Color::Hex(0xfbfdff));
    }
    // Stroked after the tiles and snow so that the outline stays unbroken over both.
    p.StrokePolygon(roof, kOutline, kInk);
    p.FillCircle(f.P(cx, kRoofTop), f.L(0.045f), look.trim);
}

void Moss(Painter& p, const Frame& f, Dice& dice, float bottom)
{
    // A dense band along the bottom edge first, then a few fainter patches higher on the walls.
    for (int i = 0; i < 26; ++i)
    {
        Vec2 at{dice.Range(-2.2f, 7.2f), bottom + dice.Range(0, 0.22f)};
        p.FillEllipse(f.P(at), {f.L(dice.Range(0.1f, 0.22f)), f.L(dice.Range(0.04f, 0.08f))},
                      Color::Hex(0x4f7a3a, 0.85f));
    }
    for (int i = 0; i < 8; ++i)
        p.FillEllipse(f.P(dice.Range(-1.0f, 6.0f), dice.Range(-1.4f, -0.4f)), {f.L(0.12f), f.L(0.05f)},
                      Color::Hex(0x4f7a3a, 0.6f));
}
} // namespace

void Masonry(Painter& p, const Frame& f, const CastleLook& look, float x0, float yTop, float x1,
             float yBottom)
{
    PixelRect face = f.R(x0, yTop, x1, yBottom);
    p.FillRect(face, Stone(f, look, yTop, yBottom));
    // The last course usually runs below yBottom and must be cut off there. The clip is lifted
    // before the outline, whose outer half would otherwise be lost.
    p.SetClip(face);
    constexpr float kCourse = 0.2f, kBlock = 0.42f;
    int row = 0;
    for (float y = yTop; y > yBottom; y -= kCourse, ++row)
    {
        p.Line(f.P(x0, y - kCourse), f.P(x1, y - kCourse), kDetail, look.mortar.WithAlpha(0.75f));
        // A lit top edge on every course.
        p.Line(f.P(x0, y - kCourse - 0.02f), f.P(x1, y - kCourse - 0.02f), 1.5f,
               look.stoneLight.WithAlpha(0.35f));
        // Odd rows shift by half a block so that joints don't line up: the first joint is 0.252
        // from x0 on even rows and 0.462 on odd ones.
        for (float x = x0 + (row % 2) * kBlock / 2 + kBlock * 0.6f; x < x1; x += kBlock)
            p.Line(f.P(x, y), f.P(x, y - kCourse), kDetail, look.mortar.WithAlpha(0.75f));
    }
    p.ClearClip();
    p.StrokeRect(face, kOutline, kInk);
}

// With `broken` null all the merlons stand; otherwise one number is drawn for each, and those
// above 0.55 leave a hole. The dice therefore advance by the merlon count.
void Merlons(Painter& p, const Frame& f, const CastleLook& look, float x0, float x1, float yTop, Dice* broken)
{
    const float step = kMerlonWidth + kMerlonGap;
    // n merlons have n - 1 gaps between them, hence the added gap. For instance, a width of 0.3
    // and a gap of 0.2 over a span of 2 give int(2.2 / 0.5) = 4 merlons taking 1.8, and the row
    // starts 0.1 in to sit centred. A span narrower than one merlon gives none.
    int count = int((x1 - x0 + kMerlonGap) / step);
    float start = x0 + (x1 - x0 - (count * step - kMerlonGap)) / 2;
    for (int i = 0; i < count; ++i)
    {
        float x = start + i * step;
        if (broken && broken->Next() > 0.55f)
            continue;
        // Reaches 0.04 below the merlon's height so that masonry painted afterwards from that
        // height hides its bottom outline and leaves no seam.
        PixelRect m = f.R(x, yTop, x + kMerlonWidth, yTop - kMerlonHeight - 0.04f);
        // The gradient ends 0.6 down, whatever the merlon's height.
        p.FillRect(m, Stone(f, look, yTop, yTop - 0.6f));
        p.StrokeRect(m, kOutline, kInk);
        if (look.snow)
            p.FillRoundRect(f.R(x - 0.03f, yTop + 0.05f, x + kMerlonWidth + 0.03f, yTop - 0.05f), f.L(0.05f),
                            Color::Hex(0xfbfdff));
    }
}

// The ledge comes before the roof, whose eaves lie at kTowerTop and overlap it. Without a roof the
// ledge is the tower's top.
void Tower(Painter& p, const Frame& f, const CastleLook& look, float cx, float bottom, bool roof)
{
    Masonry(p, f, look, cx - kTowerHalf, kTowerTop, cx + kTowerHalf, bottom);
    // The ledge the roof sits on.
    PixelRect ledge =
        f.R(cx - kTowerHalf - 0.06f, kTowerTop + 0.02f, cx + kTowerHalf + 0.06f, kTowerTop - 0.1f);
    p.FillRoundRect(ledge, f.L(0.03f), look.stoneDark);
    p.StrokeRoundRect(ledge, f.L(0.03f), kOutline, kInk);
    if (roof)
        Roof(p, f, look, cx);
    Slit(p, f, look, {cx, -0.45f}, 0.34f);
    Slit(p, f, look, {cx, -1.2f}, 0.3f);
}

void Gate(Painter& p, const Frame& f, const CastleLook& look, float bottom, bool broken)
{
    auto arch = [&](float half, float top)
    {
        // Starts at the lower left, sweeps the half circle from angle pi to 0, and ends at the
        // lower right. The circle's centre is `half` below `top`, so the arch peaks exactly at
        // `top`.
        Contour out{f.P(kCastleCentre - half, bottom)};
        for (int i = 0; i <= 20; ++i)
        {
            float a = kPi * (1 - i / 20.0f);
            out.push_back(f.P(kCastleCentre + std::cos(a) * half, top - half + std::sin(a) * half));
        }
        out.push_back(f.P(kCastleCentre + half, bottom));
        return out;
    };
    // Adding 0.1 to both the half width and the top leaves the circle's centre where the door's
    // is, which makes the frame an even band around it.
    Contour frame = arch(kGateHalf + 0.1f, kGateTop + 0.1f);
    p.FillPolygon(frame, look.stoneDark);
    p.StrokePolygon(frame, kOutline, kInk);
    Contour door = arch(kGateHalf, kGateTop);
    if (broken)
    {
        // A dark opening replaces the door. The planks use fixed world positions, so they don't
        // follow kCastleCentre or kGateTop if those change.
        p.FillPolygon(door, Paint::Linear(f.P(0, kGateTop), f.P(0, bottom), Color::Hex(0x0c0a10),
                                          Color::Hex(0x2a2226)));
        // What is left of the door: two planks hanging askew, one on the ground.
        p.FillPolygon(f.C({{2.05f, -1.0f}, {2.2f, -1.05f}, {2.42f, -1.9f}, {2.27f, -1.92f}}), look.wood);
        p.StrokePolygon(f.C({{2.05f, -1.0f}, {2.2f, -1.05f}, {2.42f, -1.9f}, {2.27f, -1.92f}}), kDetail,
                        kInk);
        p.FillPolygon(f.C({{2.9f, -0.95f}, {3.0f, -1.05f}, {2.75f, -1.7f}, {2.63f, -1.62f}}), look.wood);
        p.StrokePolygon(f.C({{2.9f, -0.95f}, {3.0f, -1.05f}, {2.75f, -1.7f}, {2.63f, -1.62f}}), kDetail,
                        kInk);
        p.StrokePolygon(door, kOutline, kInk);
        return;
    }
    p.FillPolygon(door, Paint::Linear(f.P(kCastleCentre - kGateHalf, 0), f.P(kCastleCentre + kGateHalf, 0),
                                      Mix(look.wood, Color::Black(), 0.25f), look.wood));
    // Stops 0.05 short of the right edge so that no plank line doubles the door's outline.
    for (float x = kCastleCentre - kGateHalf + 0.2f; x < kCastleCentre + kGateHalf - 0.05f; x += 0.2f)
        p.Line(f.P(x, kGateTop - 0.02f), f.P(x, bottom), kDetail, Mix(look.wood, Color::Black(), 0.45f));
    for (float y : {-1.15f, -1.6f})
        p.Line(f.P(kCastleCentre - kGateHalf + 0.02f, y), f.P(kCastleCentre + kGateHalf - 0.02f, y),
               f.L(0.05f), Color::Hex(0x2c3038));
    p.FillCircle(f.P(kCastleCentre + 0.2f, -1.4f), f.L(0.04f), look.trim);
    p.StrokePolygon(door, kOutline, kInk);
}

void GateHouse(Painter& p, const Frame& f, const CastleLook& look, float bottom)
{
    // The body begins where the merlons end, and is painted after them to cover their lower edges.
    const float bodyTop = kGateHouseTop - kMerlonHeight;
    Merlons(p, f, look, kGateHouseLeft, kGateHouseRight, kGateHouseTop);
    Masonry(p, f, look, kGateHouseLeft, bodyTop, kGateHouseRight, bottom);
    // A round window above the gate.
    Vec2 at = f.P(kCastleCentre, -0.3f);
    if (look.lit)
        Glow(p, at, f.L(0.3f), look.window.WithAlpha(0.35f));
    p.FillCircle(at, f.L(0.12f), look.window);
    p.StrokeCircle(at, f.L(0.12f), kDetail, kInk);
}

// Cloth and star turn by the same tilt about the middle of the top edge, so the star stays in
// place on the cloth; the rod is not turned.
void Banner(Painter& p, const Frame& f, const CastleLook& look, float cx, float length, float tilt)
{
    const float top = -0.28f, half = 0.2f;
    Contour cloth = f.C({{cx - half, top},
                         {cx + half, top},
                         {cx + half, top - length},
                         {cx, top - length + 0.14f},
                         {cx - half, top - length}});
    Vec2 pivot = f.P(cx, top);
    cloth = Emblem::Transformed(cloth, pivot, tilt);
    p.FillPolygon(cloth, Paint::Linear(f.P(cx - half, 0), f.P(cx + half, 0), look.banner,
                                       Mix(look.banner, Color::Black(), 0.25f)));
    p.StrokePolygon(cloth, kDetail, kInk);
    Contour star =
        Emblem::Transformed(Emblem::Star(f.P(cx, top - 0.3f), f.L(0.11f), f.L(0.05f), 5), pivot, tilt);
    p.FillPolygon(star, look.trim);
    p.Line(f.P(cx - half - 0.05f, top + 0.01f), f.P(cx + half + 0.05f, top + 0.01f), f.L(0.05f), kInk);
}

void Foot(Painter& p, const Frame& f, const CastleLook& look)
{
    // From -2.3 to 7.3 is 9.6, the full kCastleWidth. It hides the ends of walls and towers that
    // run down past kFootTop.
    PixelRect foot = f.R(-2.3f, kFootTop, 7.3f, -kCastleBelow);
    p.FillRect(foot, Mix(look.stoneDark, kInk, 0.25f));
    p.Line(f.P(-2.3f, kFootTop), f.P(7.3f, kFootTop), kOutline, kInk);
}

namespace
{
void DrawCastle(const Place& place, Bitmap& bmp)
{
    const CastleLook& look = place.castle;
    const float bottom = -kCastleBelow;
    // The top edge given here must equal the `above` that CastleWhole passes to CastlePicture, or
    // the wall's top would miss the pivot.
    Frame f{kCastlePixels, kCastleCentre - kCastleWidth / 2, kCastleAbove};
    Painter p(bmp);
    Merlons(p, f, look, kWallLeft, kWallRight, 0);
    Masonry(p, f, look, kWallLeft, -kMerlonHeight, kWallRight, bottom);
    for (float x : kBannerXs)
        Banner(p, f, look, x, 0.95f);
    for (float cx : kTowerCentres)
        Tower(p, f, look, cx, bottom, true);
    GateHouse(p, f, look, bottom);
    // The gate ends at kFootTop, not at the bottom of the walls, so it stands on the foot.
    Gate(p, f, look, kFootTop, false);
    Foot(p, f, look);
    if (look.moss)
    {
        // Seeded from the place, so redrawing the same place repeats its moss.
        Dice dice(place.seed + 7);
        Moss(p, f, dice, bottom);
    }
}
} // namespace

PictureRef CastlePicture(float above, std::function<void(Bitmap&)> draw)
{
    const int width = int(std::ceil(kCastleWidth * kCastlePixels));
    const int height = int(std::ceil((above + kCastleBelow) * kCastlePixels));
    // The pivot is a fraction measured from the bottom, about 0.64 for the whole castle (1 - 1.1 /
    // 3.05). It uses the rounded-up height so that y = 0 keeps its exact pixel row.
    const float pivot = 1 - above * kCastlePixels / float(height);
    return MakeDeferredPicture(width, height,
                               [draw = std::move(draw), width, height]
                               {
                                   // Runs when the picture is drawn, not here, which is why the
                                   // size is captured by value and `draw` is moved in.
                                   Bitmap bmp(width, height);
                                   draw(bmp);
                                   return bmp;
                               },
                               kCastlePixels, {0.5f, pivot});
}

PictureRef CastleWhole(const Place& place)
{
    // Holds a reference to `place`, which must therefore outlive the deferred drawing; a temporary
    // Place would dangle.
    return CastlePicture(kCastleAbove, [&place](Bitmap& bmp) { DrawCastle(place, bmp); });
}
} // namespace Backdrop

/*
 * Draws the wide sky band that stands above the battlefield, from the colours and counts in a
 * Place. The sky gradient comes first, then stars, sun or moon and clouds, and finally one of five
 * far landscapes chosen by the place. The landscapes build depth by painting from far to near, so
 * later ridges hide the feet of what stands behind them. One generator seeded by the place passes
 * through the painters that need chance, which makes their order part of the result. The bottom
 * rows are faded last, once everything has been painted. The finished band is handed out as a
 * deferred picture that keeps its own copy of the place.
 */
#include "battle/backdrop_parts.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Backdrop
{
namespace
{
constexpr float kTopPixels = 120;

// The lowest rows fade out, so the sky band melts into the field wherever it stands.
void FadeBottom(Bitmap& bmp, int rows)
{
    // Rows are counted from the bottom up, so i = 0 is the lowest and most transparent one. rows
    // must not exceed the bitmap's height, or the row index would go below zero.
    for (int i = 0; i < rows; ++i)
    {
        int row = bmp.Height() - 1 - i;
        // Sampling at the middle of the row keeps t strictly between 0 and 1. The curve is flat at
        // both ends, so neither the start nor the end of the fade shows as a line: t = 0.25 keeps
        // about 0.16 of the alpha, t = 0.5 keeps half.
        float t = (i + 0.5f) / rows;
        float keep = t * t * (3 - 2 * t);
        for (int x = 0; x < bmp.Width(); ++x)
        {
            uint32_t c = bmp.Get(x, row);
            uint32_t a = uint32_t(float(c >> 24) * keep + 0.5f);
            bmp.Set(x, row, (c & 0x00ffffffu) | (a << 24));
        }
    }
}

// A skyline from x0 to x1 closed down to the bottom: height(x) gives its y.
Contour Ridge(const Frame& f, float x0, float x1, float bottom, const std::function<float(float)>& height,
              float step = 0.05f)
{
    Contour out;
    // The loop runs up to one step past x1 and clamps, so the skyline ends exactly at x1 even when
    // the step does not divide the width. From 0 to 1 with step 0.4 it samples 0, 0.4, 0.8 and
    // then 1.2, clamped to 1. The step must be positive.
    for (float x = x0; x < x1 + step; x += step)
        out.push_back(f.P(std::min(x, x1), height(std::min(x, x1))));
    out.push_back(f.P(x1, bottom));
    out.push_back(f.P(x0, bottom));
    return out;
}

void Clouds(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    // A touch of the sky shows through.
    const Color lit = Mix(place.midSky, place.cloud, 0.85f), shade = Mix(lit, place.midSky, 0.3f);
    for (int i = 0; i < place.clouds; ++i)
    {
        // Each cloud gets its own slot of an 11-unit width and moves only within it, so they
        // spread out instead of bunching up. With four clouds a slot is 2.75 wide, and cloud 1 has
        // its centre between about 0.2 and 1.9. The max only guards the division; with no clouds
        // the loop does not run.
        float x = -2.8f + (i + dice.Range(0.1f, 0.7f)) * (11.0f / std::max(place.clouds, 1));
        float y = dice.Range(3.4f, 5.6f);
        float w = dice.Range(0.9f, 1.5f);
        // A flat-bottomed cloud of puffs: the shade first, the lit puffs over it a little higher.
        for (int pass = 0; pass < 2; ++pass)
        {
            // Both passes use the same shape, and the lit one is raised by 0.05, so a thin strip
            // of shade stays visible along the underside.
            Color c = pass == 0 ? shade : lit;
            float lift = pass == 0 ? 0 : 0.05f;
            p.FillRoundRect(f.R(x - w, y + 0.22f + lift, x + w, y - 0.02f + lift), f.L(0.12f), c);
            p.FillCircle(f.P(x - w * 0.45f, y + 0.26f + lift), f.L(w * 0.34f), c);
            p.FillCircle(f.P(x + w * 0.1f, y + 0.38f + lift), f.L(w * 0.42f), c);
            p.FillCircle(f.P(x + w * 0.6f, y + 0.24f + lift), f.L(w * 0.28f), c);
        }
    }
}

void Stars(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (int i = 0; i < place.stars; ++i)
    {
        Vec2 at = f.P(dice.Range(-3.4f, 8.4f), dice.Range(2.6f, 6.4f));
        // The radius is in pixels, not in world units as elsewhere, so it does not go through f.L.
        float r = dice.Range(1.0f, 2.4f);
        Color c = Color::Hex(0xfff8e0, dice.Range(0.45f, 0.95f));
        p.FillCircle(at, r, c);
        // Only the largest stars get a cross of thin rays, three radii long in each direction.
        if (r > 2.1f)
        {
            p.Line({at.x - 3 * r, at.y}, {at.x + 3 * r, at.y}, 1, c.WithAlpha(0.5f));
            p.Line({at.x, at.y - 3 * r}, {at.x, at.y + 3 * r}, 1, c.WithAlpha(0.5f));
        }
    }
}

void Sun(Painter& p, const Frame& f, const Place& place)
{
    Vec2 at = f.P(place.sunAt);
    // The glow is drawn even for a place without a disc. A radius of 0 counts as 0.4 here, which
    // gives a glow 1.28 units in radius, and the function then returns before painting the disc.
    Glow(p, at, f.L(std::max(place.sunRadius, 0.4f) * 3.2f), place.sunGlow);
    if (place.sunRadius <= 0)
        return;
    float r = f.L(place.sunRadius);
    p.FillCircle(at, r, place.sun);
    if (place.moon)
    {
        // A few soft seas on the moon's face.
        Color sea = Mix(place.sun, Color::Hex(0x9aa6b8), 0.45f);
        p.FillCircle({at.x - r * 0.3f, at.y - r * 0.2f}, r * 0.28f, sea);
        p.FillCircle({at.x + r * 0.35f, at.y + r * 0.25f}, r * 0.2f, sea);
        p.FillCircle({at.x + r * 0.1f, at.y - r * 0.5f}, r * 0.12f, sea);
    }
}

// Rolling hills with round trees.
void Hills(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    // The skyline is a function because it is used twice: for the ridge polygon and for standing
    // the trees on it. Its two waves keep it between 1.29 and 2.21, which is why the gradient
    // starts at 2.2.
    auto far = [](float x) { return 1.75f + 0.32f * std::sin(x * 0.8f + 0.6f) + 0.14f * std::sin(x * 2.1f); };
    p.FillPolygon(
        Ridge(f, -3.5f, 8.5f, 0, far),
        Paint::Linear(f.P(0, 2.2f), f.P(0, 0.6f), Mix(place.farColor, place.horizon, 0.25f), place.farColor));
    auto near = [](float x)
    { return 1.0f + 0.3f * std::sin(x * 0.6f + 2.4f) + 0.1f * std::sin(x * 1.7f + 1); };
    // The distant trees go in after the far ridge and before the near one, so the near hills can
    // cover them. They start slightly below the skyline so that none floats above it.
    for (int i = 0; i < 14; ++i)
    {
        // An even spacing plus a small random shift keeps the trees apart without a visible
        // rhythm; even the last one stays left of 8.15, inside the ridge's end at 8.5.
        float x = -3.3f + i * 0.85f + dice.Range(0, 0.4f);
        float y = far(x) - 0.05f;
        float r = dice.Range(0.1f, 0.16f);
        p.FillCircle(f.P(x, y + r * 0.8f), f.L(r), Mix(place.farColor, place.detail, 0.45f));
    }
    p.FillPolygon(Ridge(f, -3.5f, 8.5f, 0, near),
                  Paint::Linear(f.P(0, 1.4f), f.P(0, 0.1f), place.nearColor, place.groundFar));
    for (int i = 0; i < 9; ++i)
    {
        float x = -3.2f + i * 1.35f + dice.Range(0, 0.6f);
        float y = near(x) - 0.05f;
        float r = dice.Range(0.17f, 0.26f);
        // The trunk is as long as the crown's radius, and the crown's centre sits 1.5 radii up.
        // The crown therefore covers the upper half of the trunk and leaves no gap between them.
        p.Line(f.P(x, y), f.P(x, y + r), f.L(0.06f), Color::Hex(0x7a5434));
        p.FillCircle(f.P(x, y + r * 1.5f), f.L(r), place.detail);
        p.FillCircle(f.P(x - r * 0.3f, y + r * 1.75f), f.L(r * 0.45f),
                     Mix(place.detail, Color::White(), 0.18f));
    }
}

// Flat-topped mesas far away and soft dunes near.
void Mesas(Painter& p, const Frame& f, const Place& place)
{
    // Both mesas share one paint laid out in world heights, so equal heights get equal colours on
    // either side of the picture.
    Paint far =
        Paint::Linear(f.P(0, 2.6f), f.P(0, 0.8f), Mix(place.farColor, place.horizon, 0.2f), place.farColor);
    p.FillPolygon(f.C({{-3.5f, 0.5f},
                       {-3.5f, 2.3f},
                       {-2.4f, 2.45f},
                       {-1.9f, 2.4f},
                       {-1.5f, 1.2f},
                       {-0.6f, 1.1f},
                       {-0.6f, 0.5f}}),
                  far);
    p.FillPolygon(f.C({{4.4f, 0.5f},
                       {4.9f, 1.25f},
                       {5.3f, 2.05f},
                       {6.9f, 2.1f},
                       {7.3f, 1.5f},
                       {8.5f, 1.4f},
                       {8.5f, 0.5f}}),
                  far);
    // The back dune's crest never falls below 1.03, so it covers the flat undersides of the mesas
    // at 0.5.
    auto back = [](float x) { return 1.15f + 0.12f * std::sin(x * 1.3f + 0.4f); };
    p.FillPolygon(Ridge(f, -3.5f, 8.5f, 0, back), Mix(place.farColor, place.nearColor, 0.45f));
    auto dunes = [](float x)
    { return 0.85f + 0.32f * std::sin(x * 0.75f + 1.1f) + 0.1f * std::sin(x * 2.3f); };
    p.FillPolygon(Ridge(f, -3.5f, 8.5f, 0, dunes),
                  Paint::Linear(f.P(0, 1.2f), f.P(0, 0.1f), place.nearColor, place.groundFar));
    // Low light catches the dune crests.
    Contour crest;
    // The crest is sampled from the same function as the dunes, otherwise the light would leave
    // the ridge. It lies 0.02 lower, half of its 0.04 width, so the stroke stays on the sand
    // instead of sticking out into the sky.
    for (float x = -3.5f; x <= 8.5f; x += 0.05f)
        crest.push_back(f.P(x, dunes(x) - 0.02f));
    p.Polyline(crest, f.L(0.04f), Mix(place.nearColor, place.sun, 0.5f));
}

// Snowy peaks catching the dawn, pines at their feet.
void Peaks(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    struct Peak
    {
        // The height is measured from the range's base, not from the ground, and half is half the
        // width at that base.
        float x, height, half;
    };
    auto mountains = [&](const std::vector<Peak>& peaks, Color body, Color shade, float base)
    {
        // Peaks are painted in list order, so where two overlap the later one stands in front.
        for (const Peak& k : peaks)
        {
            Vec2 apex{k.x, base + k.height};
            Vec2 l{k.x - k.half, base}, r{k.x + k.half, base};
            p.FillPolygon(f.C({l, apex, r}), body);
            // The shaded face away from the rising sun.
            p.FillPolygon(f.C({apex, {k.x - k.half * 0.15f, base}, l}), shade);
            // The snowcap, with a ragged lower edge.
            float t = 0.38f;
            // Going down the fraction t from the apex and out by the same fraction of the half
            // width lands exactly on the slopes. The first peak has its apex at 3.2, so its snow
            // ends at about 2.33, 0.61 to either side. Changing only one of the two factors would
            // lift the cap's corners off the mountain.
            Vec2 cl{apex.x - k.half * t, apex.y - k.height * t},
                cr{apex.x + k.half * t, apex.y - k.height * t};
            p.FillPolygon(f.C({apex,
                               cr,
                               {apex.x + k.half * 0.16f, cr.y + 0.1f},
                               {apex.x, cr.y - 0.05f},
                               {apex.x - k.half * 0.2f, cl.y + 0.08f},
                               cl}),
                          Color::Hex(0xfbf7fb));
            p.FillPolygon(f.C({apex, {apex.x + k.half * 0.05f, cr.y + 0.1f}, cr}),
                          Color::Hex(0xffdfe6, 0.8f));
        }
    };
    // The far range must come first: the nearer one has a lower base and lower summits and is
    // painted over its feet.
    mountains(
        {{-2.6f, 2.3f, 1.6f}, {0.2f, 2.0f, 1.5f}, {2.9f, 2.7f, 1.9f}, {6.3f, 2.2f, 1.7f}, {8.6f, 1.9f, 1.3f}},
        Mix(place.farColor, place.horizon, 0.15f), Mix(place.farColor, place.zenith, 0.25f), 0.9f);
    mountains({{-1.3f, 1.2f, 1.3f}, {1.6f, 1.0f, 1.2f}, {4.6f, 1.3f, 1.4f}, {7.4f, 1.1f, 1.2f}},
              place.nearColor, Mix(place.nearColor, place.zenith, 0.3f), 0.5f);
    // The strip reaches 0.55, just above the front range's base at 0.5, and so hides the straight
    // lower edges of those mountains.
    p.FillRect(f.R(-3.5f, 0.55f, 8.5f, 0),
               Paint::Linear(f.P(0, 0.55f), f.P(0, 0), place.nearColor, place.groundFar));
    for (int i = 0; i < 22; ++i)
    {
        float x = -3.4f + i * 0.56f + dice.Range(0, 0.3f);
        float h = dice.Range(0.35f, 0.6f);
        Color c = Mix(place.detail, place.nearColor, 0.35f);
        for (int tier = 0; tier < 3; ++tier)
        {
            // Each tier starts 0.28 h above the last but is 0.45 h tall, so the triangles overlap,
            // and the half width shrinks from 0.3 h to 0.16 h. With h = 0.5 the tiers start at
            // 0.25, 0.39 and 0.53, and the tip is at about 0.76.
            float y = 0.25f + tier * h * 0.28f, half = h * (0.3f - tier * 0.07f);
            p.FillPolygon(f.C({{x - half, y}, {x, y + h * 0.45f}, {x + half, y}}), c);
        }
    }
}

// A wall of dark treetops, mist in front of it.
void Woods(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    auto canopy = [&](float base, float rMin, float rMax, Color c, float spacing)
    {
        // The row starts and ends beyond the band's edges, so no gap opens at the sides. Spacing
        // must be positive, since it alone moves the loop forward.
        for (float x = -3.7f; x < 8.8f; x += spacing * dice.Range(0.7f, 1.2f))
        {
            float r = dice.Range(rMin, rMax);
            p.FillCircle(f.P(x, base + r * dice.Range(0.2f, 0.7f)), f.L(r), c);
        }
        // The crowns form only the ragged top; this rectangle fills everything below them. It
        // begins slightly above base, where the circles already overlap it.
        p.FillRect(f.R(-3.5f, base + 0.02f, 8.5f, 0), c);
    };
    canopy(1.7f, 0.3f, 0.55f, place.farColor, 0.38f);
    // The mist goes between the two canopies, so it veils the far trees and leaves the near ones
    // dark.
    p.FillEllipse(
        f.P(2.5f, 1.25f), {f.L(7), f.L(0.32f)},
        Paint::Radial(f.P(2.5f, 1.25f), f.L(7), Color::Hex(0x7fa8ac, 0.3f), Color::Hex(0x7fa8ac, 0)));
    canopy(0.95f, 0.35f, 0.62f, place.nearColor, 0.5f);
    // Bare dead trees standing out of the marsh.
    for (float x : {-2.2f, 3.9f, 7.6f})
    {
        Color c = Mix(place.nearColor, Color::Black(), 0.35f);
        p.Line(f.P(x, 0.6f), f.P(x + 0.05f, 2.2f), f.L(0.09f), c);
        p.Line(f.P(x + 0.03f, 1.6f), f.P(x + 0.4f, 2.05f), f.L(0.05f), c);
        p.Line(f.P(x + 0.04f, 1.9f), f.P(x - 0.3f, 2.3f), f.L(0.04f), c);
    }
    p.FillRect(f.R(-3.5f, 0.5f, 8.5f, 0),
               Paint::Linear(f.P(0, 0.5f), f.P(0, 0), place.nearColor, place.groundFar));
    // These lights are painted last, so they hang in front of the trees and the marsh.
    for (int i = 0; i < 14; ++i)
        Glow(p, f.P(dice.Range(-3.3f, 8.3f), dice.Range(0.4f, 1.6f)), f.L(0.07f),
             place.accent.WithAlpha(0.8f));
}

// A smoking volcano with glowing lava, dark ridges around it.
void Volcano(Bitmap& bmp, Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    // The last of the evening light along the horizon.
    TintRows(bmp, f, -3.5f, 2.8f, 8.5f, 1.0f, place.horizon, 0, 0.75f);
    auto ridge = [](float x) { return 1.25f + 0.2f * std::sin(x * 1.9f) + 0.12f * std::sin(x * 4.3f + 1); };
    p.FillPolygon(Ridge(f, -3.5f, 8.5f, 0, ridge), Mix(place.farColor, place.horizon, 0.25f));

    const float cx = 4.6f, summit = 2.75f;
    // Smoke from the crater, leaning with the wind, drawn on its own layer so the puffs merge.
    Bitmap smoke(bmp.Width(), bmp.Height());
    {
        Painter s(smoke);
        for (int i = 0; i < 16; ++i)
        {
            float t = i / 15.0f;
            // The puffs drift left as they climb: the last one is centred near x 2.2, y 6.35,
            // while the first stays close to the crater. They also grow from 0.25 to 0.8 in
            // radius.
            Vec2 at{cx - 0.2f - t * 2.2f + dice.Range(-0.15f, 0.15f), summit + 0.2f + t * 3.4f};
            s.FillCircle(f.P(at), f.L(0.25f + t * 0.55f), Mix(Color::Hex(0x3a2a30), Color::Hex(0x6a4a4c), t));
        }
    }
    // The smoke is composited before the glow and the cone, so the mountain covers whatever part
    // of the lowest puffs hangs below the rim.
    bmp.Composite(smoke, 0, 0, 0.8f);
    Glow(p, f.P(cx, summit + 0.1f), f.L(1.3f), Color::Hex(0xff7a30, 0.55f));

    // The two middle points lie lower than the rims beside them, which forms the dip of the
    // crater.
    Contour cone = f.C({{cx - 3.2f, 0.4f},
                        {cx - 0.45f, summit},
                        {cx - 0.2f, summit - 0.12f},
                        {cx + 0.2f, summit - 0.1f},
                        {cx + 0.45f, summit},
                        {cx + 3.4f, 0.4f}});
    // This gradient runs sideways rather than down: the left flank takes some of the horizon's
    // colour and the right one darkens.
    p.FillPolygon(cone, Paint::Linear(f.P(cx - 1.5f, 0), f.P(cx + 1.5f, 0),
                                      Mix(place.farColor, place.horizon, 0.12f),
                                      Mix(place.farColor, Color::Black(), 0.25f)));
    // Lava running down from the crater.
    for (const std::vector<Vec2>& stream :
         {std::vector<Vec2>{{cx - 0.1f, summit - 0.08f},
                            {cx - 0.35f, summit - 0.6f},
                            {cx - 0.3f, summit - 1.1f},
                            {cx - 0.6f, summit - 1.7f}},
          std::vector<Vec2>{
              {cx + 0.15f, summit - 0.08f}, {cx + 0.4f, summit - 0.7f}, {cx + 0.75f, summit - 1.3f}}})
    {
        // The wide, faint stroke must come before the narrow bright one, so that it reads as heat
        // around the stream.
        p.Polyline(f.C(stream), f.L(0.16f), Color::Hex(0xff6a20, 0.35f));
        p.Polyline(f.C(stream), f.L(0.06f), Color::Hex(0xffb040));
    }
    // The pool is drawn after the streams and covers their upper ends, which start at the same
    // height.
    p.FillEllipse(f.P(cx, summit - 0.08f), {f.L(0.26f), f.L(0.05f)}, Color::Hex(0xffd070));

    // The front ridge stays above 0.43, so the cone's straight foot at 0.4 is always hidden.
    auto near = [](float x) { return 0.75f + 0.22f * std::sin(x * 1.2f + 0.3f) + 0.1f * std::sin(x * 3.1f); };
    p.FillPolygon(Ridge(f, -3.5f, 8.5f, 0, near),
                  Paint::Linear(f.P(0, 1.0f), f.P(0, 0.1f), place.nearColor, place.groundFar));
    // Embers drifting up into the evening.
    for (int i = 0; i < 26; ++i)
    {
        // The embers reach further to the left of the crater than to the right, the way the smoke
        // leans.
        Vec2 at = f.P(dice.Range(cx - 3.5f, cx + 1.5f), dice.Range(summit, 6.2f));
        Glow(p, at, f.L(0.06f), place.accent.WithAlpha(0.7f));
        p.FillCircle(at, 1.4f, place.accent2);
    }
}
Bitmap TopBitmap(const Place& place)
{
    Frame f{kTopPixels, kCastleCentre - kTopWidth / 2, kTopHeight};
    Bitmap bmp(int(kTopWidth * kTopPixels), int(kTopHeight * kTopPixels));
    // Each pair is a world height and the colour there, listed from the top down.
    FillRows(bmp, f, {{kTopHeight, place.zenith}, {3.6f, place.midSky}, {1.2f, place.horizon}});
    Dice dice(place.seed);
    Painter p(bmp);
    Stars(p, f, place, dice);
    Sun(p, f, place);
    Clouds(p, f, place, dice);
    // Far lands cover the sky, so this runs after the clouds. A value without a case would simply
    // leave the sky bare.
    switch (place.far)
    {
    case Far::Hills:
        Hills(p, f, place, dice);
        break;
    case Far::Mesas:
        Mesas(p, f, place);
        break;
    case Far::Peaks:
        Peaks(p, f, place, dice);
        break;
    case Far::Woods:
        Woods(p, f, place, dice);
        break;
    case Far::Volcano:
        // The volcano takes the bitmap as well as its painter, because it tints rows and
        // composites its smoke layer directly.
        Volcano(bmp, p, f, place, dice);
        break;
    }
    // The fade covers about 84 rows, or 0.7 units. It has to be the last step: anything painted
    // later would keep a hard lower edge.
    FadeBottom(bmp, int(0.7f * kTopPixels));
    return bmp;
}
} // namespace

PictureRef TopPicture(const Place& place)
{
    // The place is captured by value because the drawing may run after the caller's place is gone.
    // The size given here must match the bitmap that TopBitmap makes.
    return MakeDeferredPicture(int(kTopWidth * kTopPixels), int(kTopHeight * kTopPixels),
                               [place] { return TopBitmap(place); }, kTopPixels, {0.5f, 0});
}
} // namespace Backdrop

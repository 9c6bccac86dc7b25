/*
 * Paints chests, the light behind them, sparkles and unit cards from plain shapes and hands each
 * out as a shared picture. The public functions keep their results in function-local statics, so
 * asking again for the same picture returns the one made first. Chests, light and sparkles are
 * deferred: the call only stores a lambda that paints a bitmap later, so that lambda must hold
 * values and no references to the call's locals. The piece cards are painted at once. Chests and
 * cards are laid out in reference units, y growing downwards, and a Pen scales them by kDetail;
 * light and sparkles work from the bitmap's size.
 */
#include "lobby/store_art.h"

#include "core/palette.h"
#include "platform/art.h"

#include <array>
#include <cmath>
#include <numbers>

namespace
{
// Drawn at twice the reference size, so they stay sharp in a large window.
constexpr float kDetail = 2;

struct ChestColors
{
    // In the body and the metal, the light colour of a pair is the top end of the gradient and the
    // dark one its foot.
    Color woodLight, woodDark, metalLight, metalDark;
};

ChestColors ColorsOf(ChestLook chest)
{
    switch (chest)
    {
    case ChestLook::Bronze:
        return {Color::Hex(0xb47a44), Color::Hex(0x6a4022), Color::Hex(0xe0a064), Color::Hex(0x8a4f24)};
    case ChestLook::Silver:
        return {Color::Hex(0x5f7396), Color::Hex(0x2f3b56), Color::Hex(0xf2f6fc), Color::Hex(0x8692a8)};
    case ChestLook::Gold:
        // Gold leaves the switch for the return below it, so every path out of the function gives
        // a colour set.
        break;
    }
    return {Color::Hex(0xb0403e), Color::Hex(0x5a1a24), Color::Hex(0xfff0a0), Color::Hex(0xc98a1e)};
}

Paint Vertical(const Pen& pen, float top, float bottom, Color from, Color to)
{
    // Paints are placed in bitmap pixels, not reference units, so the ends pass through the pen
    // like the shapes they fill.
    return Paint::Linear(pen.At({0, top}), pen.At({0, bottom}), from, to);
}

// The lid's dome over the body, from the seam up.
Contour Dome(float left, float right, float seam, float rise)
{
    // Seventeen points run left to right along a half ellipse that stands 26 above the seam, and
    // two more close it down at the seam. With seam 72 and rise 20 the edge is at y 46 and the
    // crown at 26; a rise of 0 gives a flat top at 46.
    Contour out;
    const float centre = (left + right) / 2, half = (right - left) / 2;
    for (int i = 0; i <= 16; ++i)
    {
        const float x = left + (right - left) * static_cast<float>(i) / 16;
        const float u = (x - centre) / half;
        // At the two ends u is about -1 and 1, where rounding could make 1 - u * u slightly
        // negative; the max keeps the square root from giving NaN.
        out.push_back({x, seam - 26 - rise * std::sqrt(std::max(0.0f, 1 - u * u))});
    }
    out.push_back({right, seam});
    out.push_back({left, seam});
    return out;
}

// Paints from back to front, so the order of the blocks decides what covers what: the raised lid,
// the body, the coins or the shut lid, the metal, the lock, then the ornaments.
void DrawChest(Painter& painter, ChestLook chest, bool open)
{
    const Pen pen(painter, {0, 0}, kDetail);
    const ChestColors c = ColorsOf(chest);
    constexpr float kLeft = 18, kRight = 142, kSeam = 72, kBottom = 128;
    // One gradient over the chest's whole height serves all the metal parts, so rim, bands and
    // lock shade alike where they meet.
    const Paint metal = Vertical(pen, 20, kBottom, c.metalLight, c.metalDark);

    if (open)
    {
        // The lid stands open behind the body, its inside in shade.
        pen.Fill({{kLeft + 6, kSeam - 4}, {kRight - 6, kSeam - 4}, {kRight - 16, 14}, {kLeft + 16, 14}},
                 Vertical(pen, 14, kSeam, Color::Lerp(c.woodDark, kPanelInk, 0.5f), c.woodDark));
        pen.Polyline({{kLeft + 16, 14}, {kRight - 16, 14}}, 6, metal);
        for (float x : {44.0f, 116.0f})
            pen.Fill({{x - 6, kSeam - 4},
                      {x + 6, kSeam - 4},
                      {x + 4 + (x - 80) * -0.12f, 14},
                      {x - 8 + (x - 80) * -0.12f, 14}},
                     metal);
    }

    // The body's planks.
    pen.RoundRect({kLeft, kSeam, kRight - kLeft, kBottom - kSeam}, 6,
                  Vertical(pen, kSeam, kBottom, c.woodLight, c.woodDark));
    for (float y : {94.0f, 112.0f})
        pen.Line({kLeft + 4, y}, {kRight - 4, y}, 1.4f, c.woodDark.WithAlpha(0.7f));

    if (open)
    {
        // Inside: a heap of coins in a warm glow.
        pen.Ellipse({80, kSeam + 2}, {58, 10}, kPanelInk.WithAlpha(0.85f));
        pen.Ellipse(
            {80, kSeam - 2}, {50, 14},
            Paint::Radial(pen.At({80, kSeam - 4}), pen.Len(54), Color::Hex(0xfff4c4), kGold.WithAlpha(0)));
        for (auto [x, y] :
             std::array<Vec2, 7>{{{52, 70}, {66, 64}, {80, 60}, {94, 64}, {108, 70}, {72, 70}, {90, 70}}})
        {
            // The lighter disc is smaller and sits 1 higher than the dark one, which leaves a rim
            // that is thicker below.
            pen.Circle({x, y}, 8, Color::Hex(0xc98a1e));
            pen.Circle({x, y - 1}, 6, Color::Hex(0xffd45a));
        }
    }
    else
    {
        pen.Fill(Dome(kLeft, kRight, kSeam, 20),
                 Vertical(pen, 26, kSeam, Color::Lerp(c.woodLight, Color::White(), 0.15f), c.woodDark));
        pen.Polyline({{kLeft + 10, kSeam - 30}, {80, kSeam - 44}, {kRight - 10, kSeam - 30}}, 1.6f,
                     Color::White().WithAlpha(0.22f));
    }

    // The metal: the rim along the seam and two bands over body and lid.
    pen.RoundRect({kLeft - 2, kSeam - 4, kRight - kLeft + 4, 9}, 3, metal);
    for (float x : {38.0f, 110.0f})
    {
        pen.RoundRect({x, kSeam, 12, kBottom - kSeam}, 2, metal);
        if (!open)
        {
            // Starts as a flat strip, then lifts its top points onto the lid's own curve, centre
            // 80 and half width 62, so the band follows the dome. At x 38 the curve gives 46 - 20
            // * 0.74, about y 31. The two points on the seam stay where they are. A change to the
            // lid's Dome call or to kLeft and kRight has to be repeated in these numbers.
            Contour band = Dome(x, x + 12, kSeam, 0);
            for (Vec2& p : band)
                if (p.y < kSeam)
                    p.y = kSeam - 26 - 20 * std::sqrt(std::max(0.0f, 1 - std::pow((p.x - 80) / 62, 2.0f)));
            pen.Fill(band, metal);
        }
        for (float y : {kSeam + 14, kBottom - 10})
            pen.Circle({x + 6, y}, 2.2f, Color::Lerp(c.metalLight, Color::White(), 0.6f));
    }
    // The lock.
    const float lockTop = open ? kSeam + 4 : kSeam - 10;
    if (chest == ChestLook::Gold)
        pen.Fill(Emblem::Shield({80, lockTop + 14}, {26, 30}), metal);
    else
        pen.RoundRect({70, lockTop, 20, 24}, 4, metal);
    pen.Circle({80, lockTop + 10}, 3, kPanelInk);
    pen.Fill({{78.5f, lockTop + 11}, {81.5f, lockTop + 11}, {82.5f, lockTop + 19}, {77.5f, lockTop + 19}},
             kPanelInk);

    // The richer chests wear more: silver studs along the foot, gold corners and jewels.
    if (chest != ChestLook::Bronze)
        for (float x = kLeft + 8; x < kRight - 4; x += 13)
            pen.Circle({x, kBottom - 4}, 1.8f, Color::Lerp(c.metalLight, Color::White(), 0.5f));
    if (chest == ChestLook::Gold)
    {
        for (bool right : {false, true})
        {
            // The sign mirrors one triangle for both corners: on the left its foot runs from 16 to
            // 36, on the right from 144 back to 124.
            const float x = right ? kRight : kLeft, s = right ? -1.0f : 1.0f;
            pen.Fill({{x - 2 * s, kBottom + 2}, {x + 18 * s, kBottom + 2}, {x - 2 * s, kBottom - 18}}, metal);
        }
        for (float x : {44.0f, 116.0f})
            pen.Fill(Emblem::Diamond({x, kSeam + 30}, {9, 12}), kRuby);
        pen.Fill(Emblem::Diamond({80, kBottom - 14}, {10, 12}), Color::Hex(0x4fd1a0));
    }
}

Bitmap Finished(Bitmap bmp)
{
    // The outline comes first, so that the shadow is cast by the outlined shape and is not itself
    // outlined. Both widths are bitmap pixels, as no pen is involved: 3 here is 1.5 reference
    // units.
    Outline(bmp, 3, kPanelInk);
    DropShadow(bmp, {0, 4}, 3, kPanelInk.WithAlpha(0.5f));
    return bmp;
}

void Sparkle(Painter& p, Vec2 at, float size, Color color)
{
    p.FillPolygon(Emblem::Star(at, size, size * 0.2f, 4), color);
    p.FillCircle(at, size * 0.25f, Color::White());
}
// The light behind an opening chest: rays and a glow, for a bitmap of size pixels.
void DrawBackLight(Painter& p, float size)
{
    const Vec2 c{size / 2, size / 2};
    const float r = size / 2;
    const Color warm = Color::Hex(0xfff0b0);
    constexpr int kRays = 14;
    for (int i = 0; i < kRays; ++i)
    {
        // Angle 0 points up, because the y term is a negated cosine. The rays stand 360 / 14,
        // about 25.7 degrees, apart, and each fills 55 percent of its step, about 14 degrees.
        const float a = static_cast<float>(i) / kRays * 2 * std::numbers::pi_v<float>;
        const float w = std::numbers::pi_v<float> / kRays * 0.55f;
        p.FillPolygon({c, c + Vec2{std::sin(a - w), -std::cos(a - w)} * r,
                       c + Vec2{std::sin(a + w), -std::cos(a + w)} * r},
                      Paint::Radial(c, r, warm.WithAlpha(0.55f), warm.WithAlpha(0)));
    }
    // Painted last, to cover the point where the rays meet.
    p.FillCircle(c, r * 0.6f, Paint::Radial(c, r * 0.6f, Color::White().WithAlpha(0.9f), warm.WithAlpha(0)));
}

void DrawParticles(Painter& p, float size)
{
    // Fixed places: the picture is the same on every run.
    constexpr std::array<std::array<float, 3>, 9> kSparkles{{{60, 70, 16},
                                                             {190, 52, 12},
                                                             {222, 150, 18},
                                                             {36, 170, 12},
                                                             {128, 26, 10},
                                                             {96, 226, 14},
                                                             {176, 214, 10},
                                                             {20, 110, 8},
                                                             {236, 90, 8}}};
    // The places above are for a 256 square; at a size of 512 the first sparkle lands on (120,
    // 140) with size 32.
    const float scale = size / 256;
    for (const auto& s : kSparkles)
        Sparkle(p, Vec2{s[0], s[1]} * scale, s[2] * scale, Color::Hex(0xffe27a));
}

// A square picture of 256 reference pixels, made the first time it is asked for and drawn when first
// shown.
PictureRef MadeOnce(PictureRef& made, void (*draw)(Painter&, float))
{
    if (made)
        return made;
    constexpr int kSize = static_cast<int>(256 * kDetail);
    // The lambda copies the function pointer and so stays valid after this call returns; the
    // caller's static keeps the picture.
    made = MakeDeferredPicture(
        kSize, kSize,
        [draw]
        {
            Bitmap bmp(kSize, kSize);
            Painter p(bmp);
            draw(p, kSize);
            return bmp;
        },
        kDetail);
    return made;
}
} // namespace

PictureRef ChestPicture(ChestLook chest, bool open)
{
    static std::array<PictureRef, 6> made;
    // Two slots for each chest, shut then open: the open silver chest is 1 * 2 + 1 = 3. A fourth
    // look would need a larger array.
    PictureRef& picture = made[static_cast<size_t>(chest) * 2 + (open ? 1 : 0)];
    if (picture)
        return picture;
    // Drawn when first shown: a headless store never draws its chests.
    constexpr int width = static_cast<int>(kChestPictureSize.x * kDetail);
    constexpr int height = static_cast<int>(kChestPictureSize.y * kDetail);
    picture = MakeDeferredPicture(
        width, height,
        [chest, open]
        {
            Bitmap bmp(width, height);
            Painter painter(bmp);
            DrawChest(painter, chest, open);
            return Finished(std::move(bmp));
        },
        kDetail);
    return picture;
}

PictureRef ChestBackLightPicture()
{
    static PictureRef picture;
    return MadeOnce(picture, DrawBackLight);
}

PictureRef ChestParticlesPicture()
{
    static PictureRef picture;
    return MadeOnce(picture, DrawParticles);
}

PictureRef PiecePicture(UnitGrades grade)
{
    static std::array<PictureRef, 3> made;
    // The grade's number is the slot, so only the values 0 to 2 fit.
    PictureRef& picture = made[static_cast<size_t>(grade)];
    if (picture)
        return picture;
    constexpr int kSize = static_cast<int>(64 * kDetail);
    Bitmap bmp(kSize, kSize);
    Painter painter(bmp);
    const Pen pen(painter, {0, 0}, kDetail);
    const Color base = grade == UnitGrades::G   ? Color::Hex(0x5cc26f)
                       : grade == UnitGrades::B ? Color::Hex(0x4f9be8)
                                                : Color::Hex(0xa56ee8);
    // Three cards fanned out, the front one with a star: pieces of a unit of that grade.
    for (int i = 0; i < 3; ++i)
    {
        // The cards turn by -16, 0 and 16 degrees with centres at x 25, 32 and 39. The share of
        // ink falls from 0.35 to 0.05, so the last card, painted on top, is the brightest.
        const float degrees = (i - 1) * 16.0f;
        const Contour outline = Emblem::Transformed({{-13, -18}, {13, -18}, {13, 18}, {-13, 18}}, {0, 0},
                                                    degrees, {32 + (i - 1) * 7.0f, 34});
        pen.Fill(outline, Color::Lerp(base, kPanelInk, 0.35f - i * 0.15f));
        pen.Polyline(outline, 1.5f, Color::Lerp(base, Color::White(), 0.5f), true);
    }
    // Centred on the front card, whose middle is (39, 34).
    pen.Fill(Emblem::Star({39, 34}, 9, 4, 5), Color::White());
    Outline(bmp, 2.5f, kPanelInk);
    picture = MakePicture(std::move(bmp), kDetail);
    return picture;
}

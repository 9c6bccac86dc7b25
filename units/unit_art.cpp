/*
 * Composes the board's pictures from painted shapes and hands out shared references to them. A
 * unit is stacked from plate, rim, emblem and ornaments, while tiles, cover, gauge and effects are
 * painted straight onto one bitmap. Caches inside the functions make a repeated request return the
 * picture of the first one. Units and portraits go through a deferred maker that is given a
 * drawing function; the other pictures are painted when first asked for.
 */
#include "units/unit_art.h"

#include "core/palette.h"
#include "units/unit_art_parts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

using namespace UnitArt;

namespace
{
constexpr float kPixelsPerUnit = float(kUnitPixels);

// One outline weight for every shape on the board, and one shadow.
constexpr float kOutlineWidth = 3.0f;
// y runs downwards, so the shadow falls straight below its shape.
constexpr Vec2 kShadowOffset{0, 2.5f};
constexpr float kShadowBlur = 2.0f;
constexpr Color kShadow{0, 0, 0, 0.42f};
// The gauge is 0.9 by 0.18 of a tile.
constexpr int kGaugeWidthPixels = kUnitPixels * 9 / 10, kGaugeHeightPixels = kUnitPixels * 18 / 100;
} // namespace

namespace UnitArt
{
Bitmap Layer()
{
    return Bitmap(kUnitPixels, kUnitPixels);
}

// Call this once a layer's parts are all painted, so that the outline follows their joined shape
// instead of each part. The shadow comes second because the outlined shape has to cast it.
void Ink(Bitmap& layer)
{
    Outline(layer, kOutlineWidth, kInk);
    DropShadow(layer, kShadowOffset, kShadowBlur, kShadow);
}
} // namespace UnitArt

namespace
{
// The layers a unit is put together from are shared by many units, so each is drawn once.
template <typename Key, typename Make>
const Bitmap& Cached(std::map<Key, Bitmap>& cache, const Key& key, Make make)
{
    // make runs only on a miss. The returned reference stays valid while other entries are added,
    // because std::map does not move its elements.
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, make()).first;
    return found->second;
}

// Expects a level already within 1 to 7; both callers clamp it first. The layers go on from back
// to front, so the emblem covers the rim where they meet and the ornaments cover both.
Bitmap UnitBitmap(UnitGroups family, UnitGrades grade, int level, bool numeral)
{
    // Each key names just what its layer depends on. An Orc and an Ogre of the same grade and
    // level share a rim and ornaments and differ in plate and emblem. A new input to a layer has
    // to join its key, or the first drawing would be reused for the wrong unit.
    static std::map<std::pair<UnitGrades, int>, Bitmap> rims;
    static std::map<UnitGroups, Bitmap> emblems;
    static std::map<std::pair<int, bool>, Bitmap> ornaments;
    // The plate depends on family and level together and is drawn afresh, which also gives a
    // bitmap of our own to composite onto without touching the cached layers.
    Bitmap out = Plate(FamilyColor(family), RimWidth(level));
    out.Composite(Cached(rims, {grade, level}, [&] { return Rim(grade, level); }), 0, 0);
    out.Composite(Cached(emblems, family, [&] { return FamilyEmblem(family); }), 0, 0);
    out.Composite(Cached(ornaments, {level, numeral}, [&] { return Ornaments(level, numeral); }), 0, 0);
    return out;
}

PictureRef TilePictureMade(Color base)
{
    Bitmap bitmap = Layer();
    Painter painter(bitmap);
    // One pixel is left free on each side. The bevel below sits 1.5 further in and its radius
    // drops by the same amount, 12 to 10.5, which keeps the corners concentric. Its white fades
    // out at 0.45 and its black starts from nothing at 0.55, so the colour changes where neither
    // shows.
    PixelRect tile = Inset({0, 0, kPixelsPerUnit, kPixelsPerUnit}, 1);
    painter.FillRoundRect(
        tile, 12,
        Paint::Linear({0, 0}, {0, kPixelsPerUnit}, Mix(base, Color::White(), 0.05f), Mix(base, kInk, 0.12f)));
    // A subtle bevel: lit from above, shaded below.
    painter.StrokeRoundRect(Inset(tile, 1.5f), 10.5f, 3,
                            Paint::Linear({0, 0}, {0, kPixelsPerUnit},
                                          {{0, Color::White().WithAlpha(0.16f)},
                                           {0.45f, Color::White().WithAlpha(0)},
                                           {0.55f, Color::Black().WithAlpha(0)},
                                           {1, Color::Black().WithAlpha(0.22f)}}));
    return MakePicture(std::move(bitmap), kPixelsPerUnit);
}

// A soft glow beneath a shape: a blurred copy of it in the glow's colour.
void Glow(Bitmap& bitmap, float radius, Color color)
{
    // The blur works on a copy, because the sharp original is still needed to go on top of it.
    Bitmap glow = bitmap;
    Tint(glow, color);
    // Two box passes give a rounded falloff; a single one would leave a straight ramp at the
    // edges.
    BoxBlur(glow, radius);
    BoxBlur(glow, radius);
    glow.Composite(bitmap, 0, 0);
    bitmap = std::move(glow);
}
} // namespace

namespace
{
// A locked family's portrait: near black, with a trace of the emblem's own lines left in it.
Bitmap LockedBitmap(UnitGroups family)
{
    Bitmap out = Plate(Color::Hex(0x39424f), RimWidth(1));
    // Drawn anew rather than taken from UnitBitmap's cache, since the loop below repaints it in
    // place.
    Bitmap shape = FamilyEmblem(family);
    for (int y = 0; y < shape.Height(); ++y)
        for (int x = 0; x < shape.Width(); ++x)
        {
            Color c = Bitmap::Unpack(shape.Get(x, y));
            // Brightness is squeezed into 0.04 to 0.2: black ink gives 0.04, pure white 0.04 +
            // 0.16 = 0.2, with blue a tenth higher. Alpha is kept, so the silhouette's edge stays
            // as smooth as the emblem's.
            float shade = 0.04f + 0.16f * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
            shape.Set(x, y, Bitmap::Pack(Color{shade, shade, shade * 1.1f, c.a}));
        }
    Outline(shape, 2.5f, Color::Hex(0x8a97aa));
    out.Composite(shape, 0, 0);
    return out;
}
} // namespace

PictureRef UnitPicture(UnitGroups family, UnitGrades grade, int level)
{
    // Clamped before the key is built, so level 9 finds the entry of level 7 instead of adding a
    // copy.
    level = std::clamp(level, 1, 7);
    // With one fixed grade in the key, a chest level has a single entry whatever grade is passed
    // in.
    if (family == UnitGroups::None)
        grade = UnitGrades::G; // the chest has no grade
    static std::map<std::tuple<UnitGroups, UnitGrades, int>, PictureRef> cache;
    // The lookup adds an empty reference for a new key, and the test below fills it through the
    // same slot. The drawing function copies family, grade and level, so it does not depend on
    // this call's variables still existing.
    PictureRef& picture = cache[{family, grade, level}];
    if (!picture)
        picture = MakeDeferredPicture(
            kUnitPixels, kUnitPixels,
            [=]
            { return family == UnitGroups::None ? Chest(level) : UnitBitmap(family, grade, level, true); },
            kPixelsPerUnit);
    return picture;
}

PictureRef UnitPortrait(UnitGroups family, UnitGrades grade, int level)
{
    level = std::clamp(level, 1, 7);
    // Separate from UnitPicture's cache, because the same family, grade and level give a different
    // picture here.
    static std::map<std::tuple<UnitGroups, UnitGrades, int>, PictureRef> cache;
    PictureRef& picture = cache[{family, grade, level}];
    if (!picture)
        picture = MakeDeferredPicture(
            kUnitPixels, kUnitPixels, [=] { return UnitBitmap(family, grade, level, false); },
            kPixelsPerUnit);
    return picture;
}

PictureRef LockedPortrait(UnitGroups family)
{
    static std::map<UnitGroups, PictureRef> cache;
    PictureRef& picture = cache[family];
    if (!picture)
        picture = MakeDeferredPicture(
            kUnitPixels, kUnitPixels, [family] { return LockedBitmap(family); }, kPixelsPerUnit);
    return picture;
}

PictureRef TilePicture(bool first)
{
    // The first call paints both tiles, whichever one it asks for.
    static const PictureRef light = TilePictureMade(Color::Hex(0x43517a));
    static const PictureRef dark = TilePictureMade(Color::Hex(0x3a476b));
    return first ? light : dark;
}

PictureRef CoverPicture()
{
    // The function is called on the spot to initialise the static, so the painting runs once. The
    // pictures below use the same pattern.
    static const PictureRef picture = []
    {
        Bitmap bitmap = Layer();
        Painter painter(bitmap);
        PixelRect slab = Inset({0, 0, kPixelsPerUnit, kPixelsPerUnit}, 2);
        painter.FillRoundRect(slab, 16,
                              Paint::Linear({0, 0}, {0, kPixelsPerUnit}, Color::Hex(0x3a3f52, 0.82f),
                                            Color::Hex(0x1d2030, 0.86f)));
        // Chipped facets catch a little light.
        painter.FillPolygon({{12, 14}, {46, 10}, {38, 34}, {10, 40}}, Color::White().WithAlpha(0.05f));
        painter.FillPolygon({{80, 84}, {116, 78}, {118, 112}, {90, 116}}, Color::White().WithAlpha(0.04f));
        painter.FillPolygon({{70, 16}, {100, 22}, {84, 40}}, Color::Black().WithAlpha(0.12f));
        // The two short side cracks start on a point of a longer one, (30, 26) and (92, 82).
        // Moving such a point means moving it in both lines, or the branch comes loose.
        const Contour cracks[] = {
            {{20, 4}, {30, 26}, {24, 40}, {40, 58}, {36, 70}},
            {{30, 26}, {50, 30}},
            {{124, 54}, {100, 62}, {92, 82}, {70, 90}, {62, 112}, {66, 124}},
            {{92, 82}, {108, 100}},
            {{4, 92}, {22, 88}, {30, 100}},
        };
        for (const Contour& crack : cracks)
        {
            // A pale copy, shifted down and to the right, goes under the dark crack. The dark line
            // covers most of it and leaves a thin lit lip along one side.
            Contour lit = crack;
            for (Vec2& p : lit)
                p += {1.2f, 1.2f};
            painter.Polyline(lit, 1.4f, Color::White().WithAlpha(0.14f));
            painter.Polyline(crack, 2.2f, Color::Hex(0x0c0d14, 0.85f));
        }
        painter.StrokeRoundRect(Inset(slab, 1.5f), 14.5f, 2.5f,
                                Paint::Linear({0, 0}, {0, kPixelsPerUnit}, Color::White().WithAlpha(0.16f),
                                              Color::Black().WithAlpha(0.3f)));
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef HighlightLinePicture()
{
    static const PictureRef picture = []
    {
        // A broad band along the tile's edge, outside the unit's badge: dark at its rim so it reads on
        // snow and sand, bright gold within, white at its heart, and a glow past it.
        constexpr int kMargin = 12;
        // 128 + 2 * 12 = 152 pixels square. The margin holds the part of the band and glow that
        // passes the tile's edge; the scale stays at 128 pixels per unit, so the tile inside keeps
        // its size.
        Bitmap bitmap(kUnitPixels + 2 * kMargin, kUnitPixels + 2 * kMargin);
        Painter painter(bitmap);
        PixelRect ring = Inset({kMargin, kMargin, kPixelsPerUnit, kPixelsPerUnit}, 2.0f);
        painter.StrokeRoundRect(ring, 18, 14, kInk.WithAlpha(0.9f));
        Glow(bitmap, 4, Color::Hex(0xffb020, 0.9f));
        // Glow has moved a new bitmap into this one, so a new painter is made for it. The strokes
        // of 10 and 3.5 follow the same path as the ink's 14, which leaves about 2 pixels of ink
        // showing on either side.
        Painter band(bitmap);
        band.StrokeRoundRect(ring, 18, 10, Color::Hex(0xffd23a));
        band.StrokeRoundRect(ring, 18, 3.5f, Color::Hex(0xfffbe6));
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef GaugeFramePicture()
{
    static const PictureRef picture = []
    {
        Bitmap bitmap(kGaugeWidthPixels, kGaugeHeightPixels);
        Painter painter(bitmap);
        // Integer division makes the bar 115 by 23 pixels. A radius of half the height, 11.5,
        // rounds its ends into half circles.
        PixelRect bar{0, 0, float(kGaugeWidthPixels), float(kGaugeHeightPixels)};
        painter.FillRoundRect(bar, bar.height * 0.5f, kInk.WithAlpha(0.9f));
        painter.StrokeRoundRect(Inset(bar, 1.5f), bar.height * 0.5f - 1.5f, 2, Color::Hex(0xe8ecf6));
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef GaugeFillPicture()
{
    static const PictureRef picture = []
    {
        Bitmap bitmap(kGaugeWidthPixels, kGaugeHeightPixels);
        Painter painter(bitmap);
        // The bitmap has the frame's size, so the two line up, and the 4 pixel inset keeps the
        // fill, 107 by 15, within the frame's rim. The clear margin scales along: at half fill the
        // colour runs from 2 to 55.5 pixels.
        PixelRect bar = Inset({0, 0, float(kGaugeWidthPixels), float(kGaugeHeightPixels)}, 4);
        painter.FillRoundRect(
            bar, bar.height * 0.5f,
            Paint::Linear({0, bar.y}, {0, bar.Bottom()}, Color::Hex(0xffe07a), Color::Hex(0xf07a2a)));
        painter.FillRoundRect({bar.x + 3, bar.y + 1.5f, bar.width - 6, 3}, 1.5f,
                              Color::White().WithAlpha(0.55f));
        return MakePicture(std::move(bitmap), kPixelsPerUnit, {0, 0.5f});
    }();
    return picture;
}

PictureRef MergeRingPicture()
{
    static const PictureRef picture = []
    {
        constexpr int kSize = kUnitPixels * 3 / 2;
        Bitmap bitmap(kSize, kSize);
        Painter painter(bitmap);
        Vec2 centre{kSize * 0.5f, kSize * 0.5f};
        // On a bitmap 192 pixels wide the circle's radius is 96 - 14 = 82. Those 14 pixels hold
        // the outer half of the stroke and the glow, which would otherwise be cut off at the edge.
        painter.StrokeCircle(centre, kSize * 0.5f - 14, 9, Color::Hex(0xfff0b0));
        Glow(bitmap, 4, Color::Hex(0xffd060, 0.9f));
        Painter core(bitmap);
        core.StrokeCircle(centre, kSize * 0.5f - 14, 3.5f, Color::White());
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef SparklePicture()
{
    static const PictureRef picture = []
    {
        constexpr int kSize = 48;
        Bitmap bitmap(kSize, kSize);
        Painter painter(bitmap);
        Vec2 centre{kSize * 0.5f, kSize * 0.5f};
        // The points reach 20 of the 24 pixels from centre to edge, leaving 4 for the glow. The
        // smaller white star is painted after Glow, so it stays crisp.
        painter.FillPolygon(Emblem::Star(centre, 20, 4.5f, 4), Color::Hex(0xfff2b8));
        Glow(bitmap, 2.5f, Color::Hex(0xffd25a));
        Painter core(bitmap);
        core.FillPolygon(Emblem::Star(centre, 14, 2.5f, 4), Color::White());
        core.FillCircle(centre, 3, Color::White());
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef TileGlowPicture()
{
    static const PictureRef picture = []
    {
        constexpr int kSize = kUnitPixels * 5 / 4;
        Bitmap bitmap(kSize, kSize);
        Painter painter(bitmap);
        // The bitmap is 160 pixels wide, so the margin is 16 and the rectangle spans 20 to 140.
        // The gradient's radius of 89.6 reaches past even its square corners, about 85 from the
        // middle, so the fade carries on right to the edge before the blur softens it.
        float margin = (kSize - kUnitPixels) * 0.5f, middle = kSize * 0.5f;
        painter.FillRoundRect({margin + 4, margin + 4, kUnitPixels - 8.0f, kUnitPixels - 8.0f}, 16,
                              Paint::Radial({middle, middle}, kUnitPixels * 0.7f, Color::Hex(0xfff6d8, 0.9f),
                                            Color::Hex(0xffd870, 0.35f)));
        BoxBlur(bitmap, 5);
        BoxBlur(bitmap, 5);
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

/*
 * Draws the collection's cards, badges and marks with a Painter into a Bitmap and hands each back
 * as a PictureRef. Two paths lead there: badges, marks and skill tiles are painted at once and
 * wrapped by Finished, while card backs and strips give MakeDeferredPicture a size and a function
 * that paints later. Function-local statics hold the results, with a map behind Once where the
 * picture depends on a grade or an element. StripPicture alone keeps nothing, so each call makes a
 * new picture. Sizes are in reference pixels, but coordinates given to a Painter are bitmap
 * pixels, twice as many.
 */
#include "lobby/collection_art.h"

#include "core/palette.h"
#include "growth/skill_art.h"
#include "platform/art.h"

#include <map>

namespace
{
// The literal coordinates in the drawings below are written for this scale and must change with
// it; CardBitmap scales its own size, radius and rim.
constexpr float kDetail = 2;

Bitmap Canvas(Vec2 size)
{
    // The casts drop any fraction; kCardSize, 112 by 146, gives a bitmap of 224 by 292.
    return Bitmap(static_cast<int>(size.x * kDetail), static_cast<int>(size.y * kDetail));
}

PictureRef Finished(Bitmap bmp)
{
    return MakePicture(std::move(bmp), kDetail);
}

// light and dark are the top and bottom ends of a card's gradient; rim colours its outline.
struct Tones
{
    Color light, dark, rim;
};

constexpr Tones kLockedTones{Color::Hex(0x4a5260), Color::Hex(0x262b34), Color::Hex(0x6d7788)};

Tones GradeTones(UnitGrades grade)
{
    switch (grade)
    {
    case UnitGrades::G:
        return {Color::Hex(0x5fae58), Color::Hex(0x245a2b), Color::Hex(0xb7ecaa)};
    case UnitGrades::B:
        return {Color::Hex(0x4f93d6), Color::Hex(0x1f4479), Color::Hex(0xb8dcff)};
    case UnitGrades::P:
        return {Color::Hex(0x9a6bd8), Color::Hex(0x452672), Color::Hex(0xe0c8ff)};
    }
    // A grade outside the three cases gets the slate of a locked card.
    return kLockedTones;
}

// A rounded card lit from above, with a rim and a faint sheen along its top.
Bitmap CardBitmap(Vec2 size, float radius, Color top, Color bottom, Color rim, float rimWidth)
{
    Bitmap bmp = Canvas(size);
    Painter p(bmp);
    const float w = size.x * kDetail, h = size.y * kDetail, r = radius * kDetail, line = rimWidth * kDetail;
    p.FillRoundRect({0, 0, w, h}, r, Paint::Linear({0, 0}, {0, h}, top, bottom));
    p.FillRoundRect(
        {line + 4, line + 3, w - 2 * line - 8, h * 0.28f}, r * 0.7f,
        Paint::Linear({0, 0}, {0, h * 0.3f}, Color::White().WithAlpha(0.16f), Color::White().WithAlpha(0)));
    // The path is inset by half the line so that the whole stroke stays inside the bitmap. A rim
    // of 3 makes a line of 6: the path starts at 3 and the stroke covers 0 to 6. The radius
    // shrinks by the same 3, which keeps the outer edge on the curve of the fill.
    p.StrokeRoundRect({line / 2, line / 2, w - line, h - line}, r - line / 2, line, rim);
    return bmp;
}

// darken moves both gradient colours towards kPanelInk, from 0 for unchanged to 1 for all ink; the
// rim keeps its colour. When locked is true the grade has no effect.
PictureRef Card(UnitGrades grade, bool locked, float darken)
{
    const Tones t = locked ? kLockedTones : GradeTones(grade);
    // Made only to read its width and height, so that the size promised here matches the bitmap
    // CardBitmap makes later.
    const Bitmap size = Canvas(kCardSize); // drawn when first shown
    // The function runs after Card has returned, so it must capture its values by copy.
    return MakeDeferredPicture(
        size.Width(), size.Height(),
        [t, darken]
        {
            return CardBitmap(kCardSize, 16, Color::Lerp(t.light, kPanelInk, darken),
                              Color::Lerp(t.dark, kPanelInk, darken), t.rim, 3);
        },
        kDetail);
}

template <typename Key, typename Make> PictureRef Once(std::map<Key, PictureRef>& cache, Key key, Make make)
{
    // For a new key operator[] inserts an empty picture, which the test below finds and fills in
    // place through the reference. Later calls with that key skip make.
    PictureRef& picture = cache[key];
    if (!picture)
        picture = make();
    return picture;
}
} // namespace

PictureRef CardBackPicture(UnitGrades grade)
{
    static std::map<UnitGrades, PictureRef> cache;
    return Once(cache, grade, [&] { return Card(grade, false, 0); });
}

PictureRef LockedCardBackPicture()
{
    // The grade is only a filler argument here, since Card ignores it for a locked card.
    static const PictureRef picture = Card(UnitGrades::G, true, 0);
    return picture;
}

PictureRef OverlayBackPicture(UnitGrades grade)
{
    // A cache of its own: sharing the one in CardBackPicture would mix up plain and darkened cards
    // under the same grade.
    static std::map<UnitGrades, PictureRef> cache;
    return Once(cache, grade, [&] { return Card(grade, false, 0.55f); });
}

PictureRef PropertyBadgePicture(UnitProperties property)
{
    static std::map<UnitProperties, PictureRef> cache;
    return Once(cache, property,
                [&]
                {
                    // The middle of the disc in bitmap pixels; the shapes below are placed around
                    // it.
                    const Vec2 c{28, 28};
                    const Color white = Color::White();
                    Bitmap bmp;
                    switch (property)
                    {
                    case UnitProperties::Darkness:
                        bmp = IconDisc(Color::Hex(0x5b3f8c));
                        Painter(bmp).FillPolygon(Emblem::Crescent(c, 14, 8, 60), white);
                        break;
                    case UnitProperties::Fire:
                        bmp = IconDisc(Color::Hex(0xd9622b));
                        Painter(bmp).FillPolygon(Emblem::Flame({28, 27}, {22, 28}), white);
                        break;
                    case UnitProperties::Physics:
                        bmp = IconDisc(Color::Hex(0x8a6a48));
                        Painter(bmp).FillPolygon(Emblem::Star(c, 16, 7, 4), white);
                        break;
                    case UnitProperties::Poison:
                    {
                        bmp = IconDisc(Color::Hex(0x4f9a3a));
                        Painter p(bmp);
                        p.FillCircle({22, 32}, 8, white);
                        p.FillCircle({35, 24}, 6, white);
                        p.FillCircle({33, 38}, 4, white);
                        break;
                    }
                    // None shares the water badge, though it is drawn and cached under its own
                    // key.
                    case UnitProperties::Water:
                    case UnitProperties::None:
                        bmp = IconDisc(Color::Hex(0x2f7fc4));
                        Painter(bmp).FillPolygon(Emblem::Teardrop({28, 29}, {20, 28}), white);
                        break;
                    }
                    return Finished(std::move(bmp));
                });
}

PictureRef DeployedBadgePicture()
{
    // The lambda is called on the spot to initialise the static, so the drawing runs on the first
    // call only. The other single badges and marks use the same pattern.
    static const PictureRef picture = []
    {
        Bitmap bmp = IconDisc(kGold);
        Painter(bmp).Polyline({{17, 29}, {25, 37}, {40, 20}}, 6, kPanelInk);
        return Finished(std::move(bmp));
    }();
    return picture;
}

PictureRef LevelUpBadgePicture()
{
    static const PictureRef picture = []
    {
        Bitmap bmp = IconDisc(Color::Hex(0x3fae4f));
        // Bitmap y grows downwards, so an arrow from y 42 to y 13 points up.
        Painter(bmp).FillPolygon(Emblem::Arrow({28, 42}, {28, 13}, 8, 22, 13), Color::White());
        return Finished(std::move(bmp));
    }();
    return picture;
}

PictureRef SwapRingPicture()
{
    static const PictureRef picture = []
    {
        // With the ring centred on a card, the extra 12 leaves 6 reference pixels showing on each
        // side. The image that shows it must use the same size.
        const Vec2 size = kCardSize + Vec2{12, 12};
        Bitmap bmp = Canvas(size);
        Painter p(bmp);
        const float w = size.x * kDetail, h = size.y * kDetail;
        p.StrokeRoundRect({5, 5, w - 10, h - 10}, 40, 8, kGold);
        // The thin cream line follows the same path as the wide gold one and has to come second,
        // or the gold would cover it.
        p.StrokeRoundRect({5, 5, w - 10, h - 10}, 40, 2.5f, kCream);
        return Finished(std::move(bmp));
    }();
    return picture;
}

PictureRef EmptyDeckSlotPicture()
{
    static const PictureRef picture = []
    {
        Bitmap bmp = Canvas(kCardSize);
        Painter p(bmp);
        const float w = kCardSize.x * kDetail, h = kCardSize.y * kDetail;
        p.FillRoundRect({2, 2, w - 4, h - 4}, 30, Color::Hex(0x0c1420, 0.7f));
        // The 4 pixel border starts at the fill's edge: its path at 4 covers 2 to 6, and its
        // radius of 28 is the fill's 30 less the 2 pixels of inset.
        p.StrokeRoundRect({4, 4, w - 8, h - 8}, 28, 4, Color::Hex(0x2e4560));
        p.FillPolygon(Emblem::Cross({w / 2, h / 2}, 44, 10), Color::Hex(0x2e4560));
        return Finished(std::move(bmp));
    }();
    return picture;
}

// Drawn when first shown: a headless lobby never draws its strips.
PictureRef StripPicture(Vec2 size)
{
    return MakeDeferredPicture(
        static_cast<int>(size.x * kDetail), static_cast<int>(size.y * kDetail),
        [size]
        { return CardBitmap(size, 18, Color::Hex(0x24344a), Color::Hex(0x1a2636), Color::Hex(0x33496a), 2); },
        kDetail);
}

PictureRef SkillBackPicture(UnitGrades grade)
{
    static std::map<UnitGrades, PictureRef> cache;
    return Once(cache, grade,
                [&]
                {
                    const Tones t = GradeTones(grade);
                    return Finished(CardBitmap({42, 42}, 10, t.light, t.dark, t.rim, 2.5f));
                });
}

PictureRef LockedSkillBackPicture()
{
    static const PictureRef picture =
        Finished(CardBitmap({42, 42}, 10, kLockedTones.light, kLockedTones.dark, kLockedTones.rim, 2.5f));
    return picture;
}

PictureRef PadlockBadgePicture()
{
    static const PictureRef picture = []
    {
        Bitmap bmp = Canvas({18, 18});
        Painter p(bmp);
        p.FillCircle({18, 18}, 17, kPanelInk);
        p.FillArc({18, 16}, 8.5f, 5, -90, 90, kCream);
        p.FillRoundRect({10, 15, 16, 13}, 3, kCream);
        // The keyhole is dark ink on the cream body, so it must be painted after it.
        p.FillCircle({18, 21}, 2.2f, kPanelInk);
        return Finished(std::move(bmp));
    }();
    return picture;
}

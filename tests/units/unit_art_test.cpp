/*
 * Checks the unit, chest and board pictures by reading their pixels. Two measures built on the
 * alpha channel carry most of the work: one compares the outlines of two pictures, the other finds
 * how much of a tile a picture visibly covers. Since colour plays no part in either, the tests can
 * ask that families and levels be told apart by shape, while grades are compared as whole bitmaps.
 * The remaining tests look at caching, sizes, pivots and single pixels at chosen spots. No engine
 * is built here; the picture functions are called directly.
 */
#include "units/unit_art.h"

#include "platform/png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr UnitGrades kGrades[] = {UnitGrades::G, UnitGrades::B, UnitGrades::P};

// Casts the numbers 0 to 10, so it relies on the eleven families holding those values in the enum.
// The treasure is not among them and is added where a test needs it.
std::vector<UnitGroups> Families()
{
    std::vector<UnitGroups> families;
    for (int i = 0; i < CharacterBase::kFamilyCount; ++i)
        families.push_back(static_cast<UnitGroups>(i));
    return families;
}

// Alpha sits in the top byte of a pixel, so a byte of 128 gives about 0.502 and 255 gives exactly
// 1.
float AlphaAt(const Bitmap& bitmap, int x, int y)
{
    return (bitmap.Get(x, y) >> 24) / 255.0f;
}

// The share of the pixels solid in either picture that are solid in only one: how far two shapes
// differ once colour is taken away.
double ShapeDifference(const Bitmap& a, const Bitmap& b)
{
    // Means an alpha byte of 243 or more, which keeps soft edges and translucent parts from
    // counting as shape.
    constexpr float kSolid = 0.95f;
    int either = 0, one = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
        {
            // The second picture is read at the first one's coordinates, so both must have the
            // same size, as unit pictures do.
            bool inA = AlphaAt(a, x, y) >= kSolid, inB = AlphaAt(b, x, y) >= kSolid;
            either += inA || inB;
            one += inA != inB;
        }
    // With 200 pixels solid in either picture and 20 of them in only one, the result is 0.1. Two
    // pictures without a solid pixel count as equal, which also avoids dividing by zero.
    return either > 0 ? double(one) / either : 0;
}

// The widest and tallest extent of the clearly visible pixels, in tiles.
Vec2 VisibleExtent(const Picture& picture)
{
    const Bitmap& bitmap = picture.bitmap();
    // The bounds start inside out, so the first visible pixel sets all four of them. If none is
    // found, right stays at -1 and the extent is zero, which fails the minimum size check.
    int left = bitmap.Width(), right = -1, top = bitmap.Height(), bottom = -1;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (AlphaAt(bitmap, x, y) >= 0.5f)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    if (right < 0)
        return {};
    // Both ends are included, hence the + 1: columns 10 to 19 are ten pixels wide. Dividing by the
    // pixels per unit turns the count into tiles.
    return Vec2{float(right - left + 1), float(bottom - top + 1)} / picture.PixelsPerUnit();
}

std::string Describe(UnitGroups family, UnitGrades grade, int level)
{
    return "family " + std::to_string(int(family)) + " grade " + std::to_string(int(grade)) + " level " +
           std::to_string(level);
}

TEST(UnitArt, EveryUnitAndChestIsOneTileWithRoomAroundIt)
{
    // Eleven families, three grades and seven levels make 231 cases, and five chests bring them to
    // 236. Each grade is asked for levels up to 7, beyond the 5 and 6 where MaxPuzzleLevel stops G
    // and B.
    std::vector<std::tuple<UnitGroups, UnitGrades, int>> cases;
    for (UnitGroups family : Families())
        for (UnitGrades grade : kGrades)
            for (int level = 1; level <= 7; ++level)
                cases.emplace_back(family, grade, level);
    for (int level = 1; level <= 5; ++level)
        cases.emplace_back(UnitGroups::None, UnitGrades::G, level);

    for (auto [family, grade, level] : cases)
    {
        SCOPED_TRACE(Describe(family, grade, level));
        PictureRef picture = UnitPicture(family, grade, level);
        // Asserts instead of expecting, because the lines below read through the reference.
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->bitmap().Width(), kUnitPixels);
        EXPECT_EQ(picture->bitmap().Height(), kUnitPixels);
        EXPECT_EQ(picture->Size(), (Vec2{1, 1}));
        EXPECT_EQ(picture->Pivot(), (Vec2{0.5f, 0.5f}));
        // Big enough to read, small enough that neighbours on the board never touch.
        Vec2 extent = VisibleExtent(*picture);
        EXPECT_GT(extent.x, 0.7f);
        EXPECT_GT(extent.y, 0.7f);
        EXPECT_LT(extent.x, 0.97f);
        EXPECT_LT(extent.y, 0.97f);
    }
}

// Compares the returned references, not the pixels: a repeated request must hand back the same
// picture, and a different level a different one.
TEST(UnitArt, PicturesAreMadeOnce)
{
    EXPECT_EQ(UnitPicture(UnitGroups::Ogre, UnitGrades::B, 3),
              UnitPicture(UnitGroups::Ogre, UnitGrades::B, 3));
    EXPECT_NE(UnitPicture(UnitGroups::Ogre, UnitGrades::B, 3),
              UnitPicture(UnitGroups::Ogre, UnitGrades::B, 4));
    // A chest has no grades, so asking with G or P must give one shared picture.
    EXPECT_EQ(UnitPicture(UnitGroups::None, UnitGrades::G, 2),
              UnitPicture(UnitGroups::None, UnitGrades::P, 2));
    EXPECT_EQ(TilePicture(true), TilePicture(true));
    EXPECT_NE(TilePicture(true), TilePicture(false));
    for (auto make : {CoverPicture, HighlightLinePicture, GaugeFramePicture, GaugeFillPicture,
                      MergeRingPicture, SparklePicture, TileGlowPicture})
    {
        PictureRef first = make();
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->bitmap().Empty());
        EXPECT_EQ(make(), first);
    }
}

// Compares each pair of families once, 55 pairs in all, at the same grade and level so that only
// the family can make the difference.
TEST(UnitArt, FamiliesDifferInShapeNotJustColour)
{
    std::vector<UnitGroups> families = Families();
    for (size_t i = 0; i < families.size(); ++i)
        for (size_t j = i + 1; j < families.size(); ++j)
        {
            SCOPED_TRACE("families " + std::to_string(i) + " and " + std::to_string(j));
            EXPECT_GT(ShapeDifference(UnitPicture(families[i], UnitGrades::G, 1)->bitmap(),
                                      UnitPicture(families[j], UnitGrades::G, 1)->bitmap()),
                      0.05);
        }
}

TEST(UnitArt, LevelsDifferInShapeAndGradesInColour)
{
    for (UnitGroups family : Families())
    {
        SCOPED_TRACE(Describe(family, UnitGrades::B, 1));
        EXPECT_GT(ShapeDifference(UnitPicture(family, UnitGrades::B, 1)->bitmap(),
                                  UnitPicture(family, UnitGrades::B, 5)->bitmap()),
                  0.03);
        // Grades may share an outline, so here the whole bitmaps are compared and more than 5 % of
        // the result must differ.
        ImageDifference grades = CompareBitmaps(UnitPicture(family, UnitGrades::G, 1)->bitmap(),
                                                UnitPicture(family, UnitGrades::P, 1)->bitmap());
        EXPECT_GT(grades.fractionDifferent, 0.05);
    }
    // Every step up the levels adds something that reads by shape alone.
    for (int level = 1; level < 7; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GT(ShapeDifference(UnitPicture(UnitGroups::Orc, UnitGrades::P, level)->bitmap(),
                                  UnitPicture(UnitGroups::Orc, UnitGrades::P, level + 1)->bitmap()),
                  0.01);
    }
    for (int level = 1; level < 4; ++level)
    {
        SCOPED_TRACE("chest level " + std::to_string(level));
        EXPECT_GT(ShapeDifference(UnitPicture(UnitGroups::None, UnitGrades::G, level)->bitmap(),
                                  UnitPicture(UnitGroups::None, UnitGrades::G, level + 1)->bitmap()),
                  0.01);
    }
}

TEST(UnitArt, BoardPiecesHaveTheirSizes)
{
    struct Case
    {
        const char* name;
        PictureRef picture;
        Vec2 size, pivot;
    };
    // The fill has its pivot in the middle of its left edge, unlike the centred frame, so
    // stretching it about the pivot leaves its left end in place.
    const Case cases[] = {
        {"tile", TilePicture(true), {1, 1}, {0.5f, 0.5f}},
        {"cover", CoverPicture(), {1, 1}, {0.5f, 0.5f}},
        {"gauge frame", GaugeFramePicture(), {0.9f, 0.18f}, {0.5f, 0.5f}},
        {"gauge fill", GaugeFillPicture(), {0.9f, 0.18f}, {0, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Allows half a pixel, because a size such as 0.18 tiles need not come to a whole number
        // of pixels.
        EXPECT_NEAR(c.picture->Size().x, c.size.x, 0.5f / kUnitPixels);
        EXPECT_NEAR(c.picture->Size().y, c.size.y, 0.5f / kUnitPixels);
        EXPECT_EQ(c.picture->Pivot(), c.pivot);
    }
    // Tiles fill their square edge to edge apart from the rounded corners.
    const Bitmap& tile = TilePicture(false)->bitmap();
    // Samples two pixels in from the middle of a side, well away from the rounded corners.
    EXPECT_EQ(AlphaAt(tile, kUnitPixels / 2, 2), 1.0f);
    EXPECT_EQ(AlphaAt(tile, 2, kUnitPixels / 2), 1.0f);
    EXPECT_EQ(AlphaAt(tile, kUnitPixels / 2, kUnitPixels / 2), 1.0f);
    // The highlight rings the tile's edge and leaves the unit in its middle clear.
    const Picture& highlight = *HighlightLinePicture();
    EXPECT_GE(highlight.Size().x, 1.0f);
    // Serves as both x and y below, which takes the highlight to be square.
    int middle = highlight.bitmap().Width() / 2;
    EXPECT_EQ(AlphaAt(highlight.bitmap(), middle, middle), 0.0f);
    // The highlight may be larger than a tile, so the tile's left edge is found from the centre
    // and the sample taken two pixels inside it. A picture 16 pixels wider than a tile would give
    // 10 instead of 2.
    int edge = middle - kUnitPixels / 2 + 2;
    EXPECT_GT(AlphaAt(highlight.bitmap(), edge, middle), 0.9f);
    // The cover lets the unit show through, darkened.
    float cover = AlphaAt(CoverPicture()->bitmap(), kUnitPixels / 2, kUnitPixels / 2);
    EXPECT_GT(cover, 0.5f);
    EXPECT_LT(cover, 0.95f);
}
} // namespace

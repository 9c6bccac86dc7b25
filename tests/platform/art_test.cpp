/*
 * Checks the drawing code by measuring what it leaves in small bitmaps. Shapes are compared with
 * their geometric area through the sum of all alpha values, and single pixels are probed where
 * position, colour or layering matters. The tests go from filled and stroked shapes through
 * gradients and emblem outlines to effects that rework a finished bitmap. Coordinates have y
 * growing downwards, and a pixel's centre lies half a unit from its corner.
 */
#include "platform/art.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
float AlphaAt(const Bitmap& b, int x, int y)
{
    return Bitmap::Unpack(b.Get(x, y)).a;
}

// Summed alpha: the area the shape covers, in pixels.
double Area(const Bitmap& b)
{
    double sum = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            sum += AlphaAt(b, x, y);
    return sum;
}

// The default tolerance is one and a half steps of an 8-bit channel, enough for the rounding of
// packing and unpacking.
void ExpectColorNear(Color actual, Color expected, float tolerance = 1.5f / 255)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

const Color kRed = Color::Hex(0xff0000);
const Color kBlue = Color::Hex(0x0000ff);
} // namespace

TEST(Painter, CircleCoversItsAreaAtAnyPlacement)
{
    struct Case
    {
        Vec2 centre;
        float radius;
    };
    // Centres off the pixel grid and a small radius are included, because coverage errors show
    // most there. Radius 3.5 has an area of about 38.5, so the 1% allowance is under 0.4 of a
    // pixel.
    for (Case c :
         {Case{{32, 32}, 20}, Case{{31.3f, 32.7f}, 20}, Case{{32, 32}, 3.5f}, Case{{20.25f, 40.5f}, 11.1f}})
    {
        Bitmap b(64, 64);
        Painter(b).FillCircle(c.centre, c.radius, kRed);
        double expected = kPi * c.radius * c.radius;
        EXPECT_NEAR(Area(b), expected, expected * 0.01) << "radius " << c.radius << " at " << c.centre.x;
    }
}

TEST(Painter, EdgesAreSoftAndInsideIsSolid)
{
    Bitmap b(64, 64);
    Painter(b).FillCircle({32, 32}, 20, kRed);
    int partial = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            float a = AlphaAt(b, x, y);
            float d = Vec2::Distance({x + 0.5f, y + 0.5f}, {32, 32});
            // A pixel's corner is at most about 0.71 from its centre, so pixels whose centre is
            // more than 1 away from the rim lie fully inside or outside and must be exactly 1 or
            // 0.
            if (d < 19 || d > 21)
            {
                EXPECT_EQ(a, d < 19 ? 1.0f : 0.0f) << x << ", " << y;
            }
            partial += a > 0 && a < 1;
        }
    // Nearly every pixel the rim passes through is partly covered.
    EXPECT_GT(partial, 2 * kPi * 20 * 0.9);
    // A pixel cut in half by the edge is about half covered.
    Bitmap half(8, 8);
    // The right edge at 4.5 cuts column 4, which spans 4 to 5, in half. An exact 0.5 does not
    // exist in 8 bits, so one step is allowed.
    Painter(half).FillRect({0, 0, 4.5f, 8}, kRed);
    EXPECT_NEAR(AlphaAt(half, 4, 3), 0.5f, 1.0f / 255);
}

TEST(Painter, ShapesCoverTheirArea)
{
    struct Case
    {
        std::string name;
        std::function<void(Painter&)> draw;
        double area;
    };
    const Vec2 c{50, 50};
    // Rings and arcs take the outer radius first. The gauge arc runs from -90 to 180 degrees,
    // three quarters of a ring of pi * (900 - 400).
    std::vector<Case> cases = {
        {"rect",
         [](Painter& p) {
             p.FillRect({10.5f, 20.25f, 30, 17.5f}, kRed);
         },
         30 * 17.5},
        {"round rect",
         [](Painter& p) {
             // Rounding takes four 12 x 12 corner squares and gives back one full circle: 2400 -
             // (4 - pi) * 144 is about 2276.
             p.FillRoundRect({10, 10, 60, 40}, 12, kRed);
         },
         60 * 40 - (4 - kPi) * 144},
        {"ellipse",
         [&](Painter& p) {
             p.FillEllipse(c, {30, 12}, kRed);
         },
         kPi * 30 * 12},
        {"ring", [&](Painter& p) { p.FillRing(c, 30, 20, kRed); }, kPi * (900 - 400)},
        {"quarter pie", [&](Painter& p) { p.FillArc(c, 30, 0, 0, 90, kRed); }, kPi * 900 / 4},
        {"gauge arc", [&](Painter& p) { p.FillArc(c, 30, 20, -90, 180, kRed); }, kPi * 500 * 0.75},
        {"line",
         [](Painter& p) {
             // The line is about 72.1 long and 6 wide, and its two round ends together make one
             // circle of radius 3, hence the added pi * 9.
             p.Line({20, 20}, {80, 60}, 6, kRed);
         },
         std::hypot(60, 40) * 6 + kPi * 9},
        {"stroked circle", [&](Painter& p) { p.StrokeCircle(c, 25, 4, kRed); }, kPi * (27 * 27 - 23 * 23)},
        {"stroked rect",
         [](Painter& p) {
             // A stroke is centred on the edge: width 4 puts 2 outside and 2 inside, so 40 x 30
             // becomes 44 x 34 around a hole of 36 x 26, an area of 560.
             p.StrokeRect({20, 20, 40, 30}, 4, kRed);
         },
         44 * 34 - 36 * 26},
        {"stroked round rect",
         [](Painter& p) {
             // The corner radius shifts with the stroke as well: 8 becomes 10 outside and 6
             // inside, which gives the squares 100 and 36.
             p.StrokeRoundRect({20, 20, 40, 30}, 8, 4, kRed);
         },
         (44 * 34 - (4 - kPi) * 100) - (36 * 26 - (4 - kPi) * 36)},
    };
    for (const Case& k : cases)
    {
        Bitmap b(100, 100);
        Painter p(b);
        k.draw(p);
        EXPECT_NEAR(Area(b), k.area, k.area * 0.01) << k.name;
    }
}

TEST(Painter, ArcRunsClockwiseFromStraightUp)
{
    Bitmap b(40, 40);
    Painter(b).FillArc({20, 20}, 15, 0, 0, 90, kRed);
    // All three probes lie well within the radius of 15, so only the angle decides whether they
    // are filled.
    EXPECT_EQ(AlphaAt(b, 27, 12), 1.0f); // up and right
    EXPECT_EQ(AlphaAt(b, 12, 12), 0.0f);
    EXPECT_EQ(AlphaAt(b, 27, 27), 0.0f);
}

TEST(Painter, WindingRuleDecidesOverlaps)
{
    // A five-pointed star drawn in one stroke crosses itself around a pentagon in the middle.
    Contour pentagram;
    // Each step turns 144 degrees and so skips a point, which makes the single contour cross
    // itself and wind twice around the middle.
    for (int i = 0; i < 5; ++i)
        pentagram.push_back({32 + 28 * std::sin(i * 4 * kPi / 5), 32 - 28 * std::cos(i * 4 * kPi / 5)});
    // Two squares wound the same way overlapping in the middle.
    std::vector<Contour> squares = {{{8, 8}, {40, 8}, {40, 40}, {8, 40}},
                                    {{24, 24}, {56, 24}, {56, 56}, {24, 56}}};
    struct Case
    {
        std::string name;
        std::vector<Contour> contours;
        FillRule rule;
        bool middleFilled;
    };
    for (const Case& c : {Case{"pentagram non-zero", {pentagram}, FillRule::NonZero, true},
                          Case{"pentagram even-odd", {pentagram}, FillRule::EvenOdd, false},
                          Case{"squares non-zero", squares, FillRule::NonZero, true},
                          Case{"squares even-odd", squares, FillRule::EvenOdd, false}})
    {
        Bitmap b(64, 64);
        Painter(b).FillContours(c.contours, c.rule, kRed);
        // The middle is wound around twice in all four cases: non-zero fills it, while even-odd
        // leaves an even count clear.
        EXPECT_EQ(AlphaAt(b, 32, 32), c.middleFilled ? 1.0f : 0.0f) << c.name;
        // These probes lie where the winding is one, inside the star's top spike or in the first
        // square alone, so both rules must fill them.
        float tip = c.name.starts_with("pentagram") ? AlphaAt(b, 32, 8) : AlphaAt(b, 12, 12);
        EXPECT_EQ(tip, 1.0f) << c.name;
    }
}

TEST(Painter, StrokesDoNotDarkenWhereTheyOverlap)
{
    // A zigzag whose round joins overlap, in a see-through colour: one coat everywhere.
    Bitmap b(64, 64);
    // Painting each segment separately would lay a second coat where they meet, giving 0.5 + 0.5 *
    // 0.5 = 0.75 instead of 0.5.
    Painter(b).Polyline({{8, 8}, {56, 20}, {8, 32}, {56, 44}}, 10, kRed.WithAlpha(0.5f));
    float most = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            most = std::max(most, AlphaAt(b, x, y));
    EXPECT_NEAR(most, 0.5f, 1.0f / 255);
}

TEST(Painter, ClipKeepsShapesInside)
{
    Bitmap b(40, 40);
    Painter p(b);
    p.SetClip({10, 10, 20, 20});
    p.FillCircle({20, 20}, 30, kRed);
    // The circle reaches past the clip's corners, about 14.1 from its centre, so the clip is
    // filled completely. Its edges lie on pixel borders, so the 20 x 20 area is exact.
    EXPECT_EQ(Area(b), 400.0);
    EXPECT_EQ(AlphaAt(b, 9, 20), 0.0f);
    EXPECT_EQ(AlphaAt(b, 10, 20), 1.0f);
    p.ClearClip();
    p.FillRect({0, 0, 40, 40}, kRed);
    EXPECT_EQ(Area(b), 1600.0);
}

TEST(Painter, NonsenseShapesDrawNothing)
{
    // In C++, converting a float that is not a number or infinite to int is undefined, so such
    // shapes must be dropped before pixel bounds are worked out.
    const float nan = std::nanf("");
    struct Case
    {
        std::string name;
        std::function<void(Painter&)> draw;
    };
    const std::vector<Case> cases = {
        {"off the picture",
         [](Painter& p) {
             p.FillCircle({-50, 10}, 20, kRed);
         }},
        {"not a number",
         [&](Painter& p) {
             p.FillCircle({nan, 10}, 5, kRed);
         }},
        {"arc of no number",
         [&](Painter& p) {
             p.FillArc({10, 10}, 5, 0, 0, nan, kRed);
         }},
        {"line to infinity",
         [](Painter& p) {
             p.Line({1, 1}, {INFINITY, 5}, 2, kRed);
         }},
        {"negative radius",
         [](Painter& p) {
             p.FillCircle({10, 10}, -3, kRed);
         }},
        {"empty rect",
         [](Painter& p) {
             p.FillRect({5, 5, 0, 8}, kRed);
         }},
        {"two points",
         [](Painter& p) {
             // Two points enclose no area, so no polygon is drawn.
             p.FillPolygon({{1, 1}, {15, 15}}, kRed);
         }},
        {"empty polyline", [](Painter& p) { p.Polyline({}, 3, kRed); }},
        {"ring inside out",
         [](Painter& p) {
             p.FillRing({10, 10}, 3, 6, kRed);
         }},
        {"empty clip",
         [](Painter& p) {
             // An empty clip must shut everything out and not be read as having no clip.
             p.SetClip({4, 4, 0, 0}), p.FillRect({0, 0, 20, 20}, kRed);
         }},
    };
    for (const Case& c : cases)
    {
        Bitmap b(20, 20);
        Painter p(b);
        c.draw(p);
        EXPECT_EQ(Area(b), 0.0) << c.name;
    }
    // A bitmap without pixels has nothing to measure; these calls only have to return without
    // reading or writing outside it.
    Bitmap empty;
    Painter(empty).FillRect({0, 0, 10, 10}, kRed);
    Outline(empty, 2, kRed);
    DropShadow(empty, {1, 1}, 2, kRed);
    BoxBlur(empty, 2);
}

TEST(Paint, GradientsReachTheirEndColours)
{
    Paint linear = Paint::Linear({10, 0}, {90, 0}, kRed, kBlue);
    // Only the position along the gradient line counts, so a point 50 to the side of the start
    // still has the start colour.
    ExpectColorNear(linear.At({10, 50}), kRed);
    ExpectColorNear(linear.At({90, 5}), kBlue);
    ExpectColorNear(linear.At({0, 0}), kRed); // held beyond the ends
    ExpectColorNear(linear.At({200, 0}), kBlue);
    ExpectColorNear(linear.At({50, 0}), Color::Lerp(kRed, kBlue, 0.5f));

    Paint stops = Paint::Linear({0, 0}, {0, 100}, {{0, kRed}, {0.25f, Color::White()}, {1, kBlue}});
    ExpectColorNear(stops.At({0, 25}), Color::White());
    // 62.5 lies halfway between the stops at 25 and 100, so it gets the even mix of those two and
    // the first stop plays no part.
    ExpectColorNear(stops.At({0, 62.5f}), Color::Lerp(Color::White(), kBlue, 0.5f));

    Paint radial = Paint::Radial({50, 50}, 20, Color::White(), kBlue);
    ExpectColorNear(radial.At({50, 50}), Color::White());
    ExpectColorNear(radial.At({50, 70}), kBlue);
    // About 21.2 from the centre and so beyond the radius of 20, where the end colour is held.
    ExpectColorNear(radial.At({65, 65}), kBlue);

    // Fading to clear keeps the colour instead of sliding towards the clear stop's black.
    Paint fade = Paint::Linear({0, 0}, {10, 0}, kRed, Color::Clear());
    ExpectColorNear(fade.At({5, 0}), kRed.WithAlpha(0.5f));
}

TEST(Paint, FilledShapeTakesTheGradient)
{
    Bitmap b(100, 10);
    // The gradient runs between the centres of the first and last pixel, which therefore get the
    // pure end colours when paint is sampled at pixel centres.
    Painter(b).FillRect({0, 0, 100, 10}, Paint::Linear({0.5f, 0}, {99.5f, 0}, kRed, kBlue));
    ExpectColorNear(Bitmap::Unpack(b.Get(0, 5)), kRed);
    ExpectColorNear(Bitmap::Unpack(b.Get(99, 5)), kBlue);
}

TEST(Emblem, ShapesFitTheirBoxAndFillIt)
{
    const Vec2 c{50, 50};
    struct Case
    {
        std::string name;
        Contour points;
        Vec2 size;        // the box the emblem must stay inside
        double leastArea; // a share of that box it must cover
    };
    // The smallest shares sit below what the shape really covers. A diamond fills half its box,
    // 2000 of 50 x 80, and is asked for 0.49 of it, or 1960.
    std::vector<Case> cases = {
        {"star", Emblem::Star(c, 40, 18, 5), {80, 80}, 0.2},
        {"hexagon", Emblem::RegularPolygon(c, 40, 6), {80, 80}, 0.6},
        {"heart", Emblem::Heart(c, {70, 60}), {70, 60}, 0.5},
        {"shield", Emblem::Shield(c, {60, 80}), {60, 80}, 0.6},
        {"crown", Emblem::Crown(c, {80, 60}), {80, 60}, 0.5},
        {"diamond", Emblem::Diamond(c, {50, 80}), {50, 80}, 0.49},
        {"chevron", Emblem::Chevron(c, {80, 50}, 15), {80, 50}, 0.25},
        {"arrow", Emblem::Arrow({10, 50}, {90, 50}, 10, 30, 25), {80, 30}, 0.3},
        {"cross", Emblem::Cross(c, 80, 20), {80, 80}, 0.4},
        {"teardrop", Emblem::Teardrop(c, {40, 70}), {40, 70}, 0.55},
        {"flame", Emblem::Flame(c, {60, 80}), {60, 80}, 0.45},
        {"crescent", Emblem::Crescent(c, 40, 25), {80, 80}, 0.2},
    };
    for (const Case& k : cases)
    {
        ASSERT_GE(k.points.size(), 3u) << k.name;
        // Curves may sit a hair outside their true line, never more.
        for (Vec2 p : k.points)
        {
            // The box is centred on c, so a point may be at most half its size away, plus a tenth
            // of a pixel for curves.
            EXPECT_LE(std::fabs(p.x - c.x), k.size.x * 0.5f + 0.1f) << k.name;
            EXPECT_LE(std::fabs(p.y - c.y), k.size.y * 0.5f + 0.1f) << k.name;
        }
        Bitmap nonZero(100, 100), evenOdd(100, 100);
        Painter(nonZero).FillPolygon(k.points, kRed);
        Painter(evenOdd).FillPolygon(k.points, kRed, FillRule::EvenOdd);
        double area = Area(nonZero);
        EXPECT_GE(area, k.leastArea * k.size.x * k.size.y) << k.name;
        // An outline that crossed itself would fill differently under the two rules.
        EXPECT_NEAR(Area(evenOdd), area, 0.5) << k.name;
    }
}

TEST(Emblem, StarAndCrescentHaveTheirShape)
{
    Contour star = Emblem::Star({0, 0}, 10, 4, 5);
    // Five tips alternate with five inner corners, so the even indices lie at radius 10 and the
    // odd ones at radius 4.
    ASSERT_EQ(star.size(), 10u);
    EXPECT_NEAR(star[0].x, 0, 1e-5f);
    EXPECT_NEAR(star[0].y, -10, 1e-5f); // first point straight up
    EXPECT_NEAR(star[1].Length(), 4, 1e-5f);

    // Horns to the right: the back (left) is solid, the middle right is cut away.
    Bitmap b(100, 100);
    Painter(b).FillPolygon(Emblem::Crescent({50, 50}, 40, 25, 90), kRed);
    EXPECT_EQ(AlphaAt(b, 20, 50), 1.0f);
    // 20 to the right of the centre is still within the outer radius of 40, so this pixel is clear
    // only because of the cut.
    EXPECT_EQ(AlphaAt(b, 70, 50), 0.0f);
}

TEST(Emblem, TransformedTurnsClockwiseOnScreen)
{
    Contour turned = Emblem::Transformed({{10, 0}}, {0, 0}, 90, {5, 5});
    // With y pointing down, a clockwise quarter turn takes (10, 0) to (0, 10), and the offset of
    // (5, 5) is then added, giving (5, 15).
    EXPECT_NEAR(turned[0].x, 5, 1e-4f);
    EXPECT_NEAR(turned[0].y, 15, 1e-4f);
}

TEST(Effects, PaddedAddsAClearBorder)
{
    Bitmap b(3, 2, Bitmap::Pack(kRed));
    Bitmap p = Padded(b, 4);
    // The border is added on both sides: 3 + 2 * 4 wide and 2 + 2 * 4 high. Old pixels move by 4
    // in x and y, which the probes below rely on.
    EXPECT_EQ(p.Width(), 11);
    EXPECT_EQ(p.Height(), 10);
    EXPECT_EQ(p.Get(4, 4), b.Get(0, 0));
    EXPECT_EQ(p.Get(6, 5), b.Get(2, 1));
    EXPECT_EQ(AlphaAt(p, 3, 4), 0.0f);
    EXPECT_EQ(AlphaAt(p, 7, 5), 0.0f);
    EXPECT_EQ(Area(p), 6.0);
}

TEST(Effects, OutlineGrowsTheShapeByItsWidth)
{
    for (float width : {1.5f, 3.0f, 6.0f})
    {
        Bitmap b(80, 80);
        Painter(b).FillCircle({40, 40}, 20, kRed);
        Outline(b, width, Color::Black());
        double expected = kPi * (20 + width) * (20 + width);
        EXPECT_NEAR(Area(b), expected, expected * 0.02) << "width " << width;
        ExpectColorNear(Bitmap::Unpack(b.Get(40, 40)), kRed);
        // The ring the outline adds is outline-coloured and solid.
        int ringX = static_cast<int>(40 + 20 + width * 0.5f);
        // Widths 3 and 6 probe pixels 61 and 63, inside rings that start at 60 and end at 63 and
        // 66.
        if (width >= 3)
            ExpectColorNear(Bitmap::Unpack(b.Get(ringX, 40)), Color::Black());
        // At least one pixel past the outer edge: for width 3 the outline ends at 63 and pixel 64
        // is read.
        EXPECT_EQ(AlphaAt(b, static_cast<int>(40 + 20 + width + 1.5f), 40), 0.0f);
    }
}

TEST(Effects, OutlineGoesBeneathSoftEdges)
{
    Bitmap b(40, 40);
    // The right edge at 30.5 leaves column 30 half covered, which is the pixel read below. White
    // at half strength over solid black gives 0.5 with full alpha.
    Painter(b).FillRect({10, 10, 20.5f, 20}, Color::White());
    Outline(b, 3, Color::Black());
    // The half-covered column keeps its white over the black beneath instead of fading to clear.
    Color edge = Bitmap::Unpack(b.Get(30, 20));
    EXPECT_EQ(edge.a, 1.0f);
    EXPECT_NEAR(edge.r, 0.5f, 2.0f / 255);
}

TEST(Effects, DropShadowFallsTowardsItsOffset)
{
    Bitmap b(60, 60);
    Painter(b).FillRect({20, 20, 20, 20}, kRed);
    // The shadow covers x from 26 to 46 and y from 24 to 44 before blurring. The probes at 43 and
    // 42 are beyond the shape, which ends at 40, but inside the shadow; blur may lower its 0.5
    // there, hence the limit of 0.3.
    DropShadow(b, {6, 4}, 1.5f, Color::Black().WithAlpha(0.5f));
    ExpectColorNear(Bitmap::Unpack(b.Get(30, 30)), kRed);
    EXPECT_GT(AlphaAt(b, 43, 30), 0.3f); // right
    EXPECT_GT(AlphaAt(b, 30, 42), 0.3f); // below
    EXPECT_EQ(AlphaAt(b, 17, 30), 0.0f); // left
    EXPECT_EQ(AlphaAt(b, 30, 17), 0.0f); // above
    // Alpha is set to 1 so that only the colour is compared, since the shadow itself is
    // see-through.
    ExpectColorNear(Bitmap::Unpack(b.Get(43, 30)).WithAlpha(1), Color::Black());
}

TEST(Effects, HardDropShadowIsTheShapeMoved)
{
    Bitmap b(30, 30);
    Painter(b).FillRect({5, 5, 10, 10}, kRed);
    DropShadow(b, {3, 2}, 0, Color::Black());
    // Without blur, the area is that of two 10 x 10 squares moved apart by (3, 2), counting their
    // overlap of 7 x 8 once: 144. The pixel at (17, 16) is the shadow's last corner.
    EXPECT_EQ(Area(b), 100.0 + 3 * 10 + 2 * 10 - 3 * 2);
    EXPECT_EQ(b.Get(17, 16), Bitmap::Pack(Color::Black()));
}

TEST(Effects, BoxBlurSpreadsAlphaWithoutLosingItOrDarkening)
{
    // Clear pixels may carry any colour; it must not bleed into the blurred edge.
    Bitmap b(40, 40, Bitmap::Pack(Color::White().WithAlpha(0)));
    Painter(b).FillRect({15, 15, 10, 10}, kRed);
    BoxBlur(b, 2.5f);
    // The square is far enough from the border for the blur to stay inside the picture, so the
    // summed alpha of 100 is only spread out.
    EXPECT_NEAR(Area(b), 100.0, 1.0);
    float edge = AlphaAt(b, 14, 20);
    EXPECT_GT(edge, 0.1f);
    EXPECT_LT(edge, 0.9f);
    // Two pixels outside the square, where all colour comes from the blur. A trace of the clear
    // white would raise green and blue above the tolerance.
    ExpectColorNear(Bitmap::Unpack(b.Get(13, 20)).WithAlpha(1), kRed, 3.0f / 255);
}

TEST(Effects, TintMultipliesEveryChannel)
{
    Bitmap b(2, 1, Bitmap::Pack({1, 0.5f, 1, 1}));
    Tint(b, {0.5f, 1, 0, 0.5f});
    // Channel by channel, 1 * 0.5, 0.5 * 1, 1 * 0 and 1 * 0.5. Reading the second pixel shows that
    // the tint does not stop after the first.
    ExpectColorNear(Bitmap::Unpack(b.Get(1, 0)), {0.5f, 0.5f, 0, 0.5f});
}

/*
 * Tests drawing from layout arithmetic up to finished frames. The first tests check pure
 * calculations: fitting the 540 by 960 view into an output, pacing frames, halving pictures and
 * placing quads. Later ones build a DrawList, render it with RenderOffscreen or a backend, and
 * compare single pixels with known colours. Text and widget tests go through the font directory
 * and GameUi, which outlive a test, so changes to the font directory are undone in TearDown. The
 * window backend runs on SDL's dummy driver.
 */
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/png.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Pixels hold red in the low byte, then green, blue and alpha in the top byte, so 0xff0000ff is
// opaque red and 0xffff0000 opaque blue.
constexpr uint32_t kRed = 0xff0000ff;
constexpr uint32_t kBlue = 0xffff0000;
constexpr uint32_t kWhite = 0xffffffff;

struct Rgb
{
    int r, g, b;
};
// Drops alpha; tests that care about coverage read the top byte themselves.
Rgb At(const Bitmap& b, int x, int y)
{
    uint32_t p = b.Get(x, y);
    return {static_cast<int>(p & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>((p >> 16) & 0xff)};
}
// The slack, in steps of 0 to 255 for a channel, absorbs rounding in blending and scaling. Tests
// that sample filtered or rotated pictures pass a larger one.
void ExpectNear(Rgb got, Rgb want, const char* where, int slack = 3)
{
    EXPECT_NEAR(got.r, want.r, slack) << where;
    EXPECT_NEAR(got.g, want.g, slack) << where;
    EXPECT_NEAR(got.b, want.b, slack) << where;
}

DrawItem Square(PictureRef picture, Vec2 center, Vec2 size)
{
    DrawItem item;
    // The pointer is taken before the move below, which may leave the reference empty. keepAlive
    // then holds the picture for as long as the item exists.
    item.picture = picture.get();
    item.keepAlive = std::move(picture);
    item.center = center;
    item.size = size;
    return item;
}

DrawList BlueList()
{
    return {Color::Hex(0x0000ff), {}};
}

TEST(FitViewTest, ScalesUniformlyAndCentres)
{
    struct Case
    {
        int width, height;
        float x, y, scale;
    };
    // The scale is the smaller of width / 540 and height / 960, and the rest is split between two
    // bars. For 270 by 960 the scale is 0.5, the view is 480 high, and (960 - 480) / 2 leaves 240
    // above it.
    const Case cases[] = {
        {540, 960, 0, 0, 1},    {1080, 960, 270, 0, 1}, // bars left and right
        {540, 1920, 0, 480, 1},                         // bars above and below
        {1080, 1920, 0, 0, 2},  {270, 960, 0, 240, 0.5f},
    };
    for (const Case& c : cases)
    {
        Letterbox box = FitView(c.width, c.height);
        EXPECT_FLOAT_EQ(box.x, c.x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(box.y, c.y) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(box.scale, c.scale) << c.width << "x" << c.height;
        // A point must survive the trip there and back: at 1080 by 1920, (100, 200) goes to (200,
        // 400) and returns.
        Vec2 there = box.ToOutput({100, 200});
        EXPECT_EQ(box.ToView(there), (Vec2{100, 200}));
    }
}

TEST(FitViewTest, OddOutputsGetWholeViewPixelsAndEvenBars)
{
    // Sizes that do not divide evenly, down to a single pixel. At 1080 by 1921 the one spare row
    // cannot be shared, so the bars may differ by a pixel.
    const std::pair<int, int> sizes[] = {{541, 961},  {1001, 1001}, {539, 1921},
                                         {777, 1333}, {1, 1},       {1080, 1921}};
    for (auto [width, height] : sizes)
    {
        OutputRect view = FitView(width, height).Pixels();
        std::string where = std::to_string(width) + "x" + std::to_string(height);
        EXPECT_GE(view.x, 0) << where;
        EXPECT_GE(view.y, 0) << where;
        EXPECT_LE(view.x + view.width, width) << where;
        EXPECT_LE(view.y + view.height, height) << where;
        // The view fills one side, and the bars on the other are equal to a pixel.
        EXPECT_TRUE(view.width == width || view.height == height) << where;
        EXPECT_LE(std::abs(view.x - (width - view.x - view.width)), 1) << where;
        EXPECT_LE(std::abs(view.y - (height - view.y - view.height)), 1) << where;
        // Width and height become whole pixels separately, so the 9 to 16 shape holds to within
        // two pixels.
        EXPECT_NEAR(view.width * 16.0 / 9.0, view.height, 2.0) << where;
    }
}

TEST(WindowToViewTest, HighDpiOutputsAndLetterboxes)
{
    struct Case
    {
        const char* what;
        Vec2 window;
        int windowW, windowH, outputW, outputH;
        Vec2 view;
    };
    // The window point is first scaled to output pixels, then moved by the bar and divided by the
    // view scale. In the third case 300 becomes 600, the bar is (1200 - 1080) / 2 = 60, and (600 -
    // 60) / 2 gives 270. Points on a bar are not clamped, so the last case yields -90.
    const Case cases[] = {
        {"plain", {270, 480}, 540, 960, 540, 960, {270, 480}},
        {"twice the pixels", {135, 240}, 540, 960, 1080, 1920, {135, 240}},
        {"twice the pixels, bars left and right", {300, 480}, 600, 960, 1200, 1920, {270, 480}},
        {"bars above and below", {270, 540}, 540, 1080, 540, 1080, {270, 480}},
        {"the left bar lies outside the view", {10, 0}, 740, 960, 740, 960, {-90, 0}},
    };
    for (const Case& c : cases)
    {
        Vec2 view = WindowToView(c.window, c.windowW, c.windowH, c.outputW, c.outputH);
        EXPECT_NEAR(view.x, c.view.x, 1e-3) << c.what;
        EXPECT_NEAR(view.y, c.view.y, 1e-3) << c.what;
    }
}

TEST(FramePacerTest, StartsFramesOnTheClockWithoutDrift)
{
    // A nanosecond counter: a frame is 16666666.67 ticks, so adding a rounded period would drift.
    constexpr uint64_t kSecond = 1'000'000'000, kOrigin = 5'000;
    // The arguments are the counter's ticks per second and the frames per second.
    FramePacer pacer(kSecond, 60);
    EXPECT_EQ(pacer.NextStart(kOrigin), kOrigin) << "the first frame starts a run";
    uint64_t start = kOrigin;
    for (int frame = 1; frame <= 6000; ++frame)
        start = pacer.NextStart(start + 3'000'000); // each frame takes 3 ms
    // Adding a period rounded to 16,666,667 ticks would end 2,000 ticks late, so the exact
    // comparison catches it.
    EXPECT_EQ(start, kOrigin + 100 * kSecond) << "6000 frames are exactly 100 s";
}

TEST(FramePacerTest, LateFramesAndStalls)
{
    // A millisecond counter, so the frames start at 0, 16, 33, 50, 66, 83, 100 ms...
    struct Case
    {
        const char* what;
        std::vector<uint64_t> ends;   // when each frame ended
        std::vector<uint64_t> starts; // when the next was to start
    };
    // A start earlier than the frame's end means the next frame begins at once. Ending at 20 when
    // 16 was due returns 16, and the frame after it is still due at 33. In the stall, 60 is more
    // than a frame past the 33 that was due, so the schedule restarts there and the next start is
    // 60 + 16 = 76.
    const Case cases[] = {
        {"on time", {0, 5, 20, 40}, {0, 16, 33, 50}},
        {"a little late: at once, then back on the schedule", {0, 20, 30}, {0, 16, 33}},
        {"slow frames keep the schedule while under a frame late", {0, 20, 40, 60, 80}, {0, 16, 33, 50, 66}},
        {"a stall starts a new run", {0, 5, 60, 70}, {0, 16, 60, 76}},
        {"exactly a frame late is a stall", {0, 33}, {0, 33}},
    };
    for (const Case& c : cases)
    {
        // The pacer remembers its run from call to call, so each case needs a new one, and the
        // ends must be passed in order.
        FramePacer pacer(1000, 60);
        std::vector<uint64_t> starts;
        for (uint64_t end : c.ends)
            starts.push_back(pacer.NextStart(end));
        EXPECT_EQ(starts, c.starts) << c.what;
    }
}

TEST(VsyncCheckTest, ARunOfQuickFramesStopsTrustingVsync)
{
    constexpr uint64_t kPeriod = 1000;
    struct Case
    {
        const char* what;
        int steady, quick, steadyAfter;
        bool trusted;
    };
    // Nine quick frames in a row are forgiven and ten are not. In the last case the hundred steady
    // frames afterwards do not win the trust back.
    const Case cases[] = {
        {"frames held to the display", 100, 0, 0, true},
        {"a few quick frames while the queue fills", 10, 9, 100, true},
        {"vsync ignored", 0, 30, 0, false},
        {"once ignored, never trusted again", 5, 10, 100, false},
    };
    for (const Case& c : cases)
    {
        VsyncCheck check(kPeriod);
        uint64_t now = 0;
        // The first call has no earlier frame to measure against; it gives the later ones their
        // starting time.
        bool trusted = check.Presented(now);
        for (int i = 0; i < c.steady; ++i)
            trusted = check.Presented(now += kPeriod);
        // A tenth of the period between frames is far too short for a display that holds them
        // back.
        for (int i = 0; i < c.quick; ++i)
            trusted = check.Presented(now += kPeriod / 10);
        for (int i = 0; i < c.steadyAfter; ++i)
            trusted = check.Presented(now += kPeriod);
        EXPECT_EQ(trusted, c.trusted) << c.what;
    }
}

TEST(HalvingTest, HowManyHalvingsASizeAllows)
{
    struct Case
    {
        int width, height;
        Vec2 size;
        int halvings;
    };
    // A halving is allowed while the result is still at least as large as the drawn size on both
    // axes. 128 drawn at 20 goes to 64 and 32, but 16 would be too small, so the answer is 2.
    // Halving ends at one pixel, which is why 128 drawn at 0.5 gives 7 and not 8.
    const Case cases[] = {
        {128, 128, {128, 128}, 0}, {128, 128, {200, 200}, 0}, {128, 128, {65, 65}, 0},
        {128, 128, {64, 64}, 1},   {128, 128, {20, 20}, 2},   {128, 128, {0.5f, 0.5f}, 7},
        {128, 32, {16, 30}, 0}, // the axis shrunk least decides
        {5, 5, {2.5f, 2.5f}, 1},   {1, 1, {0.1f, 0.1f}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HalvingsFor(c.width, c.height, c.size), c.halvings)
            << c.width << "x" << c.height << " at " << c.size.x << "x" << c.size.y;
}

TEST(HalvingTest, AveragesByAlphaSoEdgesDoNotDarken)
{
    // Odd sizes round up, so 3 by 3 becomes 2 by 2, and the last row and column are averaged with
    // pixels that do not exist.
    Bitmap source(3, 3);
    source.Set(0, 0, kRed);
    source.Set(1, 0, kBlue);
    source.Set(2, 2, kWhite); // alone in an odd corner: the missing pixels count as clear
    Bitmap half = HalveBitmap(source);
    ASSERT_EQ(half.Width(), 2);
    ASSERT_EQ(half.Height(), 2);
    // Two of four pixels are opaque, so alpha is 255 / 2, rounded to 0x80. Colours are weighted by
    // alpha, so red and blue come to 0x80 as well; a plain average over four pixels would darken
    // them to 0x40.
    EXPECT_EQ(half.Get(0, 0), 0x80800080u) << "red and blue, half covered";
    EXPECT_EQ(half.Get(1, 1), 0x40ffffffu) << "white, a quarter covered";
    // The colour of a fully clear pixel does not show, so just its alpha is compared.
    EXPECT_EQ(half.Get(1, 0) >> 24, 0u);
    EXPECT_EQ(half.Get(0, 1) >> 24, 0u);
}

TEST(PlaceQuadTest, PicturesShownPixelForPixelLandOnWholePixels)
{
    struct Case
    {
        const char* what;
        Vec2 topLeft, size;
        int pixelsWide, pixelsHigh;
        float rotation;
        float x, y, width, height;
    };
    // A picture shown upright at about its own pixel size is moved down to whole pixels and given
    // its exact size, so 89.5 becomes 89 and 20.9 becomes 21. Snapping a scaled or turned picture
    // would gain no sharpness, so those keep their place.
    const Case cases[] = {
        {"text half a pixel off", {89.5f, 10.75f}, {21, 12}, 21, 12, 0, 89, 10, 21, 12},
        {"a hair off its size", {3.7f, 4.2f}, {20.9f, 12.2f}, 21, 12, 0, 3, 4, 21, 12},
        {"scaled: left where it is", {3.5f, 4.5f}, {42, 24}, 21, 12, 0, 3.5f, 4.5f, 42, 24},
        {"turned: left where it is", {3.5f, 4.5f}, {21, 12}, 21, 12, 10, 3.5f, 4.5f, 21, 12},
    };
    for (const Case& c : cases)
    {
        OutputQuad quad = PlaceQuad(c.topLeft, c.size, c.pixelsWide, c.pixelsHigh, c.rotation);
        EXPECT_FLOAT_EQ(quad.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(quad.y, c.y) << c.what;
        EXPECT_FLOAT_EQ(quad.width, c.width) << c.what;
        EXPECT_FLOAT_EQ(quad.height, c.height) << c.what;
    }
}

TEST(RenderOffscreenTest, RedSquareWhereItWasPut)
{
    DrawList list = BlueList();
    // The square covers 80 to 120 across and 180 to 220 down; the samples lie two or three pixels
    // to either side of its edges.
    list.items.push_back(Square(MakePicture(Bitmap(8, 8, kRed)), {100, 200}, {40, 40}));
    Bitmap shot = RenderOffscreen(list, 540, 960);
    ASSERT_EQ(shot.Width(), 540);
    ASSERT_EQ(shot.Height(), 960);
    ExpectNear(At(shot, 100, 200), {255, 0, 0}, "centre");
    ExpectNear(At(shot, 82, 182), {255, 0, 0}, "inside a corner");
    ExpectNear(At(shot, 77, 200), {0, 0, 255}, "left of it");
    ExpectNear(At(shot, 100, 223), {0, 0, 255}, "below it");
    ExpectNear(At(shot, 500, 900), {0, 0, 255}, "far away");
    EXPECT_EQ(shot.Get(500, 900) >> 24, 255u);
}

TEST(RenderOffscreenTest, LetterboxedInAWideOutput)
{
    DrawList list = BlueList();
    list.items.push_back(Square(MakePicture(Bitmap(8, 8, kRed)), {100, 200}, {40, 40}));
    // In the output this covers 170 to 370 across, but the view begins at 270. The sample at 280
    // is therefore red while the one at 260 shows the bar.
    list.items.push_back(Square(MakePicture(Bitmap(8, 8, kRed)), {0, 480}, {200, 40})); // half outside
    Bitmap shot = RenderOffscreen(list, 1080, 960);
    ExpectNear(At(shot, 370, 200), {255, 0, 0}, "square moved by the bar");
    ExpectNear(At(shot, 280, 480), {255, 0, 0}, "inside the view");
    ExpectNear(At(shot, 10, 200), {11, 17, 24}, "bar");
    ExpectNear(At(shot, 260, 480), {11, 17, 24}, "what lies outside the view is cut");
    ExpectNear(At(shot, 1070, 900), {11, 17, 24}, "right bar");
}

TEST(RenderOffscreenTest, TintAndAlpha)
{
    struct Case
    {
        const char* what;
        Color tint;
        Rgb expected;
    };
    // The tint multiplies the white picture, and its alpha then blends the result over the blue
    // background: half red gives 127.5 red and 127.5 blue, rounded to 128.
    const Case cases[] = {
        {"white", Color::White(), {255, 255, 255}},
        {"tinted green", {0, 1, 0, 1}, {0, 255, 0}},
        {"half red", {1, 0, 0, 0.5f}, {128, 0, 128}},
        {"invisible", {1, 1, 1, 0}, {0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        DrawList list = BlueList();
        DrawItem item = Square(MakePicture(Bitmap(8, 8, kWhite)), {270, 480}, {100, 100});
        item.tint = c.tint;
        list.items.push_back(item);
        ExpectNear(At(RenderOffscreen(list, 540, 960), 270, 480), c.expected, c.what);
    }
}

TEST(RenderOffscreenTest, RotationFlipsAndSubRectangles)
{
    // Left half red, right half blue.
    Bitmap halves(16, 16, kRed);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            halves.Set(x, y, kBlue);
    PictureRef picture = MakePicture(halves);
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change)(DrawItem&);
        Rgb left, right; // 30 px either side of the centre
    };
    const Case cases[] = {
        {"as drawn", [](DrawItem&) {}, {255, 0, 0}, {0, 0, 255}},
        {"flipped", [](DrawItem& i) { i.flipX = true; }, {0, 0, 255}, {255, 0, 0}},
        {"left half only", [](DrawItem& i) { i.u1 = 0.5f; }, {255, 0, 0}, {255, 0, 0}},
        {"half a turn", [](DrawItem& i) { i.rotation = 180; }, {0, 0, 255}, {255, 0, 0}},
    };
    for (const Case& c : cases)
    {
        DrawList list{Color::Black(), {}};
        DrawItem item = Square(picture, {270, 480}, {100, 100});
        c.change(item);
        list.items.push_back(item);
        Bitmap shot = RenderOffscreen(list, 540, 960);
        ExpectNear(At(shot, 240, 480), c.left, c.what, 8);
        ExpectNear(At(shot, 300, 480), c.right, c.what, 8);
    }

    // A quarter turn counter-clockwise stands a wide bar upright, its left end at the bottom.
    DrawList list{Color::Black(), {}};
    DrawItem bar = Square(picture, {270, 480}, {120, 20});
    // Positive angles turn counter-clockwise. The upright bar covers 260 to 280 across and 420 to
    // 540 down, so the point at (320, 480), inside the bar before the turn, must now be
    // background.
    bar.rotation = 90;
    list.items.push_back(bar);
    Bitmap shot = RenderOffscreen(list, 540, 960);
    ExpectNear(At(shot, 270, 520), {255, 0, 0}, "left end below", 8);
    ExpectNear(At(shot, 270, 440), {0, 0, 255}, "right end above", 8);
    ExpectNear(At(shot, 320, 480), {0, 0, 0}, "where the bar was", 8);
}

// A sprite drawn at the same size frame after frame is copied from a copy stretched once; it must
// look as it did on its first frame, when SDL scaled it.
TEST(RenderOffscreenTest, SteadyScaledSpritesLookAsOnTheirFirstFrame)
{
    // A soft-edged disc with a gradient, so filtering differences would show.
    Bitmap disc(37, 29);
    for (int y = 0; y < disc.Height(); ++y)
        for (int x = 0; x < disc.Width(); ++x)
        {
            float dx = (x - 18) / 18.0f, dy = (y - 14) / 14.0f;
            // The disc is solid in the middle and fades to clear at the rim: the factor 3 keeps
            // alpha at 1 until the squared distance reaches 2/3.
            float alpha = Clamp01((1 - (dx * dx + dy * dy)) * 3);
            disc.Blend(x, y, Color{x / 37.0f, y / 29.0f, 0.5f, 1}, alpha);
        }
    // The same disc in a wide clear margin, whose copy is cut to what shows, and nothing at all.
    Bitmap framed(81, 47);
    // The margins are uneven, 30 on the left against 14 on the right and 11 above against 7 below,
    // so a copy cut or placed wrongly shows as a shift, also when flipped.
    framed.Composite(disc, 30, 11);
    const struct
    {
        const char* what;
        PictureRef picture;
    } pictures[] = {
        {"disc", MakePicture(disc)}, {"framed", MakePicture(framed)}, {"clear", MakePicture(Bitmap(20, 20))}};
    struct Case
    {
        const char* what;
        void (*change)(DrawItem&);
    };
    const Case cases[] = {
        {"enlarged", [](DrawItem&) {}},
        {"shrunk, between pixels",
         [](DrawItem& i) {
             i.size = {23.3f, 17.6f}, i.center = {100.4f, 200.7f};
         }},
        {"tinted, half clear",
         [](DrawItem& i) {
             i.tint = {1, 0.5f, 0.2f, 0.5f};
         }},
        {"flipped", [](DrawItem& i) { i.flipX = true, i.flipY = true; }},
        {"turned", [](DrawItem& i) { i.rotation = 30; }},
        {"a part", [](DrawItem& i) { i.u0 = 0.25f, i.v1 = 0.5f; }},
        {"half outside",
         [](DrawItem& i) {
             i.center = {10, 480};
         }},
        {"half outside, up and left, between pixels",
         [](DrawItem& i) {
             i.center = {-20.6f, 10.3f};
         }},
    };
    for (const auto& p : pictures)
        for (const Case& c : cases)
        {
            DrawList list{Color::Hex(0x203040), {}};
            DrawItem item = Square(p.picture, {270, 480}, {150.5f, 90.2f});
            c.change(item);
            list.items.push_back(item);
            // A new renderer for each case makes its first draw a true first frame, with no
            // stretched copy left from the case before.
            OffscreenRenderer renderer(540, 960);
            // Held in a Bitmap of its own, so the later draws of this renderer cannot change it.
            Bitmap first = renderer.Draw(list);
            renderer.Draw(list);
            const Bitmap& steady = renderer.Draw(list);
            // The steady path must match to the pixel, so no slack is given here.
            ImageDifference d = CompareBitmaps(first, steady, 0);
            EXPECT_EQ(d.fractionDifferent, 0) << p.what << ", " << c.what << ": max " << d.maxChannel;
        }
}

class TextTest : public ::testing::Test
{
protected:
    // One test points the font directory at a path that does not exist. Without this reset the
    // tests after it in the same process would draw no text. An unset or empty variable falls back
    // to the DejaVu directory.
    void TearDown() override
    {
        const char* env = std::getenv("TILEKEEP_FONT_DIR");
        SetFontDirectory(env && *env ? env : "/usr/share/fonts/truetype/dejavu");
    }

    static int VisiblePixels(const Bitmap& b)
    {
        int n = 0;
        // Counts pixels more than half covered, so the faint edges of glyphs do not count.
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                n += (b.Get(x, y) >> 24) > 128;
        return n;
    }
};

TEST_F(TextTest, RendersVisibleGlyphsAtTheMeasuredSize)
{
    TextStyle style;
    Bitmap line = RenderText("Tilekeep 42", style);
    ASSERT_FALSE(line.Empty());
    EXPECT_GT(VisiblePixels(line), 100);
    EXPECT_EQ(MeasureText("Tilekeep 42", style), (Vec2{float(line.Width()), float(line.Height())}));
    EXPECT_GT(line.Height(), 24);
    EXPECT_LT(line.Height(), 40);

    TextStyle outlined = style;
    outlined.outlineWidth = 3;
    Bitmap thick = RenderText("Tilekeep 42", outlined);
    // The outline of 3 is added on the left and on the right, hence 6.
    EXPECT_EQ(thick.Width(), line.Width() + 6);
    EXPECT_GT(VisiblePixels(thick), VisiblePixels(line));
    // The outline is dark and the text stays white in the middle of a stroke.
    bool dark = false;
    for (int y = 0; y < thick.Height(); ++y)
        for (int x = 0; x < thick.Width(); ++x)
            if ((thick.Get(x, y) >> 24) == 255 && (thick.Get(x, y) & 0xffffff) == 0)
                dark = true;
    EXPECT_TRUE(dark);

    Bitmap twoLines = RenderText("Wave\n12", style);
    EXPECT_GT(twoLines.Height(), line.Height() * 3 / 2);
    EXPECT_LT(twoLines.Width(), line.Width());
    EXPECT_TRUE(RenderText("", style).Empty());
}

TEST_F(TextTest, MissingFontLogsOnceAndDrawsNothing)
{
    const ExpectErrorLog missingFont;
    std::vector<std::string> errors;
    // The sink refers to the local vector, so the old one goes back before the ASSERT below, which
    // can leave the function early.
    Log::Sink previous = Log::SetSink(
        [&](Log::Level level, std::string_view message)
        {
            if (level == Log::Level::Error)
                errors.emplace_back(message);
        });
    Log::SetQuiet(true);
    SetFontDirectory("/nonexistent/fonts");
    EXPECT_TRUE(RenderText("lost", {}).Empty());
    EXPECT_TRUE(RenderText("still lost", {}).Empty());
    EXPECT_EQ(MeasureText("lost", {}), Vec2{});
    Log::SetQuiet(false);
    Log::SetSink(std::move(previous));
    // Two renders and one measurement failed for the same font, yet just one error may be logged.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("DejaVuSans-Bold.ttf"), std::string::npos);
}

class WidgetDrawTest : public ::testing::Test
{
protected:
    Bitmap Shot(float pixelScale = 1)
    {
        DrawList list = BlueList();
        // Set before the items are appended, so that they are made for this scale. The shot stays
        // 540 by 960, so a scale of 2 must leave shapes where they were.
        GameUi().pixelScale = pixelScale;
        GameUi().AppendDrawItems(list);
        return RenderOffscreen(list, 540, 960);
    }

    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
};

TEST_F(WidgetDrawTest, TextWidgetShowsInItsRect)
{
    auto* text = Instantiate<Text>("Title", "TILEKEEP");
    text->size = {400, 80};
    text->style.pixelSize = 48;
    // Widget positions count from the centre with y upwards, so 480 - 300 = 180. With a size of
    // 400 by 80 the rectangle covers 70 to 470 across and 140 to 220 down.
    text->localPosition = {0, 300}; // view y 180
    Bitmap shot = Shot();
    int white = 0, elsewhere = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
        {
            Rgb c = At(shot, x, y);
            bool isWhite = c.r > 200 && c.g > 200 && c.b > 200;
            (y >= 140 && y <= 220 && x >= 70 && x <= 470 ? white : elsewhere) += isWhite;
        }
    EXPECT_GT(white, 500);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(WidgetDrawTest, PanelIsARoundedTintedShapeWithAShadowBelow)
{
    auto* panel = Instantiate<Panel>("Card");
    // Centred in the view, the panel covers 170 to 370 across and 430 to 530 down.
    panel->size = {200, 100};
    panel->color = Color::Hex(0xffcc00);
    for (float scale : {1.0f, 2.0f})
    {
        Bitmap shot = Shot(scale);
        ExpectNear(At(shot, 270, 480), {255, 204, 0}, "body");
        ExpectNear(At(shot, 172, 480), {255, 204, 0}, "near the left edge");
        // One pixel inside the corner of the full rectangle, where the rounding leaves the
        // background visible. The wide slack allows for soft edges and shadow.
        ExpectNear(At(shot, 171, 431), {0, 0, 255}, "the rounded corner", 40);
        // Two pixels below the panel. A dark shadow lowers the background's blue and adds no red,
        // whereas the panel's own colour would.
        Rgb shadow = At(shot, 270, 532);
        EXPECT_LT(shadow.b, 230) << "a shadow under the bottom edge";
        EXPECT_EQ(shadow.r, 0);
        ExpectNear(At(shot, 270, 426), {0, 0, 255}, "no shadow above", 12);
    }
}

TEST(HeadlessBackendTest, ReportsTheScriptedPointerAndWritesScreenshots)
{
    HeadlessBackend backend;
    PointerSample sample;
    EXPECT_TRUE(backend.Poll(sample));
    EXPECT_FALSE(sample.pressed);
    backend.SetPointer({true, {12, 34}});
    EXPECT_TRUE(backend.Poll(sample));
    EXPECT_TRUE(sample.pressed);
    EXPECT_EQ(sample.position, (Vec2{12, 34}));
    EXPECT_TRUE(backend.InForeground());
    EXPECT_TRUE(backend.OpenAudio());

    auto path = std::filesystem::temp_directory_path() / "tilekeep_headless_shot.png";
    // Removes a picture left by an earlier run, so that the one read below must come from this
    // call.
    std::filesystem::remove(path);
    std::string error;
    DrawList list = BlueList();
    list.items.push_back(Square(MakePicture(Bitmap(8, 8, kRed)), {100, 200}, {40, 40}));
    ASSERT_TRUE(backend.Screenshot(list, path.string(), error)) << error;
    std::optional<Bitmap> shot = ReadPng(path.string(), error);
    // Deleted before the ASSERT, so the file is gone even when reading it failed.
    std::filesystem::remove(path);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->Width(), 540);
    EXPECT_EQ(shot->Height(), 960);
    ExpectNear(At(*shot, 100, 200), {255, 0, 0}, "square");
    ExpectNear(At(*shot, 300, 600), {0, 0, 255}, "clear colour");
}

TEST(PointerLatchTest, EveryPressShowsForAFrame)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<bool>> frames; // presses (true) and releases (false) seen in each frame
        std::vector<bool> pressed;             // what each frame reports
    };
    // A press shorter than a frame still reports true once. When a held button is released and
    // pressed again within a frame, that frame reports false and the next true; otherwise the two
    // presses would look like one long one.
    const Case cases[] = {
        {"held over frames", {{true}, {}, {false}, {}}, {true, true, false, false}},
        {"press and release in one frame", {{true, false}, {}}, {true, false}},
        {"release and press in one frame", {{true}, {false, true}, {}}, {true, false, true}},
        {"nothing", {{}, {}}, {false, false}},
    };
    for (const Case& c : cases)
    {
        PointerLatch latch;
        std::vector<bool> pressed;
        for (const auto& frame : c.frames)
        {
            for (bool press : frame)
                if (press)
                    latch.Press({1, 2});
                else
                    latch.Release({3, 4});
            // EndFrame also moves the latch on to the next frame, so it is called once for each
            // frame, after that frame's events.
            pressed.push_back(latch.EndFrame().pressed);
        }
        EXPECT_EQ(pressed, c.pressed) << c.what;
    }
    PointerLatch latch;
    latch.Press({10, 20});
    latch.Move({30, 40});
    // A move after the press wins: the frame reports the latest position.
    EXPECT_EQ(latch.EndFrame().position, (Vec2{30, 40}));
}

// The window backend on SDL's dummy video driver: no display needed.
TEST(SdlBackendTest, OpensDrawsAndPollsWithoutADisplay)
{
    // Must be set before Create starts SDL's video. The final 0 keeps a driver already chosen in
    // the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(540, 960, "test", error);
    ASSERT_TRUE(backend) << error;
    PointerSample sample;
    EXPECT_TRUE(backend->Poll(sample));
    EXPECT_FALSE(sample.pressed);
    EXPECT_TRUE(backend->InForeground());
    EXPECT_GT(backend->ViewScale(), 0);
    backend->Present(BlueList());
    EXPECT_TRUE(backend->OpenAudio());
}

TEST(SdlBackendTest, TextScaleFollowsTheOutputSize)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(1080, 1920, "test", error, false);
    ASSERT_TRUE(backend) << error;
    // 1080 / 540 and 1920 / 960 are both 2, so no bars are needed and the scale is exact.
    EXPECT_FLOAT_EQ(backend->ViewScale(), 2);
}

TEST(SdlBackendTest, SteadyFramesUploadNoTextures)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(540, 960, "test", error, false);
    ASSERT_TRUE(backend) << error;
    PictureRef big = MakePicture(Bitmap(128, 128, kRed)), text = MakePicture(Bitmap(40, 12, kWhite));
    DrawList list = BlueList();
    list.items.push_back(Square(big, {100, 100}, {128, 128}));
    // 128 can be halved once, to 64, before falling below 40, so this item needs a texture besides
    // the full-sized one above.
    list.items.push_back(Square(big, {300, 100}, {40, 40})); // drawn small: a halved copy
    list.items.push_back(Square(text, {100, 300}, {40, 12}));
    backend->Present(list);
    // The full-sized picture, its halved copy and the text make three uploads. The hundred frames
    // that follow must reuse them.
    EXPECT_EQ(backend->draw().Uploads(), 3);
    for (int frame = 0; frame < 100; ++frame)
        backend->Present(list);
    EXPECT_EQ(backend->draw().Uploads(), 3);
    // Two, although three were uploaded: the list holds two pictures, one of them at two sizes.
    EXPECT_EQ(backend->draw().CachedTextures(), 2u);
}
} // namespace

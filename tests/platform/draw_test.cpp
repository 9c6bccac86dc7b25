#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/png.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/text.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
constexpr uint32_t kRed = 0xff0000ff;
constexpr uint32_t kBlue = 0xffff0000;
constexpr uint32_t kWhite = 0xffffffff;

struct Rgb
{
    int r, g, b;
};
Rgb At(const Bitmap& b, int x, int y)
{
    uint32_t p = b.Get(x, y);
    return {static_cast<int>(p & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>((p >> 16) & 0xff)};
}
void ExpectNear(Rgb got, Rgb want, const char* where, int slack = 3)
{
    EXPECT_NEAR(got.r, want.r, slack) << where;
    EXPECT_NEAR(got.g, want.g, slack) << where;
    EXPECT_NEAR(got.b, want.b, slack) << where;
}

DrawItem Square(PictureRef picture, Vec2 center, Vec2 size)
{
    DrawItem item;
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
        Vec2 there = box.ToOutput({100, 200});
        EXPECT_EQ(box.ToView(there), (Vec2{100, 200}));
    }
}

TEST(RenderOffscreenTest, RedSquareWhereItWasPut)
{
    DrawList list = BlueList();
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
    bar.rotation = 90;
    list.items.push_back(bar);
    Bitmap shot = RenderOffscreen(list, 540, 960);
    ExpectNear(At(shot, 270, 520), {255, 0, 0}, "left end below", 8);
    ExpectNear(At(shot, 270, 440), {0, 0, 255}, "right end above", 8);
    ExpectNear(At(shot, 320, 480), {0, 0, 0}, "where the bar was", 8);
}

class TextTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        const char* env = std::getenv("TILEKEEP_FONT_DIR");
        SetFontDirectory(env && *env ? env : "/usr/share/fonts/truetype/dejavu");
    }

    static int VisiblePixels(const Bitmap& b)
    {
        int n = 0;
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
    std::vector<std::string> errors;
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
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("DejaVuSans-Bold.ttf"), std::string::npos);
}

class WidgetDrawTest : public ::testing::Test
{
protected:
    Bitmap Shot(float pixelScale = 1)
    {
        DrawList list = BlueList();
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
    panel->size = {200, 100};
    panel->color = Color::Hex(0xffcc00);
    for (float scale : {1.0f, 2.0f})
    {
        Bitmap shot = Shot(scale);
        ExpectNear(At(shot, 270, 480), {255, 204, 0}, "body");
        ExpectNear(At(shot, 172, 480), {255, 204, 0}, "near the left edge");
        ExpectNear(At(shot, 171, 431), {0, 0, 255}, "the rounded corner", 40);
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
    std::filesystem::remove(path);
    std::string error;
    DrawList list = BlueList();
    list.items.push_back(Square(MakePicture(Bitmap(8, 8, kRed)), {100, 200}, {40, 40}));
    ASSERT_TRUE(backend.Screenshot(list, path.string(), error)) << error;
    std::optional<Bitmap> shot = ReadPng(path.string(), error);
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
            pressed.push_back(latch.EndFrame().pressed);
        }
        EXPECT_EQ(pressed, c.pressed) << c.what;
    }
    PointerLatch latch;
    latch.Press({10, 20});
    latch.Move({30, 40});
    EXPECT_EQ(latch.EndFrame().position, (Vec2{30, 40}));
}

// The window backend on SDL's dummy video driver: no display needed.
TEST(SdlBackendTest, OpensDrawsAndPollsWithoutADisplay)
{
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
} // namespace

/*
 * Exercises WritePng and ReadPng through real files on disk, and CompareBitmaps on bitmaps in
 * memory. The fixture gives a test its own scratch folder and three sources of input: files from
 * WritePng itself, files written straight through libpng, and raw bytes for damaged files. Pixels
 * are packed by Rgba, and Pattern builds the pictures that the round trip, the damaged files and
 * the comparison start from. The file tests also require a failed call to leave a message in the
 * error string.
 */
#include "platform/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
class PngFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name is part of the path, so two tests of this fixture run in
        // parallel processes do not delete each other's files.
        _folder =
            fs::path(testing::TempDir()) /
            ("tilekeep_png_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that crashed never reached TearDown, so leftovers are cleared first; the
        // missing.png case relies on an empty start.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }

    std::string PathOf(const std::string& name) const { return (_folder / name).string(); }

    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // ReadPng opens it. Binary mode stops newline translation.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    std::string ReadBytes(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        // Stream buffer iterators take the bytes unformatted, where operator>> would skip
        // whitespace. The {} is the end iterator.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Writes a PNG in a layout of libpng's choosing (grey, palette...) to check what we read back.
    void WriteWithLibpng(const std::string& name, png_uint_32 format, const std::vector<uint8_t>& pixels,
                         int width, int height, const std::vector<uint8_t>& colormap = {}) const
    {
        // Zeroing matters: libpng expects the opaque pointer to be null and the flags to be clear
        // before the call.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = width;
        image.height = height;
        image.format = format;
        // A palette entry is three bytes, so the six-byte colormap below gives 2 entries. This
        // holds for RGB colormaps, not for ones with alpha.
        image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 3);
        // The first 0 asks for no conversion to 8 bits, the second for a row stride worked out
        // from the width, so pixels must be packed without padding.
        ASSERT_TRUE(png_image_write_to_file(&image, PathOf(name).c_str(), 0, pixels.data(), 0,
                                            colormap.empty() ? nullptr : colormap.data()))
            << image.message;
    }

private:
    fs::path _folder;
};

// Red sits in the lowest byte and alpha in the highest: Rgba(1, 2, 3, 4) is 0x04030201.
uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// Gives the channels different formulas, so swapped channels or swapped axes show up. Values wrap
// at 256, and pixel (0, 0) is 0 in all four channels, which the comparison test relies on.
Bitmap Pattern(int width, int height)
{
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.Set(x, y, Rgba(uint8_t(x * 7), uint8_t(y * 11), uint8_t(x * y), uint8_t(x * 13 + y * 3)));
    return b;
}
} // namespace

TEST_F(PngFiles, RoundTripIsExact)
{
    // Unequal sides make a mix-up of width and height visible.
    Bitmap original = Pattern(37, 23);
    std::string error;
    ASSERT_TRUE(WritePng(original, PathOf("pattern.png"), error)) << error;
    std::optional<Bitmap> back = ReadPng(PathOf("pattern.png"), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->Width(), 37);
    ASSERT_EQ(back->Height(), 23);
    // Colour must survive under zero alpha as well: at (19, 3) alpha is 19 * 13 + 3 * 3 = 256,
    // which wraps to 0, while red is still 133.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(back->Get(x, y), original.Get(x, y)) << x << ", " << y;
}

TEST_F(PngFiles, EveryEightBitLayoutReadsAsRgba)
{
    struct Case
    {
        std::string name;
        png_uint_32 format;
        // For the palette case these are indices, not colours: {1, 0} picks the second entry
        // first, hence 200, 100, 50 for the left pixel.
        std::vector<uint8_t> pixels; // two pixels
        std::vector<uint8_t> colormap;
        uint32_t first, second;
    };
    // Layouts without an alpha channel must come back with alpha 255, and grey must be copied into
    // red, green and blue.
    const std::vector<Case> cases = {
        {"grey", PNG_FORMAT_GRAY, {0, 200}, {}, Rgba(0, 0, 0, 255), Rgba(200, 200, 200, 255)},
        {"grey and alpha",
         PNG_FORMAT_GA,
         {90, 255, 30, 255},
         {},
         Rgba(90, 90, 90, 255),
         Rgba(30, 30, 30, 255)},
        {"rgb", PNG_FORMAT_RGB, {1, 2, 3, 250, 128, 0}, {}, Rgba(1, 2, 3, 255), Rgba(250, 128, 0, 255)},
        {"rgba", PNG_FORMAT_RGBA, {1, 2, 3, 4, 5, 6, 7, 255}, {}, Rgba(1, 2, 3, 4), Rgba(5, 6, 7, 255)},
        {"palette",
         PNG_FORMAT_RGB_COLORMAP,
         {1, 0},
         {10, 20, 30, 200, 100, 50},
         Rgba(200, 100, 50, 255),
         Rgba(10, 20, 30, 255)},
    };
    for (const Case& c : cases)
    {
        WriteWithLibpng(c.name + ".png", c.format, c.pixels, 2, 1, c.colormap);
        std::string error;
        std::optional<Bitmap> read = ReadPng(PathOf(c.name + ".png"), error);
        ASSERT_TRUE(read) << c.name << ": " << error;
        EXPECT_EQ(read->Get(0, 0), c.first) << c.name;
        EXPECT_EQ(read->Get(1, 0), c.second) << c.name;
    }
}

TEST_F(PngFiles, BadFilesGiveAnError)
{
    std::string error;
    ASSERT_TRUE(WritePng(Pattern(64, 64), PathOf("good.png"), error));
    std::string good = ReadBytes("good.png");
    WriteBytes("truncated.png", good.substr(0, good.size() / 2));
    // The signature and IHDR chunk of a PNG take 33 bytes, so 40 bytes end inside the header of
    // the next chunk, before any pixel data.
    WriteBytes("header only.png", good.substr(0, 40));
    WriteBytes("text.png", "just some words, not a picture\n");
    WriteBytes("empty.png", "");
    for (std::string name : {"truncated.png", "header only.png", "text.png", "empty.png", "missing.png"})
    {
        // Without this, a message left by the previous file could hide a call that sets none.
        error.clear();
        EXPECT_FALSE(ReadPng(PathOf(name), error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << name << ": " << error;
    }
}

TEST_F(PngFiles, UnwritablePlacesGiveAnError)
{
    std::string error;
    EXPECT_FALSE(WritePng(Pattern(4, 4), PathOf("no such folder/out.png"), error));
    EXPECT_NE(error.find("out.png"), std::string::npos) << error;
    error.clear();
    // The folder exists here, so the refusal has to come from the bitmap having no pixels, not
    // from the path.
    EXPECT_FALSE(WritePng(Bitmap(), PathOf("empty.png"), error));
    EXPECT_FALSE(error.empty());
}

TEST(CompareBitmaps, MeasuresHowFarPicturesDiffer)
{
    Bitmap base = Pattern(10, 10);
    Bitmap slightlyOff = base, clearlyOff = base;
    uint32_t p = base.Get(3, 4);
    // Changes red alone, from 3 * 7 = 21 to 26. The modulo keeps a carry out of green.
    slightlyOff.Set(3, 4, (p & 0xffffff00) | ((p & 0xff) + 5) % 256);
    // With a zero pixel to start from, the next line changes blue alone, by the full 255.
    ASSERT_EQ(base.Get(0, 0), 0u);
    clearlyOff.Set(0, 0, 0x00ff0000);
    struct Case
    {
        std::string name;
        Bitmap other;
        ImageDifference expected;
    };
    // The mean runs over 10 * 10 * 4 = 400 channel values, the fraction over 100 pixels. One blue
    // value off by 255 gives 255 / 400 and 1 / 100. The fraction of 0 for a difference of 5 shows
    // that the default threshold lets it pass. Pictures of different size get the worst score.
    const std::vector<Case> cases = {
        {"identical", base, {true, 0, 0, 0}},
        {"one channel off a little", slightlyOff, {true, 5.0 / 400, 0, 5}},
        {"one pixel off a lot", clearlyOff, {true, 255.0 / 400, 0.01, 255}},
        {"other size", Pattern(10, 11), {false, 255, 1, 255}},
    };
    for (const Case& c : cases)
    {
        ImageDifference d = CompareBitmaps(base, c.other);
        EXPECT_EQ(d.sameSize, c.expected.sameSize) << c.name;
        EXPECT_NEAR(d.meanAbsolute, c.expected.meanAbsolute, 1e-9) << c.name;
        EXPECT_NEAR(d.fractionDifferent, c.expected.fractionDifferent, 1e-9) << c.name;
        EXPECT_EQ(d.maxChannel, c.expected.maxChannel) << c.name;
    }
    // Only a difference beyond the threshold counts.
    EXPECT_EQ(CompareBitmaps(base, slightlyOff, 5).fractionDifferent, 0.0);
    // The difference is exactly 5, so a threshold of 4 counts that one pixel in 100 and a
    // threshold of 5 does not.
    EXPECT_EQ(CompareBitmaps(base, slightlyOff, 4).fractionDifferent, 0.01);
}

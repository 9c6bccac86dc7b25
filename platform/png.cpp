/*
 * Moves RGBA pictures between memory and PNG files through libpng's simplified API, and measures
 * how far two pictures differ. Reading and writing each fill a png_image, pass it to libpng and
 * turn a failure into a message in error, which stays untouched on success.
 */
#include "platform/png.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Far beyond any picture the game makes; a damaged header must not make us ask for gigabytes.
constexpr uint64_t kMostPixels = uint64_t(1) << 26;

std::string Failure(const std::string& what, const std::string& path, const png_image& image)
{
    return what + " " + path + ": " + (image.message[0] ? image.message : "unknown libpng error");
}
} // namespace

bool WritePng(const Bitmap& bitmap, const std::string& path, std::string& error)
{
    if (bitmap.Empty())
    {
        error = "cannot write " + path + ": the picture is empty";
        return false;
    }
    png_image image{};
    // libpng rejects a png_image whose version is not set, so this precedes the first call on it.
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.Width());
    image.height = static_cast<png_uint_32>(bitmap.Height());
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, bitmap.Data(), 0, nullptr))
    {
        error = Failure("cannot write", path, image);
        png_image_free(&image);
        return false;
    }
    return true;
}

std::optional<Bitmap> ReadPng(const std::string& path, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
    {
        error = Failure("cannot read", path, image);
        png_image_free(&image);
        return std::nullopt;
    }
    // Only the header has been read so far, so the size is checked before pixel memory is asked
    // for. Widening width first keeps the product from wrapping in 32 bits; 8192 x 8192 is exactly
    // the limit and passes.
    if (uint64_t(image.width) * image.height > kMostPixels)
    {
        error = "cannot read " + path + ": " + std::to_string(image.width) + " x " +
                std::to_string(image.height) + " is too large";
        png_image_free(&image);
        return std::nullopt;
    }
    // begin_read stored the file's own format here; replacing it before finish_read makes libpng
    // convert to RGBA.
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, bitmap.Data(), 0, nullptr))
    {
        error = Failure("cannot read", path, image);
        png_image_free(&image);
        return std::nullopt;
    }
    return bitmap;
}

ImageDifference CompareBitmaps(const Bitmap& a, const Bitmap& b, int channelThreshold)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return {false, 255.0, 1.0, 255};
    ImageDifference result;
    size_t pixels = static_cast<size_t>(a.Width()) * a.Height();
    // Two empty pictures of equal size count as identical, and the divisions below never see zero.
    if (pixels == 0)
        return result;
    const uint8_t* pa = a.Data();
    const uint8_t* pb = b.Data();
    uint64_t total = 0, different = 0;
    for (size_t i = 0; i < pixels; ++i)
    {
        int worst = 0;
        for (int c = 0; c < 4; ++c)
        {
            int d = std::abs(int(pa[i * 4 + c]) - int(pb[i * 4 + c]));
            total += d;
            worst = std::max(worst, d);
        }
        result.maxChannel = std::max(result.maxChannel, worst);
        // A pixel counts once, by its worst channel: at threshold 8, a difference of 8 is ignored
        // and 9 counts.
        different += worst > channelThreshold;
    }
    result.meanAbsolute = double(total) / double(pixels * 4);
    result.fractionDifferent = double(different) / double(pixels);
    return result;
}

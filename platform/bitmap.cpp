/*
 * Stores pixels as packed 32-bit colours, blends onto them, and wraps finished bitmaps as shared,
 * read-only pictures with unique ids. Drawing unpacks a pixel to floats, mixes it and packs it
 * again, so each blend rounds to 8 bits per channel. A picture either owns its bitmap from the
 * start or draws it on first request, at a size fixed beforehand.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "platform/log.h"

namespace
{
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

Bitmap::Bitmap(int width, int height, uint32_t rgba)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height, rgba)
{
}

uint32_t Bitmap::Pack(Color c)
{
    // Red sits in the lowest byte and alpha in the highest, so opaque red is 0xff0000ff.
    return static_cast<uint32_t>(ToByte(c.r)) | static_cast<uint32_t>(ToByte(c.g)) << 8 |
           static_cast<uint32_t>(ToByte(c.b)) << 16 | static_cast<uint32_t>(ToByte(c.a)) << 24;
}

Color Bitmap::Unpack(uint32_t p)
{
    return {(p & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, ((p >> 16) & 0xff) / 255.0f, (p >> 24) / 255.0f};
}

void Bitmap::Blend(int x, int y, Color c, float coverage)
{
    // Pixels outside are dropped, which lets Composite place a source partly off any edge,
    // negative positions included.
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return;
    float sa = c.a * std::clamp(coverage, 0.0f, 1.0f);
    if (sa <= 0)
        return;
    Color d = Unpack(Get(x, y));
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0)
        return;
    // Colours are stored without alpha multiplied in, hence the division. Half-opaque white over
    // opaque black gives mid grey; over a fully transparent pixel it stays white at alpha 0.5.
    Color o{(c.r * sa + d.r * d.a * (1 - sa)) / oa, (c.g * sa + d.g * d.a * (1 - sa)) / oa,
            (c.b * sa + d.b * d.a * (1 - sa)) / oa, oa};
    Set(x, y, Pack(o));
}

void Bitmap::Composite(const Bitmap& src, int x, int y, float opacity)
{
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx)
        {
            Color c = Unpack(src.Get(sx, sy));
            if (c.a > 0)
                Blend(x + sx, y + sy, c, opacity);
        }
}

namespace
{
uint64_t NextPictureId()
{
    static std::atomic<uint64_t> next{1};
    return next++;
}
} // namespace

// The size is read from the member because the parameter has been moved from, so _bitmap must be
// declared before _width and _height.
Picture::Picture(Bitmap bitmap, float pixelsPerUnit, Vec2 pivot)
    : _bitmap(std::move(bitmap)), _width(_bitmap.Width()), _height(_bitmap.Height()),
      _pixelsPerUnit(pixelsPerUnit), _pivot(pivot), _id(NextPictureId())
{
}

Picture::Picture(int width, int height, std::function<Bitmap()> draw, float pixelsPerUnit, Vec2 pivot)
    : _draw(std::move(draw)), _width(width), _height(height), _pixelsPerUnit(pixelsPerUnit), _pivot(pivot),
      _id(NextPictureId())
{
}

const Bitmap& Picture::bitmap() const
{
    if (_draw)
    {
        // Clearing _draw before the call makes the drawing happen once and releases whatever the
        // function held.
        Bitmap drawn = std::exchange(_draw, nullptr)();
        if (drawn.Width() != _width || drawn.Height() != _height)
        {
            Log::Error("a deferred picture was drawn at " + std::to_string(drawn.Width()) + "x" +
                       std::to_string(drawn.Height()) + ", not the promised " + std::to_string(_width) + "x" +
                       std::to_string(_height));
            // Callers may already have used the promised size, so the bitmap is made to match it.
            // If 64x64 was promised and 80x32 drawn, the right 16 columns are cut and the lower 32
            // rows keep the fill colour.
            Bitmap fitted(_width, _height);
            fitted.Composite(drawn, 0, 0, 1);
            drawn = std::move(fitted);
        }
        _bitmap = std::move(drawn);
    }
    return _bitmap;
}

PictureRef MakePicture(Bitmap bitmap, float pixelsPerUnit, Vec2 pivot)
{
    return std::make_shared<const Picture>(std::move(bitmap), pixelsPerUnit, pivot);
}

PictureRef MakeDeferredPicture(int width, int height, std::function<Bitmap()> draw, float pixelsPerUnit,
                               Vec2 pivot)
{
    return std::make_shared<const Picture>(width, height, std::move(draw), pixelsPerUnit, pivot);
}

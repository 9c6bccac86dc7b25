#pragma once
// Pixel pictures made by our own code, and the immutable Picture that sprites and widgets show.

#include "platform/math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// RGBA, 8 bits a channel, straight alpha, rows top to bottom.
class Bitmap
{
public:
    Bitmap() = default;
    Bitmap(int width, int height, uint32_t rgba = 0);

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width == 0 || _height == 0; }

    // Packed 0xAABBGGRR (byte order R, G, B, A in memory).
    uint32_t Get(int x, int y) const { return _pixels[static_cast<size_t>(y) * _width + x]; }
    void Set(int x, int y, uint32_t rgba) { _pixels[static_cast<size_t>(y) * _width + x] = rgba; }
    // Source-over blend of a straight-alpha colour with coverage 0..1.
    void Blend(int x, int y, Color c, float coverage = 1.0f);
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(_pixels.data()); }
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(_pixels.data()); }
    // Draws another bitmap over this one with its top-left at (x, y).
    void Composite(const Bitmap& src, int x, int y, float opacity = 1.0f);

    static uint32_t Pack(Color c);
    static Color Unpack(uint32_t rgba);

private:
    int _width = 0, _height = 0;
    std::vector<uint32_t> _pixels;
};

// A finished picture. pixelsPerUnit gives its size in the world (or in view pixels for widgets,
// where one unit is one reference pixel); pivot is the point placed at the object, 0..1 from the
// bottom-left.
class Picture
{
public:
    explicit Picture(Bitmap bitmap, float pixelsPerUnit = 100.0f, Vec2 pivot = {0.5f, 0.5f});
    // Drawn by `draw` when its pixels are first needed, which must give a bitmap of width x height.
    Picture(int width, int height, std::function<Bitmap()> draw, float pixelsPerUnit, Vec2 pivot);

    // Draws a deferred picture first (a wrongly sized drawing is fitted to the promised size).
    const Bitmap& bitmap() const;
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    Vec2 Pivot() const { return _pivot; }
    Vec2 Size() const { return {_width / _pixelsPerUnit, _height / _pixelsPerUnit}; }
    // Unique for the life of the program; renderers key their texture caches on it.
    uint64_t Id() const { return _id; }

private:
    mutable Bitmap _bitmap;
    mutable std::function<Bitmap()> _draw; // emptied once drawn
    int _width, _height;
    float _pixelsPerUnit;
    Vec2 _pivot;
    uint64_t _id;
};

using PictureRef = std::shared_ptr<const Picture>;
PictureRef MakePicture(Bitmap bitmap, float pixelsPerUnit = 100.0f, Vec2 pivot = {0.5f, 0.5f});
// A picture drawn when first shown: headless runs that never draw it never pay for it. `draw` must
// not touch the game's state (its random source above all): it may run at any later moment, or never.
PictureRef MakeDeferredPicture(int width, int height, std::function<Bitmap()> draw,
                               float pixelsPerUnit = 100.0f, Vec2 pivot = {0.5f, 0.5f});

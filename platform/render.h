#pragma once
// The orthographic camera, sprites, and the draw list a backend turns into pixels.

#include "platform/bitmap.h"
#include "platform/math.h"

#include <vector>

class ObjectWorld;

// The portrait view every backend letterboxes: 540 x 960 reference pixels.
constexpr float kViewWidth = 540.0f;
constexpr float kViewHeight = 960.0f;

// View pixels have their origin at the top-left of the view, y down.
class Camera
{
public:
    Vec2 position{0, 0};
    float orthographicSize = 5.0f; // half the view height in world units
    Color backgroundColor = Color::Hex(0x1d2b3a);

    float PixelsPerUnit() const { return kViewHeight / (2.0f * orthographicSize); }
    Vec2 WorldToView(Vec2 world) const;
    Vec2 ViewToWorld(Vec2 view) const;
};

class Sprite
{
public:
    PictureRef picture;
    Color color = Color::White(); // tint; alpha fades
    int sortingOrder = 0;         // higher draws later; ties by object creation order
    bool flipX = false;
    bool flipY = false;
    bool enabled = true;
};

// One textured quad in view pixels.
struct DrawItem
{
    const Picture* picture = nullptr;
    PictureRef keepAlive;
    Vec2 center;        // view pixels
    Vec2 size;          // view pixels, before rotation
    float rotation = 0; // degrees, counter-clockwise on screen
    Color tint = Color::White();
    // Part of the picture shown, 0..1 from the top-left (fill amounts cut this).
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool flipX = false;
    bool flipY = false;
};

struct DrawList
{
    Color clearColor;
    std::vector<DrawItem> items; // back to front
};

// World sprites of shown objects in drawing order (sorting order, then creation order).
void AppendWorldSprites(const ObjectWorld& world, const Camera& camera, DrawList& list);

/*
 * Converts points between world and view space, and turns the visible sprites of a world into draw
 * items, lowest sorting order first. Items are appended, so whatever the list already holds stays
 * in front of them in the list.
 */
#include "platform/render.h"

#include "platform/object.h"

#include <algorithm>

Vec2 Camera::WorldToView(Vec2 world) const
{
    float ppu = PixelsPerUnit();
    return {(world.x - position.x) * ppu + kViewWidth / 2, kViewHeight / 2 - (world.y - position.y) * ppu};
}

// Exact inverse of WorldToView, up to rounding; y changes sign because world y grows upwards and
// view y downwards.
Vec2 Camera::ViewToWorld(Vec2 view) const
{
    float ppu = PixelsPerUnit();
    return {(view.x - kViewWidth / 2) / ppu + position.x, (kViewHeight / 2 - view.y) / ppu + position.y};
}

void AppendWorldSprites(const ObjectWorld& world, const Camera& camera, DrawList& list)
{
    struct Entry
    {
        const GameObject* obj;
        int order;
    };
    std::vector<Entry> entries;
    for (const GameObject* o : world.All())
    {
        const Sprite* s = o->sprite();
        if (s && s->enabled && s->picture && s->color.a > 0 && o->ActiveInHierarchy())
            entries.push_back({o, s->sortingOrder});
    }
    // Creation order is already the list order; a stable sort keeps it within one sorting order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    float ppu = camera.PixelsPerUnit();
    for (const Entry& e : entries)
    {
        const Sprite& s = *e.obj->sprite();
        const Picture& pic = *s.picture;
        Vec3 scale = e.obj->LossyScale();
        Vec2 size = pic.Size() * ppu;
        // Size takes only the magnitude of the scale; its sign becomes a flip below.
        size = {size.x * std::abs(scale.x), size.y * std::abs(scale.y)};
        float rot = e.obj->Rotation();
        // Offset from the pivot to the picture's centre, turned with the object.
        Vec2 pivotOffset{(0.5f - pic.Pivot().x) * size.x, (0.5f - pic.Pivot().y) * size.y};
        float r = rot * kDegToRad;
        // With pivot (0, 0) and a 100 x 40 size the offset is (50, 20); a rotation of 90 degrees
        // turns it to (-20, 50). This is y-up, so the centre lands 20 left of and 50 above the
        // object's view position.
        Vec2 turned{pivotOffset.x * std::cos(r) - pivotOffset.y * std::sin(r),
                    pivotOffset.x * std::sin(r) + pivotOffset.y * std::cos(r)};
        Vec2 at = camera.WorldToView(e.obj->Position().xy());
        DrawItem item;
        item.picture = &pic;
        item.keepAlive = s.picture;
        item.center = {at.x + turned.x, at.y - turned.y};
        item.size = size;
        item.rotation = rot;
        item.tint = s.color;
        // A negative scale mirrors the picture, so together with a set flip the two cancel out.
        item.flipX = s.flipX != (scale.x < 0);
        item.flipY = s.flipY != (scale.y < 0);
        list.items.push_back(std::move(item));
    }
}

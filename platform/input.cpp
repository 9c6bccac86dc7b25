/*
 * Derives press and release by comparing each pointer sample with the previous one.
 */
#include "platform/input.h"

#include "platform/render.h"

void Input::BeginFrame(const PointerSample& sample)
{
    // Both edges need the old _held, so it is updated after them.
    _down = sample.pressed && !_held;
    _up = !sample.pressed && _held;
    _held = sample.pressed;
    _position = sample.position;
}

Vec2 Input::PointerWorld(const Camera& camera) const
{
    return camera.ViewToWorld(_position);
}

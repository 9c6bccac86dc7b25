/*
 * Shows a short burst at a given position by reusing a fixed set of objects built once in the
 * constructor. A request takes the first inactive object, moves and activates it, and starts a
 * routine that animates it and deactivates it again. The active flag is the only record of which
 * objects are free.
 */
#include "fight/fx_manager.h"

#include "platform/art.h"
#include "platform/render.h"
#include "platform/time.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSortingOrder = 45; // over enemies, under the damage numbers
constexpr int kPixels = 128;

// A pale burst: a soft glow, a ring and eight short rays, one tile across.
PictureRef BurstPicture()
{
    Bitmap bmp(kPixels, kPixels);
    Painter p(bmp);
    const Vec2 c{64, 64};
    p.FillCircle(c, 46, Paint::Radial(c, 46, Color::Hex(0xfff6d8, 0.9f), Color::Hex(0xffb347, 0)));
    p.StrokeCircle(c, 38, 5, Color::Hex(0xffe7a8, 0.85f));
    for (int i = 0; i < 8; ++i)
    {
        // Steps of 45 degrees starting straight up, as y grows downward. The outer end at 60 plus
        // half the line width of 6 reaches 63, inside the picture's half-size of 64.
        const float a = float(i) * 0.785398f;
        const Vec2 dir{std::sin(a), -std::cos(a)};
        p.Line(c + dir * 44, c + dir * 60, 6, Color::Hex(0xfff1c4, 0.9f));
    }
    return MakePicture(std::move(bmp), float(kPixels));
}
} // namespace

FxManager::FxManager() : GameObject("FxManager")
{
    PictureRef picture = BurstPicture();
    bornPoolList.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i)
    {
        auto* effect = Instantiate<GameObject>("DeadEffect");
        Sprite& s = effect->AddSprite();
        s.picture = picture;
        s.sortingOrder = kSortingOrder;
        effect->SetParent(this, true);
        effect->SetActive(false);
        bornPoolList.push_back(effect);
    }
}

FxManager::~FxManager() {}

void FxManager::DeadEffect(Vec3 position)
{
    auto it = std::find_if(bornPoolList.begin(), bornPoolList.end(),
                           [](const GameObject* e) { return !e->ActiveSelf(); });
    if (it == bornPoolList.end())
        return;
    GameObject* effect = *it;
    effect->SetPosition(position);
    // Activated before the routine starts, so a second death in the same frame finds another copy.
    effect->SetActive(true);
    StartRoutine(Play(effect));
}

Routine FxManager::Play(GameObject* effect)
{
    // Grows and fades over its life, then goes back to the pool.
    const double end = Time().realtime + kLifetime;
    for (double now = Time().realtime; now < end; now = Time().realtime)
    {
        // Halfway, at 0.25 seconds, t is 0.5, the scale 1.0 and the alpha 0.5.
        const float t = float(1.0 - (end - now) / kLifetime);
        effect->localScale = Vec3{1, 1, 1} * (0.6f + 0.8f * t);
        effect->sprite()->color.a = 1 - t;
        co_await NextFrame();
    }
    effect->SetActive(false);
}

#pragma once
// Tweens: values eased from where they are to where they should be, over a duration.
//
//   DoMove(*card, {0, 2}, 0.25f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   co_await DoFade(*flash, 0, 0.2f).WaitForCompletion();
//
// A tween reads its starting value when it starts (after its delay) and writes its final value
// exactly in the frame it ends. Tweens run in game time unless told to use real time. A tween
// belongs to the object it animates: freeing that object kills it untouched; hiding it does not.

#include "platform/math.h"
#include "platform/routine.h"

#include <cstdint>
#include <functional>
#include <memory>

class Camera;
class GameClock;
class GameObject;
class TweenRunner;

enum class Ease : uint8_t
{
    Linear,
    OutQuad,
    InQuad,
    InOutQuad,
    OutBack,
    InBack,
    InOutSine,
    OutSine,
    InSine,
    OutCubic,
    InCubic,
    OutElastic,
    OutBounce,
};

// The eased progress for t in 0..1; 0 and 1 map to themselves, Back and Elastic overshoot between.
float EvaluateEase(Ease ease, float t);

// Refers to a tween, a sequence or a delayed call; stays safe to use after it ends or is killed.
class Tween
{
public:
    Tween() = default;

    bool IsActive() const;
    // A delay counts only if set before the tween starts; the ease is for tweens, not sequences.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetRealTime(bool realTime = true);
    Tween& OnComplete(std::function<void()> callback);

    // complete: jump to the end first (final values, completion callbacks), as Complete() does.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    // Ends the routine's wait in the frame after the tween completes or is killed.
    WaitAwaiter WaitForCompletion() const;

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenRunner;
    Tween(TweenRunner* runner, uint32_t index, uint32_t generation)
        : _runner(runner), _index(index), _generation(generation)
    {
    }

    TweenRunner* _runner = nullptr;
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

// Tweens, intervals and callbacks on one timeline. What is added is placed when added: a tween's
// delay and duration count from then, and it runs on the sequence's clock (game or real time).
class Sequence : public Tween
{
public:
    Sequence() = default;

    Sequence& Append(Tween tween);             // after everything added so far
    Sequence& Join(Tween tween);               // together with the item added last
    Sequence& Insert(float time, Tween tween); // at a time from the sequence's start
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);

private:
    friend class TweenRunner;
    using Tween::Tween;
};

// Runs every tween: step 6 of the frame.
class TweenRunner
{
public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    Tween Move(GameObject& target, Vec3 to, float duration); // world position
    Tween LocalMove(GameObject& target, Vec3 to, float duration);
    Tween Scale(GameObject& target, Vec3 to, float duration);          // local scale
    Tween Rotate(GameObject& target, float toDegrees, float duration); // world; 0 -> 360 is a full turn
    Tween LocalRotate(GameObject& target, float toDegrees, float duration);
    // The sprite's tint; Fade changes its alpha alone. The target must have a sprite.
    Tween SpriteColor(GameObject& target, Color to, float duration);
    Tween SpriteFade(GameObject& target, float toAlpha, float duration);
    // A colour field of a widget; the field lives as long as its owner.
    Tween FieldColor(Color& field, GameObject& owner, Color to, float duration);
    Tween FieldFade(Color& field, GameObject& owner, float toAlpha, float duration);
    // setter gets every eased value; an owner kills the tween when it is freed.
    Tween Float(float from, float to, float duration, std::function<void(float)> setter,
                GameObject* owner = nullptr);
    Tween OrthoSize(Camera& camera, float to, float duration);
    Sequence NewSequence();
    Tween DelayedCall(float seconds, std::function<void()> callback, bool realTime = false);

    // Shows the panel and grows it from nothing (0.3 s, OutBack). Panels open while the game clock
    // is stopped, so they run in real time unless told otherwise.
    Tween OpenPanel(GameObject& panel, bool realTime = true);
    // Shrinks it (to 0.1 over 0.3 s, InBack), then hides it.
    Tween ClosePanel(GameObject& panel, bool hideAtEnd = true, bool realTime = true);

    // Step 6: each tween advances by deltaTime, or by unscaledDeltaTime in real time. Tweens
    // started during this step begin next frame.
    void Update(const GameClock& clock);
    // Every tween and sequence running now; complete jumps each to its end, in start order.
    void KillAll(bool complete);
    // The tweens that belong to target (also inside sequences); returns how many.
    int Kill(GameObject& target, bool complete = false);
    // Called just before target is freed: its tweens go without touching it.
    void Forget(GameObject* target);
    // Running tweens, sequences and delayed calls; a sequence counts once.
    int ActiveCount() const;

private:
    friend class Tween;
    friend class Sequence;
    struct State;

    std::unique_ptr<State> _state;
};

TweenRunner& Tweens();

// The same on Tweens().
Tween DoMove(GameObject& target, Vec3 to, float duration);
Tween DoLocalMove(GameObject& target, Vec3 to, float duration);
Tween DoScale(GameObject& target, Vec3 to, float duration);
Tween DoScale(GameObject& target, float to, float duration);
Tween DoRotate(GameObject& target, float toDegrees, float duration);
Tween DoLocalRotate(GameObject& target, float toDegrees, float duration);
Tween DoColor(GameObject& target, Color to, float duration);
Tween DoFade(GameObject& target, float toAlpha, float duration);
Tween DoColor(Color& field, GameObject& owner, Color to, float duration);
Tween DoFade(Color& field, GameObject& owner, float toAlpha, float duration);
Tween DoFloat(float from, float to, float duration, std::function<void(float)> setter,
              GameObject* owner = nullptr);
Tween DoOrthoSize(Camera& camera, float to, float duration);
Sequence NewSequence();
Tween DelayedCall(float seconds, std::function<void()> callback, bool realTime = false);
Tween OpenPanel(GameObject& panel, bool realTime = true);
Tween ClosePanel(GameObject& panel, bool hideAtEnd = true, bool realTime = true);

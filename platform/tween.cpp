/*
 * Runs the game's tweens: a pool of records, each easing one value, holding a delayed call, or
 * driving a sequence of other records. The makers on TweenRunner fill a record and hand back a
 * Tween, an index plus a generation, which goes dead by itself once its record is freed. Update
 * adds the frame step to the top-level records and passes them to State::Advance, which writes the
 * eased value and finishes those at their end. A sequence advances its items itself, on its own
 * timeline. Setters and completion callbacks run in the middle of these passes and may make or
 * kill tweens, so the code looks a record up again after running one. The free functions at the
 * end forward to the shared runner, Tweens().
 */
#include "platform/tween.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace
{
// Accumulated frame steps fall a hair short: 60 x (1/60) must still reach one second.
constexpr double kTimeEpsilon = 1e-4;
// A local time past the end of anything: advancing to it completes a tween or a sequence.
constexpr double kForever = 1e30;

// With this value OutBack peaks at about 1.1 near t = 0.58 and then settles on 1; InBack mirrors
// it and dips to about -0.1 near t = 0.42.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kPanelSeconds = 0.3f;
constexpr float kClosedPanelScale = 0.1f;

using Values = std::array<float, 4>;

// All tweened types share one four-float form, so Apply needs a single lerp. A scalar sits in slot
// 0 and unused slots are 0.
Values Of(Vec3 v)
{
    return {v.x, v.y, v.z, 0};
}
Values Of(Color c)
{
    return {c.r, c.g, c.b, c.a};
}
Values Of(float f)
{
    return {f, 0, 0, 0};
}
Vec3 ToVec3(const Values& v)
{
    return {v[0], v[1], v[2]};
}
Color ToColor(const Values& v)
{
    return {v[0], v[1], v[2], v[3]};
}
} // namespace

// Maps progress to eased progress, from 0 at t = 0 to 1 at t = 1. The back and elastic curves
// leave that range in between, so an eased colour or scale can pass its target for a while.
float EvaluateEase(Ease ease, float t)
{
    t = Clamp01(t);
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InQuad:
        return t * t;
    case Ease::InOutQuad:
        // The two halves meet at t = 0.5, where both give 0.5; at t = 0.75 the second gives 1 -
        // 0.5 * 0.5 / 2 = 0.875.
        return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::OutBack:
    {
        float u = t - 1;
        return 1 + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
    }
    case Ease::InBack:
        return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
    case Ease::InOutSine:
        return (1 - std::cos(kPi * t)) / 2;
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutCubic:
        return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutElastic:
        // The formula below misses the end slightly: at t = 1 it gives about 1.0005.
        if (t == 0 || t == 1)
            return t;
        return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::OutBounce:
    {
        // Four parabolas of the same steepness that meet at height 1. The first reaches 1 at t =
        // 1/d because n = d * d; the later ones dip to 0.75, 0.9375 and 0.984375 at their middles,
        // each dip a quarter as deep as the one before.
        constexpr float n = 7.5625f, d = 2.75f;
        if (t < 1 / d)
            return n * t * t;
        if (t < 2 / d)
        {
            t -= 1.5f / d;
            return n * t * t + 0.75f;
        }
        if (t < 2.5f / d)
        {
            t -= 2.25f / d;
            return n * t * t + 0.9375f;
        }
        t -= 2.625f / d;
        return n * t * t + 0.984375f;
    }
    }
    return t;
}

// The pool and the rules for it. Code that keeps a record across a callback must keep its index
// and generation and check Alive afterwards, since the same slot may by then hold another tween.
struct TweenRunner::State
{
    enum class Kind : uint8_t
    {
        Call, // a delayed call or a sequence callback: no value, no duration
        Position,
        LocalPosition,
        Scale,
        Rotation,
        LocalRotation,
        SpriteColor,
        SpriteAlpha,
        FieldColor,
        FieldAlpha,
        Float,
        OrthoSize,
        Sequence,
    };
    // An item is held by index and generation, so one killed on its own is simply passed over when
    // the sequence reaches it.
    struct Placed
    {
        uint32_t index;
        uint32_t generation;
        double start; // on the sequence's timeline
    };
    struct Record
    {
        // Free raises it, which is what makes old handles, running entries and sequence items stop
        // matching.
        uint32_t generation = 1;
        uint64_t serial = 0; // making order, so a kill pass leaves what its callbacks start
        bool live = false;
        bool started = false; // starting values read
        bool nested = false;  // driven by a sequence
        bool realTime = false;
        bool hideAtEnd = false;
        Kind kind = Kind::Call;
        Ease ease = Ease::OutQuad;
        float duration = 0;
        // Counted by Update for a top-level record. For an item of a sequence Place has already
        // added it to the item's start, and it is not read again.
        float delay = 0;
        double elapsed = 0; // since it was made, delay included
        // Not owned. It is the object written to, or for field and float tweens just the object
        // whose kill ends them; null for sequences, delayed calls and camera tweens.
        GameObject* owner = nullptr;
        // A bare pointer into someone else's data, so the colour must outlive the tween; killing
        // the owner's tweens before the owner goes ensures that when the colour is part of it.
        Color* field = nullptr;
        Camera* camera = nullptr;
        // Filled by ReadStart at the first advance, except for Float, whose maker sets it.
        Values from{};
        Values to{};
        std::function<void(float)> setter;
        std::function<void()> onComplete;
        std::vector<Placed> items; // a sequence's, by start time
        double lastStart = 0;      // where Join places the next item
    };
    struct Entry
    {
        uint32_t index;
        uint32_t generation;
    };

    explicit State(TweenRunner& runner_) : runner(runner_) {}

    TweenRunner& runner;
    std::deque<Record> records; // records keep their address while callbacks make more
    std::vector<uint32_t> freeList;
    uint32_t used = 0;          // records below it have been handed out at least once
    std::vector<Entry> running; // top-level records in start order, stale entries included
    uint64_t nextSerial = 1;

    // The returned pointer stays good while more records are made, but after a callback it may
    // describe another tween.
    Record* Find(uint32_t index, uint32_t generation)
    {
        if (index >= records.size())
            return nullptr;
        Record& r = records[index];
        return r.live && r.generation == generation ? &r : nullptr;
    }
    // A handle made by another runner finds nothing here, even when its numbers happen to match.
    Record* Find(const Tween& t) { return t._runner == &runner ? Find(t._index, t._generation) : nullptr; }
    bool Alive(uint32_t index, uint32_t generation) { return Find(index, generation) != nullptr; }
    Tween Handle(uint32_t index) { return Tween(&runner, index, records[index].generation); }

    // Takes a free slot and resets it, apart from the setter, callback and items, which Free has
    // already cleared. The record joins the running list at once, so it plays on its own unless
    // Place puts it into a sequence first.
    uint32_t Make(Kind kind, GameObject* owner, float duration)
    {
        uint32_t index;
        if (freeList.empty())
            MakeRecords();
        index = freeList.back();
        freeList.pop_back();
        // Bounds the scan in KillOwnedBy to slots that have ever held a tween.
        used = std::max(used, index + 1);
        Record& r = records[index];
        r.serial = nextSerial++;
        r.live = true;
        r.started = false;
        r.nested = false;
        r.realTime = false;
        r.hideAtEnd = false;
        r.kind = kind;
        r.ease = Ease::OutQuad;
        r.duration = std::max(duration, 0.0f);
        r.delay = 0;
        r.elapsed = 0;
        r.owner = owner;
        r.field = nullptr;
        r.camera = nullptr;
        r.from = {};
        r.to = {};
        r.lastStart = 0;
        running.push_back({index, r.generation});
        return index;
    }

    // As many new records as there are, so new highs of running tweens reach the heap once per
    // doubling. They go on the free list lowest on top: indices are handed out in the same order
    // as if each were made when first needed.
    void MakeRecords()
    {
        constexpr std::size_t kFirst = 16;
        // The pool grows 0, 16, 32, 64. Growing from 16 to 32 pushes 31 down to 16, so the next
        // index taken from the back is 16.
        const std::size_t first = records.size();
        records.resize(first + std::max(kFirst, first));
        // Room for the index of each record, so Free's push_back does not have to allocate.
        freeList.reserve(records.size());
        for (std::size_t i = records.size(); i-- > first;)
            freeList.push_back(static_cast<uint32_t>(i));
    }

    Tween Value(Kind kind, GameObject* owner, Values to, float duration)
    {
        uint32_t index = Make(kind, owner, duration);
        records[index].to = to;
        return Handle(index);
    }

    // The record must be live: freeing it twice would list its index twice, and two tweens would
    // then share one slot. Clearing the functions also lets go of whatever they captured.
    void Free(uint32_t index)
    {
        Record& r = records[index];
        r.live = false;
        ++r.generation;
        r.owner = nullptr;
        r.setter = nullptr;
        r.onComplete = nullptr;
        r.items.clear(); // keeps its capacity for the next sequence
        freeList.push_back(index);
    }

    // Called at the first advance and not when the tween is made, so a tween begins where its
    // target is once the delay is over. Of two moves appended to a sequence, the second starts
    // from where the first ended.
    void ReadStart(Record& r)
    {
        switch (r.kind)
        {
        case Kind::Position:
            r.from = Of(r.owner->Position());
            break;
        case Kind::LocalPosition:
            r.from = Of(r.owner->localPosition);
            break;
        case Kind::Scale:
            r.from = Of(r.owner->localScale);
            break;
        case Kind::Rotation:
            r.from = Of(r.owner->Rotation());
            break;
        case Kind::LocalRotation:
            r.from = Of(r.owner->localRotation);
            break;
        case Kind::SpriteColor:
            r.from = Of(r.owner->sprite()->color);
            break;
        case Kind::SpriteAlpha:
            r.from = Of(r.owner->sprite()->color.a);
            break;
        case Kind::FieldColor:
            r.from = Of(*r.field);
            break;
        case Kind::FieldAlpha:
            r.from = Of(r.field->a);
            break;
        case Kind::OrthoSize:
            r.from = Of(r.camera->orthographicSize);
            break;
        case Kind::Call:
        case Kind::Float: // its start is given
        case Kind::Sequence:
            break;
        }
    }

    // Writes the eased value; at the end, the final value itself (lerping there can miss it).
    void Apply(uint32_t index, float t, bool end)
    {
        Record& r = records[index];
        Values v = r.to;
        if (!end)
            for (std::size_t k = 0; k < v.size(); ++k)
                v[k] = r.from[k] + (r.to[k] - r.from[k]) * t;
        switch (r.kind)
        {
        case Kind::Position:
            r.owner->SetPosition(ToVec3(v));
            break;
        case Kind::LocalPosition:
            r.owner->localPosition = ToVec3(v);
            break;
        case Kind::Scale:
            r.owner->localScale = ToVec3(v);
            break;
        case Kind::Rotation:
            r.owner->SetRotation(v[0]);
            break;
        case Kind::LocalRotation:
            r.owner->localRotation = v[0];
            break;
        case Kind::SpriteColor:
            r.owner->sprite()->color = ToColor(v);
            break;
        // Writes alpha alone, so other code may change the sprite's red, green and blue during a
        // fade.
        case Kind::SpriteAlpha:
            r.owner->sprite()->color.a = v[0];
            break;
        case Kind::FieldColor:
            *r.field = ToColor(v);
            break;
        case Kind::FieldAlpha:
            r.field->a = v[0];
            break;
        case Kind::OrthoSize:
            r.camera->orthographicSize = v[0];
            break;
        case Kind::Float:
        {
            // Held outside the record: the setter may kill this tween, or reuse its slot.
            uint32_t generation = r.generation;
            auto setter = std::move(r.setter);
            if (setter)
                setter(v[0]);
            // Given back only to the same tween. If the setter killed it and the slot was taken
            // again, the generation differs and the new tween keeps its own setter.
            if (Alive(index, generation))
                records[index].setter = std::move(setter);
            break;
        }
        case Kind::Call:
        case Kind::Sequence:
            break;
        }
    }

    // Moves a record to `local` seconds past its start (its delay already over).
    void Advance(uint32_t index, double local)
    {
        Record& r = records[index];
        if (r.kind == Kind::Sequence)
        {
            AdvanceSequence(index, local);
            return;
        }
        // Taken before Apply, since a Float setter may kill this tween; the check below then keeps
        // Finish from ending whatever sits in the slot.
        uint32_t generation = r.generation;
        if (!r.started)
        {
            r.started = true;
            ReadStart(r);
        }
        // A 0.3 s tween ends once local reaches 0.2999. One with duration 0 ends at its first
        // advance, before the division below, which is also how a delayed call fires.
        bool end = local + kTimeEpsilon >= r.duration;
        Apply(index, end ? 1.0f : EvaluateEase(r.ease, static_cast<float>(local / r.duration)), end);
        if (end && Alive(index, generation))
            Finish(index);
    }

    // Gives each item that is due its own local time, in order of start. A long frame can
    // therefore finish several items in one call, with their callbacks in timeline order.
    void AdvanceSequence(uint32_t index, double local)
    {
        Record& s = records[index];
        uint32_t generation = s.generation;
        // From here OpenSequence refuses new items, so the item list and the duration stay as
        // built.
        s.started = true;
        bool pending = false;
        // By index: callbacks may add to or kill this sequence while it runs.
        for (std::size_t k = 0; k < s.items.size(); ++k)
        {
            // A copy, because a callback inside Advance may kill the sequence, which clears its
            // items.
            Placed item = s.items[k];
            if (!Alive(item.index, item.generation))
                continue;
            // The items are sorted by start, so none after this one is due either.
            if (local + kTimeEpsilon < item.start)
            {
                pending = true;
                break;
            }
            Advance(item.index, local - item.start);
            // The sequence was ended by one of its own callbacks; its record must not be touched
            // any more.
            if (!Alive(index, generation))
                return;
            pending = pending || Alive(item.index, item.generation);
        }
        // Both tests are needed: an interval at the end leaves no item pending but must still run
        // out, and an item can be unfinished when the duration is reached.
        if (!pending && local + kTimeEpsilon >= s.duration)
            Finish(index);
    }

    // Freed before its callbacks run, so they may start or kill anything, this tween included.
    void Finish(uint32_t index)
    {
        Record& r = records[index];
        // Read now, because Free clears the owner and the callback.
        GameObject* hide = r.hideAtEnd ? r.owner : nullptr;
        auto callback = std::move(r.onComplete);
        Free(index);
        // Hidden before the callback runs, so a callback that shows the object again has the last
        // word.
        if (hide)
            hide->SetActive(false);
        if (callback)
            callback();
    }

    void Kill(uint32_t index, bool complete)
    {
        // Completing goes through the normal advance, even for a tween still in its delay: final
        // values are written and callbacks run, for a sequence item by item. A plain kill leaves
        // values where they are and calls nothing.
        if (complete)
        {
            Advance(index, kForever);
            return;
        }
        Record& r = records[index];
        // Items are skipped by Update while nested, so without this they would stay live with
        // nobody to drive them.
        for (const Placed& item : r.items)
            if (Alive(item.index, item.generation))
                Kill(item.index, false);
        Free(index);
    }

    // Goes through the slots in index order, not start order, and reaches items inside sequences
    // too; such a sequence carries on with the items it has left. Returns how many it ended.
    int KillOwnedBy(const GameObject* owner, bool complete, bool scaleOnly)
    {
        int count = 0;
        // Completing may run callbacks that start new tweens on the same owner. Their serials are
        // at or above this value, so they survive the pass.
        const uint64_t before = nextSerial;
        for (uint32_t i = 0; i < used; ++i)
        {
            const Record& r = records[i];
            if (r.live && r.owner == owner && r.serial < before && (!scaleOnly || r.kind == Kind::Scale))
            {
                Kill(i, complete);
                ++count;
            }
        }
        return count;
    }

    // The open sequence that tween refers to, or null (with a warning) when it takes no more items.
    Record* OpenSequence(const Tween& sequence)
    {
        Record* s = Find(sequence);
        if (!s)
            return nullptr;
        // A nested sequence is closed because its parent has already taken over its duration; this
        // also rules out two sequences containing each other.
        if (s->started || s->nested)
        {
            Log::Warning("nothing added to a sequence that has started or sits in another sequence");
            return nullptr;
        }
        return s;
    }

    // Puts item at start plus its own delay. With a sequence 0.5 s long, an appended 0.3 s tween
    // with a 0.2 s delay starts at 0.7 and makes the sequence 1.0 s long, while lastStart stays
    // 0.5, so a joined tween counts its own delay from 0.5. A dead handle on either side is
    // ignored without a warning.
    void Place(const Tween& sequence, const Tween& item, double start)
    {
        Record* s = OpenSequence(sequence);
        Record* t = Find(item);
        if (!s || !t)
            return;
        // A tween that has been waiting out its delay is refused as well, since elapsed is already
        // above 0.
        if (t == s || t->nested || t->started || t->elapsed > 0)
        {
            Log::Warning("a tween that already runs cannot join a sequence");
            return;
        }
        // Takes the item away from Update and KillAll, which would otherwise drive it a second
        // time.
        t->nested = true;
        Placed placed{item._index, item._generation, start + t->delay};
        // upper_bound puts an item after those with the same start, so callbacks appended at one
        // moment run in the order they were added.
        auto at = std::upper_bound(s->items.begin(), s->items.end(), placed.start,
                                   [](double value, const Placed& p) { return value < p.start; });
        s->items.insert(at, placed);
        s->lastStart = start;
        s->duration = std::max(s->duration, static_cast<float>(placed.start + t->duration));
    }
};

// State keeps a reference to this runner and handles keep its address, so the runner has to stay
// where it is.
TweenRunner::TweenRunner() : _state(std::make_unique<State>(*this)) {}

// Defined here because the unique_ptr can delete a State only where that type is complete.
TweenRunner::~TweenRunner() = default;

// False for an empty handle and for a tween that finished or was killed; an item waiting in a
// sequence counts as active. The runner is followed, so a handle must not be asked after its
// runner is gone.
bool Tween::IsActive() const
{
    return _runner && _runner->_state->Find(*this);
}

// Like the other setters, does nothing on a dead handle, so a chain may follow a maker that
// refused. On a sequence it has no effect: the items use their own easing.
Tween& Tween::SetEase(Ease ease)
{
    if (auto* r = _runner ? _runner->_state->Find(*this) : nullptr)
        r->ease = ease;
    return *this;
}

// Set it before the tween joins a sequence, because Place reads the delay once. A negative delay
// counts as 0.
Tween& Tween::SetDelay(float seconds)
{
    if (auto* r = _runner ? _runner->_state->Find(*this) : nullptr)
        r->delay = std::max(seconds, 0.0f);
    return *this;
}

// Matters for top-level tweens and sequences; an item follows the clock of the sequence that holds
// it.
Tween& Tween::SetRealTime(bool realTime)
{
    if (auto* r = _runner ? _runner->_state->Find(*this) : nullptr)
        r->realTime = realTime;
    return *this;
}

// Replaces the callback set before. For a DelayedCall that is the call itself, so setting one here
// means the original is not run.
Tween& Tween::OnComplete(std::function<void()> callback)
{
    if (auto* r = _runner ? _runner->_state->Find(*this) : nullptr)
        r->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete)
{
    if (IsActive())
        _runner->_state->Kill(_index, complete);
}

// The handle is copied into the test, since this Tween may be a temporary. The wait also ends when
// the tween is killed, not just when it completes.
WaitAwaiter Tween::WaitForCompletion() const
{
    Tween self = *this;
    return WaitUntil([self] { return !self.IsActive(); });
}

Sequence& Sequence::Append(Tween tween)
{
    if (auto* s = _runner ? _runner->_state->Find(*this) : nullptr)
        _runner->_state->Place(*this, tween, s->duration);
    return *this;
}

// Starts together with the item or interval placed last, or at 0 in an empty sequence.
Sequence& Sequence::Join(Tween tween)
{
    if (auto* s = _runner ? _runner->_state->Find(*this) : nullptr)
        _runner->_state->Place(*this, tween, s->lastStart);
    return *this;
}

// Moves the point Join uses as well: after an Insert at 0.2, a joined tween starts at 0.2.
Sequence& Sequence::Insert(float time, Tween tween)
{
    if (_runner)
        _runner->_state->Place(*this, tween, std::max(time, 0.0f));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (auto* s = _runner ? _runner->_state->OpenSequence(*this) : nullptr)
    {
        // With 1 s placed and a 0.5 s interval, a later Join starts at 1 and a later Append at
        // 1.5.
        s->lastStart = s->duration;
        s->duration += std::max(seconds, 0.0f);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    // Checked before the call is made: a call that could not be placed would be left running on
    // its own and fire at the next Update.
    if (auto* s = _runner ? _runner->_state->OpenSequence(*this) : nullptr)
    {
        double at = s->duration;
        Tween call = _runner->DelayedCall(0, std::move(callback));
        _runner->_state->Place(*this, call, at);
    }
    return *this;
}

// Nothing moves until the next Update. Earlier tweens on the target are not killed; if two write
// the same value, the one later in the running list wins the frame.
Tween TweenRunner::Move(GameObject& target, Vec3 to, float duration)
{
    return _state->Value(State::Kind::Position, &target, Of(to), duration);
}

Tween TweenRunner::LocalMove(GameObject& target, Vec3 to, float duration)
{
    return _state->Value(State::Kind::LocalPosition, &target, Of(to), duration);
}

Tween TweenRunner::Scale(GameObject& target, Vec3 to, float duration)
{
    return _state->Value(State::Kind::Scale, &target, Of(to), duration);
}

// Blends the plain numbers and does not look for the shorter way round: from 350 to 10 it turns
// back through 180.
Tween TweenRunner::Rotate(GameObject& target, float toDegrees, float duration)
{
    return _state->Value(State::Kind::Rotation, &target, Of(toDegrees), duration);
}

Tween TweenRunner::LocalRotate(GameObject& target, float toDegrees, float duration)
{
    return _state->Value(State::Kind::LocalRotation, &target, Of(toDegrees), duration);
}

Tween TweenRunner::SpriteColor(GameObject& target, Color to, float duration)
{
    // The advance uses the sprite without a check, so a target without one is turned away here,
    // with an empty handle.
    if (!target.sprite())
    {
        Log::Warning("no colour tween: \"" + target.name + "\" has no sprite");
        return {};
    }
    return _state->Value(State::Kind::SpriteColor, &target, Of(to), duration);
}

Tween TweenRunner::SpriteFade(GameObject& target, float toAlpha, float duration)
{
    if (!target.sprite())
    {
        Log::Warning("no fade: \"" + target.name + "\" has no sprite");
        return {};
    }
    return _state->Value(State::Kind::SpriteAlpha, &target, Of(toAlpha), duration);
}

// The owner is not written to; it lets Kill and Forget find this tween. The field is set right
// after Value, well before the first advance reads it.
Tween TweenRunner::FieldColor(Color& field, GameObject& owner, Color to, float duration)
{
    Tween t = _state->Value(State::Kind::FieldColor, &owner, Of(to), duration);
    _state->Find(t)->field = &field;
    return t;
}

Tween TweenRunner::FieldFade(Color& field, GameObject& owner, float toAlpha, float duration)
{
    Tween t = _state->Value(State::Kind::FieldAlpha, &owner, Of(toAlpha), duration);
    _state->Find(t)->field = &field;
    return t;
}

// The setter is first called at the first advance, not here. Without an owner, the tween can be
// ended early through its handle or by KillAll.
Tween TweenRunner::Float(float from, float to, float duration, std::function<void(float)> setter,
                         GameObject* owner)
{
    Tween t = _state->Value(State::Kind::Float, owner, Of(to), duration);
    State::Record* r = _state->Find(t);
    r->from = Of(from);
    r->setter = std::move(setter);
    return t;
}

// Has no owner, so killing an object's tweens does not stop it; the camera must outlive the tween
// or the tween be killed first.
Tween TweenRunner::OrthoSize(Camera& camera, float to, float duration)
{
    Tween t = _state->Value(State::Kind::OrthoSize, nullptr, Of(to), duration);
    _state->Find(t)->camera = &camera;
    return t;
}

// Fill it before the next Update, which marks it started; one still empty by then finishes there.
Sequence TweenRunner::NewSequence()
{
    uint32_t index = _state->Make(State::Kind::Sequence, nullptr, 0);
    return Sequence(this, index, _state->records[index].generation);
}

// A record with no duration whose delay is the wait. Even with 0 seconds the callback waits for
// the next Update.
Tween TweenRunner::DelayedCall(float seconds, std::function<void()> callback, bool realTime)
{
    uint32_t index = _state->Make(State::Kind::Call, nullptr, 0);
    State::Record& r = _state->records[index];
    r.delay = std::max(seconds, 0.0f);
    r.realTime = realTime;
    r.onComplete = std::move(callback);
    return _state->Handle(index);
}

Tween TweenRunner::OpenPanel(GameObject& panel, bool realTime)
{
    // A close still running would hide the panel again.
    _state->KillOwnedBy(&panel, false, true);
    panel.SetActive(true);
    // Set at once, so the panel is not drawn at its old size before the first Update.
    panel.localScale = {0, 0, 0};
    return Scale(panel, {1, 1, 1}, kPanelSeconds).SetEase(Ease::OutBack).SetRealTime(realTime);
}

Tween TweenRunner::ClosePanel(GameObject& panel, bool hideAtEnd, bool realTime)
{
    // Stops an opening still under way; the close then shrinks from whatever scale that had
    // reached.
    _state->KillOwnedBy(&panel, false, true);
    Tween t = Scale(panel, {kClosedPanelScale, kClosedPanelScale, kClosedPanelScale}, kPanelSeconds)
                  .SetEase(Ease::InBack)
                  .SetRealTime(realTime);
    // Acted on in Finish, so a close that is killed without completing leaves the panel active.
    _state->Find(t)->hideAtEnd = hideAtEnd;
    return t;
}

void TweenRunner::Update(const GameClock& clock)
{
    auto& running = _state->running;
    // Drop what ended or moved into a sequence since the last frame.
    std::erase_if(running,
                  [this](const State::Entry& e)
                  {
                      const State::Record* r = _state->Find(e.index, e.generation);
                      return !r || r->nested;
                  });
    // Tweens made by callbacks during the loop land past this count and take their first step next
    // frame. Entries are erased only before the loop, so the indices hold.
    const std::size_t count = running.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Copied, since a callback that makes a tween can reallocate the list.
        State::Entry e = running[i];
        State::Record* r = _state->Find(e.index, e.generation);
        // An earlier tween's callback in this same pass may have ended this one or put it into a
        // sequence.
        if (!r || r->nested)
            continue;
        // At time scale 0 the game-time step is 0, so ordinary tweens stand still while real-time
        // ones go on.
        r->elapsed += r->realTime ? clock.unscaledDeltaTime : clock.deltaTime;
        if (r->elapsed + kTimeEpsilon >= r->delay)
            _state->Advance(e.index, r->elapsed - r->delay);
    }
}

// Goes in start order and leaves items to their sequence. Tweens started by callbacks during the
// pass are past the count and live on.
void TweenRunner::KillAll(bool complete)
{
    const std::size_t count = _state->running.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        State::Entry e = _state->running[i];
        const State::Record* r = _state->Find(e.index, e.generation);
        if (r && !r->nested)
            _state->Kill(e.index, complete);
    }
}

int TweenRunner::Kill(GameObject& target, bool complete)
{
    return _state->KillOwnedBy(&target, complete, false);
}

void TweenRunner::Forget(GameObject* target)
{
    // Null is the owner of sequences, delayed calls and camera tweens, so letting it through would
    // kill all of those.
    if (target)
        _state->KillOwnedBy(target, false, false);
}

// A sequence counts as one, whatever it holds; stale entries not yet dropped by Update are left
// out.
int TweenRunner::ActiveCount() const
{
    int count = 0;
    for (const State::Entry& e : _state->running)
        if (const State::Record* r = _state->Find(e.index, e.generation); r && !r->nested)
            ++count;
    return count;
}

Tween DoMove(GameObject& target, Vec3 to, float duration)
{
    return Tweens().Move(target, to, duration);
}

Tween DoLocalMove(GameObject& target, Vec3 to, float duration)
{
    return Tweens().LocalMove(target, to, duration);
}

Tween DoScale(GameObject& target, Vec3 to, float duration)
{
    return Tweens().Scale(target, to, duration);
}

// Scales all three axes alike, z included.
Tween DoScale(GameObject& target, float to, float duration)
{
    return Tweens().Scale(target, {to, to, to}, duration);
}

Tween DoRotate(GameObject& target, float toDegrees, float duration)
{
    return Tweens().Rotate(target, toDegrees, duration);
}

Tween DoLocalRotate(GameObject& target, float toDegrees, float duration)
{
    return Tweens().LocalRotate(target, toDegrees, duration);
}

Tween DoColor(GameObject& target, Color to, float duration)
{
    return Tweens().SpriteColor(target, to, duration);
}

Tween DoFade(GameObject& target, float toAlpha, float duration)
{
    return Tweens().SpriteFade(target, toAlpha, duration);
}

// Fades or tints a colour that is not a sprite's; pass the object that holds the field as owner,
// so that its tweens end with it.
Tween DoColor(Color& field, GameObject& owner, Color to, float duration)
{
    return Tweens().FieldColor(field, owner, to, duration);
}

Tween DoFade(Color& field, GameObject& owner, float toAlpha, float duration)
{
    return Tweens().FieldFade(field, owner, toAlpha, duration);
}

Tween DoFloat(float from, float to, float duration, std::function<void(float)> setter, GameObject* owner)
{
    return Tweens().Float(from, to, duration, std::move(setter), owner);
}

Tween DoOrthoSize(Camera& camera, float to, float duration)
{
    return Tweens().OrthoSize(camera, to, duration);
}

Sequence NewSequence()
{
    return Tweens().NewSequence();
}

// Tied to no object, so a callback that uses one needs its handle killed when that object goes.
Tween DelayedCall(float seconds, std::function<void()> callback, bool realTime)
{
    return Tweens().DelayedCall(seconds, std::move(callback), realTime);
}

Tween OpenPanel(GameObject& panel, bool realTime)
{
    return Tweens().OpenPanel(panel, realTime);
}

Tween ClosePanel(GameObject& panel, bool hideAtEnd, bool realTime)
{
    return Tweens().ClosePanel(panel, hideAtEnd, realTime);
}

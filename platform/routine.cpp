#include "platform/routine.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

struct RoutineState
{
    Routine::Handle root;
    Routine::Handle leaf; // the innermost routine of the chain, where the wait is
    GameObject* owner = nullptr;
    RoutineWait wait;
    int64_t waitFrame = 0; // frame in which the wait began
    uint32_t generation = 1;
    uint32_t sequence = 0;
    int running = 0; // > 0 while its code is on the stack
    bool stopped = false;
    bool finished = false;
};

namespace
{
RoutineRunner* g_current = nullptr;
RoutineState* g_running = nullptr;

// Time comparisons allow for the float frame step: 60 x (1/60) must reach one second.
constexpr double kTimeEpsilon = 1e-4;

// Recycled coroutine frames, by size class of 64 bytes.
struct FramePool
{
    static constexpr std::size_t kClass = 64;
    static constexpr std::size_t kClasses = 32; // frames up to 2 KiB are recycled
    struct Block
    {
        Block* next;
    };
    Block* heads[kClasses] = {};
    std::size_t made[kClasses] = {}; // frames of each class in all chunks
    std::vector<std::byte*> chunks;

    static std::size_t ClassOf(std::size_t size) { return (size + kClass - 1) / kClass; }

    void* Allocate(std::size_t size)
    {
        std::size_t c = ClassOf(size);
        if (c >= kClasses)
            return ::operator new(size);
        if (!heads[c])
            Grow(c);
        Block* b = heads[c];
        heads[c] = b->next;
        return b;
    }
    // Frames come in chunks, the first of kFirstChunk and each as large as all before it of that
    // class, so new highs of running routines reach the heap once per doubling. The chunks stay
    // listed, reachable to the end.
    void Grow(std::size_t c)
    {
        static constexpr std::size_t kFirstChunk = 16;
        const std::size_t count = std::max(kFirstChunk, made[c]);
        made[c] += count;
        auto* bytes = static_cast<std::byte*>(::operator new(c* kClass* count));
        chunks.push_back(bytes);
        for (std::size_t i = 0; i < count; ++i)
        {
            auto* b = reinterpret_cast<Block*>(bytes + i * c * kClass);
            b->next = heads[c];
            heads[c] = b;
        }
    }
    void Free(void* ptr, std::size_t size)
    {
        std::size_t c = ClassOf(size);
        if (c >= kClasses)
        {
            ::operator delete(ptr);
            return;
        }
        auto* b = static_cast<Block*>(ptr);
        b->next = heads[c];
        heads[c] = b;
    }
};

FramePool& Frames()
{
    static auto* pool = new FramePool; // never freed: frames may outlive any runner
    return *pool;
}
} // namespace

void* Routine::promise_type::operator new(std::size_t size)
{
    return Frames().Allocate(size);
}

void Routine::promise_type::operator delete(void* ptr, std::size_t size) noexcept
{
    Frames().Free(ptr, size);
}

void Routine::promise_type::unhandled_exception()
{
    // An error stops the whole routine, as it would stop the operation that raised it.
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string("routine stopped by an error: ") + e.what());
    }
    catch (...)
    {
        Log::Error("routine stopped by an unknown error");
    }
    if (state)
        state->stopped = true;
}

Routine& Routine::operator=(Routine&& o) noexcept
{
    if (this != &o)
    {
        if (_handle)
            _handle.destroy();
        _handle = o._handle;
        o._handle = {};
    }
    return *this;
}

Routine::~Routine()
{
    if (_handle)
        _handle.destroy();
}

bool Routine::await_suspend(Handle parent)
{
    RoutineState* s = parent.promise().state;
    _handle.promise().state = s;
    _handle.promise().continuation = parent;
    // A plain call, not a symmetric transfer: a child that ends at once returns here and the
    // parent goes on without suspending, so long runs of such children never deepen the stack.
    _handle.resume();
    if (s && s->stopped)
        return true;
    return !_handle.done();
}

bool RoutineHandle::IsRunning() const
{
    return _state && _state->generation == _generation && !_state->finished && !_state->stopped;
}

void WaitAwaiter::await_suspend(Routine::Handle h)
{
    RoutineState* s = h.promise().state;
    assert(s && "a wait outside a started routine");
    const GameClock& clock = RoutineRunner::Current()._clock;
    s->leaf = h;
    s->waitFrame = clock.frameCount;
    s->wait = std::move(wait);
    if (s->wait.kind == RoutineWait::Kind::GameTime)
        s->wait.until += clock.time;
    else if (s->wait.kind == RoutineWait::Kind::RealTime)
        s->wait.until += clock.realtime;
}

WaitAwaiter NextFrame()
{
    return WaitAwaiter{RoutineWait{}};
}

static WaitAwaiter TimedWait(RoutineWait::Kind kind, float seconds)
{
    if (seconds <= 0)
        return NextFrame();
    RoutineWait w;
    w.kind = kind;
    w.until = seconds;
    return WaitAwaiter{std::move(w)};
}

WaitAwaiter WaitForSeconds(float seconds)
{
    return TimedWait(RoutineWait::Kind::GameTime, seconds);
}

WaitAwaiter WaitForSecondsRealtime(float seconds)
{
    return TimedWait(RoutineWait::Kind::RealTime, seconds);
}

WaitAwaiter WaitUntil(std::function<bool()> predicate)
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.predicate = std::move(predicate);
    return WaitAwaiter{std::move(w)};
}

WaitAwaiter WaitWhile(std::function<bool()> predicate)
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::While;
    w.predicate = std::move(predicate);
    return WaitAwaiter{std::move(w)};
}

WaitAwaiter WaitForRoutine(RoutineHandle handle)
{
    return WaitWhile([handle] { return handle.IsRunning(); });
}

RoutineRunner::RoutineRunner(const GameClock& clock) : _clock(clock)
{
    g_current = this;
}

RoutineRunner::~RoutineRunner()
{
    StopEverything();
    Compact();
    if (g_current == this)
        g_current = nullptr;
}

RoutineRunner& RoutineRunner::Current()
{
    assert(g_current && "no routine runner");
    return *g_current;
}

RoutineState* RoutineRunner::Running()
{
    return g_running;
}

RoutineHandle RoutineRunner::Start(GameObject* owner, Routine routine)
{
    if (!routine.Valid())
        return {};
    if (owner && !owner->ActiveInHierarchy())
    {
        Log::Warning("routine not started: \"" + owner->name + "\" is hidden");
        return {};
    }
    if (_free.empty())
    {
        // States come in blocks, each as large as all before it, so new highs of running routines
        // reach the heap once per doubling.
        constexpr std::size_t kFirstBlock = 32;
        const std::size_t count = std::max(kFirstBlock, _stateCount);
        _blocks.push_back(std::make_unique<RoutineState[]>(count));
        _stateCount += count;
        _free.reserve(_stateCount);
        for (std::size_t i = count; i-- > 0;)
            _free.push_back(&_blocks.back()[i]);
    }
    RoutineState* s = _free.back();
    _free.pop_back();
    s->root = routine.Release();
    s->leaf = s->root;
    s->owner = owner;
    s->sequence = _nextSequence++;
    s->stopped = false;
    s->finished = false;
    s->running = 0;
    s->root.promise().state = s;
    if (owner)
        ++owner->_routineCount;
    _states.push_back(s);
    RoutineHandle handle(s, s->generation);
    Resume(s);
    // A routine that ended at once leaves no trace when nothing was started after it.
    if (!s->root && _states.back() == s)
    {
        _states.pop_back();
        _free.push_back(s);
    }
    return handle;
}

void RoutineRunner::Resume(RoutineState* s)
{
    RoutineState* previous = g_running;
    g_running = s;
    ++s->running;
    Routine::Handle h = s->leaf;
    for (;;)
    {
        h.resume();
        if (s->stopped || !h.done())
            break;
        Routine::Handle parent = h.promise().continuation;
        if (!parent)
        {
            s->finished = true;
            break;
        }
        // The child ended after waiting: its parent goes on in this same step.
        h = parent;
        s->leaf = parent;
    }
    --s->running;
    g_running = previous;
    if ((s->finished || s->stopped) && s->running == 0)
        Release(s);
}

void RoutineRunner::Release(RoutineState* s)
{
    if (!s->root)
        return;
    ++s->generation; // handles to it now read as ended
    s->finished = true;
    if (s->owner)
        --s->owner->_routineCount;
    s->owner = nullptr;
    Routine::Handle root = s->root;
    s->root = {};
    s->leaf = {};
    s->wait.predicate = nullptr;
    root.destroy(); // frees the whole chain: each parent owns the child it awaits
    _needsCompact = true;
}

void RoutineRunner::Stop(RoutineHandle handle)
{
    RoutineState* s = handle._state;
    if (!handle.IsRunning())
        return;
    s->stopped = true;
    if (s->running == 0)
        Release(s);
    // Otherwise its code is on the stack: it is freed as soon as it waits.
}

void RoutineRunner::StopAll(GameObject* owner)
{
    if (!owner || owner->_routineCount == 0)
        return;
    for (std::size_t i = 0; i < _states.size(); ++i)
    {
        RoutineState* s = _states[i];
        if (s->owner == owner && s->root)
            Stop(RoutineHandle(s, s->generation));
    }
}

void RoutineRunner::StopForSceneLoad()
{
    for (std::size_t i = 0; i < _states.size(); ++i)
    {
        RoutineState* s = _states[i];
        if (s->root && !(s->owner && s->owner->SurvivesSceneLoad()))
            Stop(RoutineHandle(s, s->generation));
    }
}

void RoutineRunner::StopEverything()
{
    for (std::size_t i = 0; i < _states.size(); ++i)
    {
        RoutineState* s = _states[i];
        if (s->root)
            Stop(RoutineHandle(s, s->generation));
    }
}

bool RoutineRunner::WaitOver(const RoutineState& s) const
{
    if (_clock.frameCount <= s.waitFrame)
        return false; // every wait lasts at least one frame
    switch (s.wait.kind)
    {
    case RoutineWait::Kind::Frame:
        return true;
    case RoutineWait::Kind::GameTime:
        return _clock.time + kTimeEpsilon >= s.wait.until;
    case RoutineWait::Kind::RealTime:
        return _clock.realtime + kTimeEpsilon >= s.wait.until;
    case RoutineWait::Kind::Until:
        return s.wait.predicate();
    case RoutineWait::Kind::While:
        return !s.wait.predicate();
    }
    return true;
}

void RoutineRunner::ResumeReady()
{
    // Routines started during this pass wait for the next frame.
    const std::size_t count = _states.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        RoutineState* s = _states[i];
        if (!s->root || s->stopped || s->running > 0)
            continue;
        if (WaitOver(*s))
            Resume(s);
    }
    Compact();
}

void RoutineRunner::Compact()
{
    if (!_needsCompact)
        return;
    std::size_t out = 0;
    for (RoutineState* s : _states)
    {
        if (s->root || s->running > 0)
            _states[out++] = s;
        else
            _free.push_back(s);
    }
    _states.resize(out);
    _needsCompact = false;
}

int RoutineRunner::RunningCount() const
{
    int n = 0;
    for (RoutineState* s : _states)
        if (s->root && !s->stopped)
            ++n;
    return n;
}

RoutineRunner& Routines()
{
    return RoutineRunner::Current();
}

RoutineHandle StartRoutine(GameObject* owner, Routine routine)
{
    return Routines().Start(owner, std::move(routine));
}

void StopRoutine(RoutineHandle handle)
{
    Routines().Stop(handle);
}

#pragma once
// Timed routines: C++20 coroutines run by the frame loop.
//
//   Routine Fade(GameObject* o) { co_await WaitForSeconds(0.3f); o->SetActive(false); }
//   obj->StartRoutine(Fade(obj));
//
// A started routine runs at once up to its first wait. `co_await child` starts the child at
// once; a child that ends without waiting costs no frame. Routines belong to the object that
// started them and stop when it is hidden or destroyed. Parameters by value: the routine
// outlives the caller's stack.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class GameObject;
struct RoutineState;

class Routine
{
public:
    struct promise_type
    {
        RoutineState* state = nullptr;
        std::coroutine_handle<promise_type> continuation; // the parent awaiting this one

        Routine get_return_object()
        {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Coroutine frames are recycled: starting a routine does not reach the heap allocator
        // once the game has warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* ptr, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }
    Handle Release()
    {
        Handle h = _handle;
        _handle = {};
        return h;
    }

    // co_await child: runs the child at once; the parent goes on in the same step if the child
    // ended without waiting, otherwise in the frame the child ends.
    bool await_ready() const noexcept { return !_handle; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle _handle;
};

// Refers to a started routine; stays safe to use after the routine ends.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    RoutineHandle(RoutineState* s, uint32_t generation) : _state(s), _generation(generation) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineRunner;
    RoutineState* _state = nullptr;
    uint32_t _generation = 0;
};

// What a suspended routine waits for.
struct RoutineWait
{
    enum class Kind : uint8_t
    {
        Frame,    // the next frame
        GameTime, // until the game clock reaches `until`
        RealTime, // until the real clock reaches `until`
        Until,    // until predicate() is true, polled once per frame
        While,    // while predicate() is true, polled once per frame
    };
    Kind kind = Kind::Frame;
    double until = 0;
    std::function<bool()> predicate;
};

// Awaitables for the waits a routine can make. Each costs at least one frame.
struct WaitAwaiter
{
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter WaitForSeconds(float seconds);         // game time: frozen at time scale 0
WaitAwaiter WaitForSecondsRealtime(float seconds); // real time: ignores the time scale
WaitAwaiter WaitUntil(std::function<bool()> predicate);
WaitAwaiter WaitWhile(std::function<bool()> predicate);
WaitAwaiter WaitForRoutine(RoutineHandle handle); // until a routine started elsewhere ends

class GameClock;

// Holds every started routine and resumes them in step 5 of the frame.
class RoutineRunner
{
public:
    explicit RoutineRunner(const GameClock& clock);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the body at once up to its first wait. owner may be null (a scene-wide routine,
    // stopped at the next scene load).
    RoutineHandle Start(GameObject* owner, Routine routine);
    // Safe from inside the routine itself: it is never resumed again and freed once it waits.
    void Stop(RoutineHandle handle);
    void StopAll(GameObject* owner);
    // Every routine whose owner is not marked to survive the scene load.
    void StopForSceneLoad();
    void StopEverything();

    // Step 5: resumes the routines whose wait is over, in the order they were started.
    void ResumeReady();

    int RunningCount() const;
    static RoutineRunner& Current();
    // Where the running routine's waits are recorded.
    static RoutineState* Running();

private:
    friend struct WaitAwaiter;
    friend class Routine;
    friend class RoutineHandle;
    bool WaitOver(const RoutineState& s) const;
    void Resume(RoutineState* s);
    void Release(RoutineState* s);
    void Compact();

    const GameClock& _clock;
    std::vector<RoutineState*> _states; // start order
    std::vector<RoutineState*> _free;
    std::vector<std::unique_ptr<RoutineState[]>> _blocks; // every state, running or free
    std::size_t _stateCount = 0;                          // states in all blocks
    uint32_t _nextSequence = 1;
    bool _needsCompact = false;
};

RoutineRunner& Routines();
RoutineHandle StartRoutine(GameObject* owner, Routine routine);
void StopRoutine(RoutineHandle handle);

/*
 * Runs coroutines on a RoutineRunner whose clock is stepped by hand, and checks in which frame and
 * in what order they go on. Frames is the engine of the tests: it advances the clock, resumes the
 * routines that are ready, then flushes destroyed objects. The small coroutines report through
 * pointers to locals of the test, which must outlive the frames being run. Later tests cover
 * nested children, stopping, owners that are hidden or destroyed, exceptions, and waiting for
 * another routine.
 */
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/time.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Sixty steps make one second, which is where the frame counts in the timing table come from.
constexpr float kStep = 1.0f / 60.0f;

// A clock and a runner, stepped by hand: step 2 then step 5 of the frame.
struct RoutineFixture : ::testing::Test
{
    // Must stay above the runner, which is built from it: members are initialised in the order of
    // declaration.
    GameClock clock;
    RoutineRunner runner{clock};
    ObjectWorld world;

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // The clock moves first so that waits are judged by the new frame's time. Destroyed
            // objects are flushed last, after the routines have run.
            clock.Advance(kStep);
            runner.ResumeReady();
            world.FlushDestroyed();
        }
    }
    // Frames until the flag is set; -1 if it is not set within the limit.
    int FramesUntil(const bool& flag, int limit = 1000)
    {
        // Counts from 1 and looks at the flag after a frame, so a flag that was already set would
        // also report 1. Callers therefore check beforehand that it is still clear.
        for (int i = 1; i <= limit; ++i)
        {
            Frames(1);
            if (flag)
                return i;
        }
        return -1;
    }
};

enum class WaitKind
{
    Frame,
    Game,
    Real,
    Until,
    While
};

// Turns a table row into one wait. The flag is passed as a pointer because the coroutine writes to
// it long after this call has returned.
Routine WaitThenSet(WaitKind kind, float seconds, bool* done)
{
    switch (kind)
    {
    case WaitKind::Frame:
        co_await NextFrame();
        break;
    case WaitKind::Game:
        co_await WaitForSeconds(seconds);
        break;
    case WaitKind::Real:
        co_await WaitForSecondsRealtime(seconds);
        break;
    case WaitKind::Until:
        // The condition holds from the start, yet the table expects one frame: a condition already
        // met does not let the routine run straight on.
        co_await WaitUntil([] { return true; });
        break;
    case WaitKind::While:
        co_await WaitWhile([] { return false; });
        break;
    }
    *done = true;
}

struct TimingCase
{
    const char* name;
    WaitKind kind;
    float seconds;
    float timeScale;
    int frames; // -1: still waiting after 1000 frames
};

// Found by GoogleTest through the parameter's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const TimingCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoutineTiming : public RoutineFixture, public ::testing::WithParamInterface<TimingCase>
{
};

TEST_P(RoutineTiming, ResumesAfterTheExpectedFrames)
{
    const TimingCase& c = GetParam();
    // Set before Start, so the whole wait runs under this scale.
    clock.timeScale = c.timeScale;
    bool done = false;
    runner.Start(nullptr, WaitThenSet(c.kind, c.seconds, &done));
    EXPECT_FALSE(done) << "every wait lasts at least one frame";
    EXPECT_EQ(FramesUntil(done), c.frames);
}

// Game waits follow the time scale: at scale 2 a frame is worth 2/60 s, so 1 s takes 30 frames and
// 0.5 s takes 15, and at scale 0 a 1 s wait never ends. Real waits ignore the scale and stay at
// 60. Zero and negative times still cost one frame, even when paused. Names use letters, digits
// and underscores because GoogleTest accepts nothing else in a test name.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineTiming,
                         ::testing::Values(TimingCase{"next_frame", WaitKind::Frame, 0, 1, 1},
                                           TimingCase{"next_frame_paused", WaitKind::Frame, 0, 0, 1},
                                           TimingCase{"game_1s", WaitKind::Game, 1.0f, 1, 60},
                                           TimingCase{"game_1s_double", WaitKind::Game, 1.0f, 2, 30},
                                           TimingCase{"game_1s_paused", WaitKind::Game, 1.0f, 0, -1},
                                           TimingCase{"game_tenth", WaitKind::Game, 0.1f, 1, 6},
                                           TimingCase{"game_half_double", WaitKind::Game, 0.5f, 2, 15},
                                           TimingCase{"game_zero", WaitKind::Game, 0.0f, 1, 1},
                                           TimingCase{"game_negative", WaitKind::Game, -2.0f, 1, 1},
                                           TimingCase{"game_zero_paused", WaitKind::Game, 0.0f, 0, 1},
                                           TimingCase{"real_1s", WaitKind::Real, 1.0f, 1, 60},
                                           TimingCase{"real_1s_double", WaitKind::Real, 1.0f, 2, 60},
                                           TimingCase{"real_1s_paused", WaitKind::Real, 1.0f, 0, 60},
                                           TimingCase{"real_zero", WaitKind::Real, 0.0f, 1, 1},
                                           TimingCase{"until_true", WaitKind::Until, 0, 1, 1},
                                           TimingCase{"while_false", WaitKind::While, 0, 0, 1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The name is taken by value so that it is kept in the coroutine's own frame; a reference to the
// caller's temporary would dangle after the first wait.
Routine Record(std::vector<std::string>* log, std::string name, int waits)
{
    log->push_back(name + " start");
    for (int i = 0; i < waits; ++i)
    {
        co_await NextFrame();
        log->push_back(name + " " + std::to_string(i + 1));
    }
}

TEST_F(RoutineFixture, StartRunsTheBodyAtOnceUpToItsFirstWait)
{
    std::vector<std::string> log;
    runner.Start(nullptr, Record(&log, "a", 1));
    EXPECT_EQ(log, (std::vector<std::string>{"a start"}));
}

TEST_F(RoutineFixture, ResumesInStartOrder)
{
    std::vector<std::string> log;
    runner.Start(nullptr, Record(&log, "a", 2));
    runner.Start(nullptr, Record(&log, "b", 2));
    runner.Start(nullptr, Record(&log, "c", 1));
    Frames(2);
    // Start order holds in both frames. Routine c has a single wait, so it is gone by the second
    // one.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a start", "b start", "c start", "a 1", "b 1", "c 1", "a 2", "b 2"}));
}

Routine Starter(std::vector<std::string>* log)
{
    co_await NextFrame();
    // Start runs the new body inline up to its first wait, which is why "late start" is logged
    // before "starter done".
    RoutineRunner::Current().Start(nullptr, Record(log, "late", 1));
    log->push_back("starter done");
}

TEST_F(RoutineFixture, RoutineStartedDuringThePassWaitsForTheNextFrame)
{
    std::vector<std::string> log;
    runner.Start(nullptr, Starter(&log));
    Frames(1);
    // A routine added while the runner is going through its list must not be resumed in that same
    // pass, or "late 1" would be here already.
    EXPECT_EQ(log, (std::vector<std::string>{"late start", "starter done"}));
    Frames(1);
    EXPECT_EQ(log.back(), "late 1");
}

// The co_return makes this a coroutine although it never waits, so it finishes the moment it is
// awaited.
Routine Leaf(int* counter)
{
    ++*counter;
    co_return;
}

Routine ManyInlineChildren(int count, int* counter, bool* done)
{
    for (int i = 0; i < count; ++i)
        co_await Leaf(counter);
    *done = true;
}

TEST_F(RoutineFixture, ChildrenThatEndAtOnceCostNoFrameAndNoStack)
{
    int counter = 0;
    bool done = false;
    // Far deeper than any stack if each child grew it.
    runner.Start(nullptr, ManyInlineChildren(100000, &counter, &done));
    // No frame has been run: all the children finished inside Start, and so did the parent.
    EXPECT_TRUE(done);
    EXPECT_EQ(counter, 100000);
    EXPECT_EQ(runner.RunningCount(), 0);
}

Routine WaitingChild(std::vector<std::string>* log, int frames)
{
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    log->push_back("child end");
}

Routine Parent(std::vector<std::string>* log)
{
    log->push_back("parent start");
    co_await WaitingChild(log, 3);
    log->push_back("parent after child");
    co_await WaitingChild(log, 0);
    log->push_back("parent after inline child");
}

TEST_F(RoutineFixture, ParentGoesOnInTheFrameItsChildEnds)
{
    std::vector<std::string> log;
    runner.Start(nullptr, Parent(&log));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start"}));
    Frames(1);
    // The third frame ends the first child and resumes the parent at once. The second child has no
    // waits, so it ends inline and all four new lines land in one frame.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child end", "parent after child", "child end",
                                             "parent after inline child"}));
}

// Awaits two children per level, one after the other, so depth 3 gives 2^3 = 8 leaves and takes 8
// frames.
Routine NestedWaits(int depth, int* frames)
{
    if (depth == 0)
    {
        co_await NextFrame();
        ++*frames;
        co_return;
    }
    co_await NestedWaits(depth - 1, frames);
    co_await NestedWaits(depth - 1, frames);
}

TEST_F(RoutineFixture, NestedChildrenEachTakeTheirOwnFrames)
{
    int leaves = 0;
    runner.Start(nullptr, NestedWaits(3, &leaves));
    Frames(7);
    EXPECT_EQ(leaves, 7);
    // The last leaf is still waiting. The root and the children it awaits count as one running
    // routine.
    EXPECT_EQ(runner.RunningCount(), 1);
    Frames(1);
    EXPECT_EQ(leaves, 8);
    EXPECT_EQ(runner.RunningCount(), 0);
}

// Has no end of its own, so it runs until something stops it.
Routine Forever(int* ticks)
{
    for (;;)
    {
        co_await NextFrame();
        ++*ticks;
    }
}

TEST_F(RoutineFixture, StopEndsTheRoutineAndItsHandle)
{
    int ticks = 0;
    RoutineHandle h = runner.Start(nullptr, Forever(&ticks));
    Frames(3);
    EXPECT_TRUE(h.IsRunning());
    runner.Stop(h);
    EXPECT_FALSE(h.IsRunning());
    Frames(3);
    // The three frames after Stop add nothing to the three ticks from before.
    EXPECT_EQ(ticks, 3);
    runner.Stop(h); // stopping twice is harmless
}

// Takes a pointer to the handle because the handle does not exist until Start returns. The first
// wait gives the test time to assign it before it is read.
Routine StopsItself(RoutineHandle* self, int* after)
{
    co_await NextFrame();
    // The coroutine is in the middle of a step here, so stopping must not destroy it under its own
    // feet; it takes effect at the next wait.
    RoutineRunner::Current().Stop(*self);
    ++*after; // the rest of this step still runs
    co_await NextFrame();
    ++*after; // never reached
}

TEST_F(RoutineFixture, RoutineCanStopItself)
{
    int after = 0;
    RoutineHandle h;
    h = runner.Start(nullptr, StopsItself(&h, &after));
    Frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(runner.RunningCount(), 0);
}

Routine StopsOwner(GameObject* owner, int* after)
{
    co_await NextFrame();
    // The caller is one of the routines being stopped, and its current step must still finish, as
    // with a routine that stops itself.
    owner->StopAllRoutines();
    ++*after;
    co_await NextFrame();
    ++*after;
}

TEST_F(RoutineFixture, RoutineCanStopEveryRoutineOfItsOwnerItselfIncluded)
{
    GameObject* owner = world.Create<GameObject>("owner");
    int after = 0, ticks = 0;
    // Started before Forever on purpose: in the first frame this one resumes first and stops the
    // other before it can tick.
    owner->StartRoutine(StopsOwner(owner, &after));
    owner->StartRoutine(Forever(&ticks));
    Frames(4);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(ticks, 0); // started after the stopper, so stopped before its first resume
    EXPECT_EQ(runner.RunningCount(), 0);
}

Routine HidesOwner(GameObject* owner, int* after)
{
    co_await NextFrame();
    owner->SetActive(false);
    ++*after;
    co_await NextFrame();
    ++*after;
}

TEST_F(RoutineFixture, HidingOrDestroyingTheOwnerStopsItsRoutines)
{
    GameObject* parent = world.Create<GameObject>("parent");
    GameObject* child = world.Create<GameObject>("child");
    child->SetParent(parent);
    GameObject* other = world.Create<GameObject>("other");
    int childTicks = 0, otherTicks = 0, after = 0;
    child->StartRoutine(Forever(&childTicks));
    other->StartRoutine(Forever(&otherTicks));
    // Started last, so in the first frame the child's routine ticks once before the parent is
    // hidden.
    parent->StartRoutine(HidesOwner(parent, &after));
    Frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(childTicks, 1); // hiding the parent stopped the child's routine too
    EXPECT_EQ(otherTicks, 3);

    world.Destroy(other);
    Frames(2);
    // Destroyed objects are flushed at the end of a frame, after routines resume. No tick is added
    // even in the first frame, so Destroy has to stop the routines itself rather than leave that
    // to the flush.
    EXPECT_EQ(otherTicks, 3);
    EXPECT_EQ(runner.RunningCount(), 0);
}

TEST_F(RoutineFixture, HiddenObjectStartsNoRoutine)
{
    GameObject* owner = world.Create<GameObject>("owner");
    owner->SetActive(false);
    int ticks = 0;
    // Starting on a hidden owner is refused quietly: the caller gets back a handle that is not
    // running.
    EXPECT_FALSE(owner->StartRoutine(Forever(&ticks)).IsRunning());
}

// The throw comes after a wait, so it surfaces while the runner resumes routines, not inside
// Start.
Routine Throws(int* before)
{
    ++*before;
    co_await NextFrame();
    throw std::invalid_argument("unitGroup");
}

Routine AwaitsThrower(int* before, int* after)
{
    co_await Throws(before);
    ++*after;
}

TEST_F(RoutineFixture, AnErrorStopsTheWholeRoutine)
{
    // In place before the routine starts, since the error arises in the first of the frames below.
    const ExpectErrorLog thrown;
    int before = 0, after = 0;
    RoutineHandle h = runner.Start(nullptr, AwaitsThrower(&before, &after));
    // The exception has to stay inside the runner; if it came out of this call, the test would
    // fail here.
    Frames(3);
    EXPECT_EQ(before, 1);
    // The awaiting parent is not resumed past its co_await: an error in a child ends the whole
    // chain.
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineFixture, WaitForRoutineEndsWithTheOther)
{
    int ticks = 0;
    RoutineHandle forever = runner.Start(nullptr, Forever(&ticks));
    bool done = false;
    // Captures nothing and takes its data as parameters. Parameters are copied into the
    // coroutine's frame, while captures would stay in the lambda object and be lost if that went
    // away first.
    auto waiter = [](RoutineHandle h, bool* flag) -> Routine
    {
        co_await WaitForRoutine(h);
        *flag = true;
    };
    runner.Start(nullptr, waiter(forever, &done));
    Frames(5);
    EXPECT_FALSE(done);
    // A routine that is stopped counts as ended, so the waiter goes on by the next frame although
    // Forever never finishes by itself.
    runner.Stop(forever);
    Frames(1);
    EXPECT_TRUE(done);
}
} // namespace

/*
 * Steps tweens by hand in sixtieths of a second and checks the values they write, the frame they
 * end in and the callbacks they fire. Most cases start tweens on the fixture's runner, call
 * Frames, then compare the targets with exact end values and the count of live tweens with what
 * should be left. Callbacks note the fixture's frame counter, so an expected 30 means the
 * thirtieth step. The clock has to advance before the runner updates, since the runner takes its
 * time from the clock. The wait tests at the end put a routine runner between those two steps,
 * which fixes the frame in which a waiting routine wakes.
 */
#include "platform/tween.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Durations are picked to be whole numbers of these steps: 0.5 s is 30 frames, 0.25 s is 15, 0.1 s
// is 6. The step has no exact float value, so summed steps can miss a duration by a rounding
// error.
constexpr float kStep = 1.0f / 60.0f;

// Counts the warnings logged while it lives, and keeps them off standard error.
struct CountedWarnings
{
    int count = 0;
    // The sink that was in place before, kept so the destructor can hand it back.
    Log::Sink previous;

    CountedWarnings()
    {
        // The comparison adds 0 or 1, so messages of other levels pass through without being
        // counted.
        previous = Log::SetSink([this](Log::Level level, std::string_view)
                                { count += level == Log::Level::Warning; });
        Log::SetQuiet(true);
    }
    // Runs on every way out of the scope, so even a test that returns early does not leave the log
    // calling a sink whose object is gone.
    ~CountedWarnings()
    {
        Log::SetQuiet(false);
        Log::SetSink(std::move(previous));
    }
    // The installed sink holds this object's address and the destructor restores global state, so
    // a copy would restore it a second time.
    CountedWarnings(const CountedWarnings&) = delete;
    CountedWarnings& operator=(const CountedWarnings&) = delete;
};

// A clock and a tween runner, stepped by hand: step 2 then step 6 of the frame.
struct TweenFixture : ::testing::Test
{
    GameClock clock;
    TweenRunner tweens;
    GameObject card{"card"};
    // Number of the step now running, counted from 1. Callbacks capture it to record when they
    // fired.
    int frame = 0;

    // The counter goes up before the update, so a callback fired inside Update sees the number of
    // its own frame rather than that of the one before.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            ++frame;
            clock.Advance(kStep);
            tweens.Update(clock);
        }
    }
};

struct EaseCase
{
    // One point on a curve: at progress t, from 0 to 1, the curve should give expected, which may
    // lie outside 0 to 1 for curves that overshoot.
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, EndPointsAndKnownValues)
{
    const Ease all[] = {Ease::Linear,  Ease::OutQuad,    Ease::InQuad,   Ease::InOutQuad, Ease::OutBack,
                        Ease::InBack,  Ease::InOutSine,  Ease::OutSine,  Ease::InSine,    Ease::OutCubic,
                        Ease::InCubic, Ease::OutElastic, Ease::OutBounce};
    for (Ease e : all)
    {
        SCOPED_TRACE(static_cast<int>(e));
        // The start must be 0 to float precision, while the end gets a small tolerance for curves
        // computed through sines and powers.
        EXPECT_FLOAT_EQ(EvaluateEase(e, 0), 0);
        EXPECT_NEAR(EvaluateEase(e, 1), 1, 1e-6);
        EXPECT_NEAR(EvaluateEase(e, 1.5f), 1, 1e-6) << "past the end holds the end";
    }
    // In and Out forms mirror each other, so their values at 0.5 add up to 1: 0.25 and 0.75 for
    // the quads, -0.0876975 and 1.0876975 for the backs. The InOut curves are probed away from
    // 0.5, where they would give 0.5 just as Linear does. OutBounce has two points because it is
    // made of several arcs.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},         {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},   {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.9f, 0.988125f},
    };
    for (const EaseCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5);
    }
}

// What the tweens of every kind act on; each case gets a fresh one.
struct Targets
{
    GameObject card{"card"};
    Color field{0.2f, 0.4f, 0.6f, 1.0f};
    Camera camera;
    float number = 0;

    // The colour tweens refuse an object without a sprite. Opaque white gives each channel a start
    // value of 1, which the table of kinds relies on.
    Targets() { card.AddSprite().color = {1, 1, 1, 1}; }
};

// One kind of tween: start launches it for one second, and read fetches a single component of what
// it changes. The from and to values belong to that component alone, so "move" reads y and expects
// 0 to -0.7 although x moves too.
struct KindCase
{
    const char* name;
    std::function<Tween(TweenRunner&, Targets&)> start;
    std::function<float(Targets&)> read;
    float from;
    float to;
};

// Every kind of tween: linear halfway value, exact final value in its last frame, then left alone.
TEST_F(TweenFixture, EveryKindEndsExactly)
{
    const KindCase cases[] = {
        {"move",
         [](TweenRunner& t, Targets& s) {
             return t.Move(s.card, {0.3f, -0.7f, 0}, 1);
         },
         [](Targets& s) { return s.card.Position().y; }, 0, -0.7f},
        {"local move",
         [](TweenRunner& t, Targets& s) {
             return t.LocalMove(s.card, {0.3f, 0.9f, 0}, 1);
         },
         [](Targets& s) { return s.card.localPosition.x; }, 0, 0.3f},
        {"scale",
         [](TweenRunner& t, Targets& s) {
             return t.Scale(s.card, {0.1f, 0.1f, 1}, 1);
         },
         [](Targets& s) { return s.card.localScale.x; }, 1, 0.1f},
        {"rotate", [](TweenRunner& t, Targets& s) { return t.Rotate(s.card, 360, 1); },
         [](Targets& s) { return s.card.Rotation(); }, 0, 360},
        {"local rotate", [](TweenRunner& t, Targets& s) { return t.LocalRotate(s.card, -33.3f, 1); },
         [](Targets& s) { return s.card.localRotation; }, 0, -33.3f},
        {"sprite colour",
         [](TweenRunner& t, Targets& s) {
             return t.SpriteColor(s.card, {0.3f, 0, 0, 0.5f}, 1);
         },
         [](Targets& s) { return s.card.sprite()->color.r; }, 1, 0.3f},
        {"sprite fade", [](TweenRunner& t, Targets& s) { return t.SpriteFade(s.card, 0.1f, 1); },
         [](Targets& s) { return s.card.sprite()->color.a; }, 1, 0.1f},
        {"field colour",
         [](TweenRunner& t, Targets& s) {
             return t.FieldColor(s.field, s.card, {0.9f, 0, 0, 1}, 1);
         },
         [](Targets& s) { return s.field.r; }, 0.2f, 0.9f},
        {"field fade", [](TweenRunner& t, Targets& s) { return t.FieldFade(s.field, s.card, 0.3f, 1); },
         [](Targets& s) { return s.field.a; }, 1, 0.3f},
        {"float",
         [](TweenRunner& t, Targets& s) { return t.Float(2, 7.7f, 1, [&s](float v) { s.number = v; }); },
         [](Targets& s) { return s.number; }, 2, 7.7f},
        {"camera size", [](TweenRunner& t, Targets& s) { return t.OrthoSize(s.camera, 6.1f, 1); },
         [](Targets& s) { return s.camera.orthographicSize; }, 5, 6.1f},
    };
    for (const KindCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Targets targets;
        // With a linear ease the value after 30 of 60 frames is the mean of from and to, for
        // example 180 for the turn to 360. Another ease would shift it.
        Tween t = c.start(tweens, targets).SetEase(Ease::Linear);
        Frames(30);
        EXPECT_NEAR(c.read(targets), (c.from + c.to) / 2, 1e-3);
        // Frame 59 must still find the tween alive and frame 60 must end it, which catches an end
        // that is one frame early or late.
        Frames(29);
        EXPECT_TRUE(t.IsActive());
        Frames(1);
        EXPECT_FALSE(t.IsActive());
        // Compared exactly, because the last frame has to write the target itself and not an
        // interpolated value that is off by rounding.
        EXPECT_EQ(c.read(targets), c.to);
        Frames(1);
        EXPECT_EQ(c.read(targets), c.to);
    }
}

TEST_F(TweenFixture, FadesChangeTheAlphaAlone)
{
    // Each channel has its own value, so a fade that wrote the whole colour or mixed up channels
    // would show.
    card.AddSprite().color = {0.5f, 0.6f, 0.7f, 1};
    Color field{0.1f, 0.2f, 0.3f, 0.4f};
    tweens.SpriteFade(card, 0, 0.5f);
    tweens.FieldFade(field, card, 1, 0.5f);
    Frames(30);
    EXPECT_EQ(card.sprite()->color, Color(0.5f, 0.6f, 0.7f, 0));
    EXPECT_EQ(field, Color(0.1f, 0.2f, 0.3f, 1));
}

// The fixture's card has no sprite. Each refused call logs one warning, returns a handle that is
// not active and leaves nothing in the runner.
TEST_F(TweenFixture, ColourTweensNeedASprite)
{
    CountedWarnings warnings;
    EXPECT_FALSE(tweens.SpriteColor(card, Color::Black(), 1).IsActive());
    EXPECT_FALSE(tweens.SpriteFade(card, 0, 1).IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
    EXPECT_EQ(warnings.count, 2);
}

// The target is in world space while the card stores a position relative to its parent. With the
// board at (1, 1) and scaled by 2, world (3, -1) becomes local ((3 - 1) / 2, (-1 - 1) / 2), which
// is (1, -1). Converting there and back rounds, hence the tolerances.
TEST_F(TweenFixture, WorldMoveUnderAScaledParentEndsOnTarget)
{
    GameObject board{"board"};
    board.localPosition = {1, 1, 0};
    board.localScale = {2, 2, 1};
    card.SetParent(&board);
    tweens.Move(card, {3, -1, 0}, 0.5f);
    Frames(30);
    EXPECT_NEAR(card.Position().x, 3, 1e-5);
    EXPECT_NEAR(card.Position().y, -1, 1e-5);
    EXPECT_NEAR(card.localPosition.x, 1, 1e-5);
}

// A tween of that duration, advanced by step seconds a frame, must end in the given frame: steps
// of 0.1 s reach 0.3 s in frame 3.
struct StepCase
{
    float step;
    float duration;
    int frames;
};

// Frame steps add up to a hair under the duration; the tween still ends in that frame.
TEST_F(TweenFixture, EndsInTheFrameItsTimeIsReached)
{
    const StepCase cases[] = {{1.0f / 60, 1, 60}, {0.1f, 0.3f, 3}, {0.05f, 0.15f, 3}, {1.0f / 60, 0.3f, 18}};
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.duration);
        // Zero stands for "not ended yet" and keeps the loop below going, which works because
        // frames count from 1.
        int endedAt = 0;
        // After the first case the card already stands at the target, so later tweens move it
        // nowhere and must still last their full duration.
        tweens.LocalMove(card, {1, 0, 0}, c.duration).OnComplete([&] { endedAt = frame; });
        // Started after the move and of the same length, so it has to fire in the same frame and
        // after the move's callback, which by then has set endedAt.
        tweens.DelayedCall(c.duration, [&] { EXPECT_EQ(frame, endedAt); });
        frame = 0;
        // Steps by hand because Frames uses a fixed step. The limit of 1000 turns a tween that
        // never ends into a failed check instead of a hang.
        while (endedAt == 0 && frame < 1000)
        {
            ++frame;
            clock.Advance(c.step);
            tweens.Update(clock);
        }
        EXPECT_EQ(endedAt, c.frames);
        EXPECT_EQ(tweens.ActiveCount(), 0);
    }
}

// Starting a tween with no duration writes nothing yet. The first update puts the target in place
// and fires the callback, the same path a longer tween takes in its last frame.
TEST_F(TweenFixture, ZeroDurationEndsOnItsFirstUpdate)
{
    bool done = false;
    tweens.LocalMove(card, {4, 5, 0}, 0).OnComplete([&] { done = true; });
    EXPECT_FALSE(done) << "nothing happens before the tween step";
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(card.localPosition, Vec3(4, 5, 0));
}

TEST_F(TweenFixture, TimeScaleZeroFreezesGameTimeOnly)
{
    GameObject other{"other"};
    Tween game = tweens.LocalMove(card, {1, 0, 0}, 0.5f);
    Tween real = tweens.LocalMove(other, {1, 0, 0}, 0.5f).SetRealTime();
    // Set after both tweens were started, so the scale must be read on each update and not fixed
    // at the start.
    clock.timeScale = 0;
    Frames(30);
    EXPECT_EQ(card.localPosition, Vec3(0, 0, 0));
    EXPECT_TRUE(game.IsActive());
    EXPECT_EQ(other.localPosition, Vec3(1, 0, 0));
    EXPECT_FALSE(real.IsActive());
    clock.timeScale = 2;
    // At double speed 15 frames are worth 30, the full half second. None of the time spent frozen
    // counts.
    Frames(15);
    EXPECT_EQ(card.localPosition, Vec3(1, 0, 0));
}

TEST_F(TweenFixture, DelayCountsBeforeTheStartAndTheStartIsReadAfterIt)
{
    int doneAt = 0;
    tweens.LocalMove(card, {2, 0, 0}, 0.5f)
        .SetDelay(0.5f)
        .SetEase(Ease::Linear)
        .OnComplete([&] { doneAt = frame; });
    Frames(10);
    card.localPosition = {1, 0, 0}; // moved during the delay: the tween starts from here
    Frames(20);
    EXPECT_NEAR(card.localPosition.x, 1, 1e-6);
    Frames(15);
    // Half of the way from 1 to 2. A start value read when the tween was made would be 0 and give
    // 1 here.
    EXPECT_NEAR(card.localPosition.x, 1.5f, 1e-4);
    Frames(15);
    // 30 frames of delay plus 30 of movement.
    EXPECT_EQ(doneAt, 60);
    EXPECT_EQ(card.localPosition, Vec3(2, 0, 0));
}

TEST_F(TweenFixture, DelayedCallsInGameAndRealTime)
{
    int gameAt = 0, realAt = 0;
    tweens.DelayedCall(0.5f, [&] { gameAt = frame; });
    // The trailing true selects real time, so this call ignores the time scale set below.
    tweens.DelayedCall(
        0.25f, [&] { realAt = frame; }, true);
    clock.timeScale = 0.5f;
    // At half speed a frame adds 1/120 s of game time, so the 0.5 s call needs 60 frames. The 0.25
    // s call in real time still needs 15.
    Frames(60);
    EXPECT_EQ(realAt, 15);
    EXPECT_EQ(gameAt, 60);
}

TEST_F(TweenFixture, SequencePlacesItemsOnOneTimeline)
{
    GameObject other{"other"};
    std::vector<std::string> log;
    // Builds a callback that logs a label with the frame in which it fires, such as "A@30". The
    // label is copied into the callback because the parameter is gone once note returns, while the
    // frame is read through this only at the moment of firing.
    auto note = [&](std::string what)
    { return [&log, this, what] { log.push_back(what + "@" + std::to_string(frame)); }; };
    Sequence s = tweens.NewSequence();
    // A runs from 0 to 0.5 s and B joins it at 0. The interval lasts to 0.75 s, where C fires. D
    // is appended there too, but its delay holds it until 1 s and it ends at 1.5 s. E is inserted
    // at 0.1 s and ends at 0.3 s without pushing the others back. Times 60 these give the frames
    // expected below.
    s.Append(tweens.LocalMove(card, {1, 0, 0}, 0.5f).OnComplete(note("A")))
        .Join(tweens.Scale(card, {2, 2, 2}, 0.25f).OnComplete(note("B")))
        .AppendInterval(0.25f)
        .AppendCallback(note("C"))
        .Append(tweens.LocalMove(card, {1, 3, 0}, 0.5f)
                    .SetDelay(0.25f)
                    .SetEase(Ease::Linear)
                    .OnComplete(note("D")))
        .Insert(0.1f, tweens.LocalMove(other, {5, 0, 0}, 0.2f).OnComplete(note("E")));
    s.OnComplete(note("S"));
    EXPECT_EQ(tweens.ActiveCount(), 1) << "the items run inside the sequence";
    Frames(55);
    EXPECT_EQ(card.localPosition, Vec3(1, 0, 0)) << "D waits for its delay";
    Frames(20);
    // D starts from where A left the card.
    EXPECT_NEAR(card.localPosition.x, 1, 1e-5);
    // Frame 75 is 15 frames into D's 30, so y is halfway from 0 to 3.
    EXPECT_NEAR(card.localPosition.y, 1.5f, 1e-4);
    Frames(20);
    // D and the sequence end in the same frame, and the item's callback comes before that of the
    // sequence.
    const std::vector<std::string> expected = {"B@15", "E@18", "A@30", "C@45", "D@90", "S@90"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(card.localPosition, Vec3(1, 3, 0));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, SequencesNestAndFollowTheirOwnClock)
{
    int innerAt = 0, outerAt = 0;
    Sequence inner = tweens.NewSequence();
    inner.AppendInterval(0.25f).AppendCallback([&] { innerAt = frame; });
    Sequence outer = tweens.NewSequence();
    // Only the outer sequence is set to real time. With the time scale at zero the inner one can
    // reach its callback only by following the clock of the sequence that holds it: 15 frames of
    // interval outside plus 15 inside make 30.
    outer.AppendInterval(0.25f).Append(inner).SetRealTime().OnComplete([&] { outerAt = frame; });
    clock.timeScale = 0;
    Frames(40);
    EXPECT_EQ(innerAt, 30);
    EXPECT_EQ(outerAt, 30);
}

TEST_F(TweenFixture, NothingJoinsOnceItRuns)
{
    CountedWarnings warnings;
    Sequence started = tweens.NewSequence();
    started.AppendInterval(1);
    Tween running = tweens.LocalMove(card, {1, 0, 0}, 1);
    Frames(1);
    bool added = false;
    // The sequence has already run for a frame, so this is refused with a warning and the callback
    // is dropped.
    started.AppendCallback([&] { added = true; });
    Sequence late = tweens.NewSequence();
    // Two more refusals: a tween that is already running, and a sequence put into itself.
    late.Append(running).Append(late);
    // With the single frame above this makes 60, the full second of both the move and the started
    // sequence.
    Frames(59);
    // Taken into the late sequence, the move would end a frame later.
    EXPECT_FALSE(running.IsActive());
    EXPECT_EQ(card.localPosition, Vec3(1, 0, 0));
    EXPECT_FALSE(started.IsActive());
    EXPECT_FALSE(added);
    EXPECT_EQ(warnings.count, 3);
}

TEST_F(TweenFixture, KillAllCompletingSetsEndValuesAndFiresCallbacks)
{
    GameObject other{"other"};
    std::vector<std::string> log;
    tweens.LocalMove(card, {1, 2, 0}, 1).OnComplete([&] { log.push_back("move"); });
    tweens.LocalRotate(other, 90, 1).SetDelay(5).OnComplete([&] { log.push_back("rotate"); });
    Sequence s = tweens.NewSequence();
    s.Append(tweens.Scale(card, {3, 3, 3}, 1)).AppendCallback([&] { log.push_back("step"); });
    s.OnComplete([&] { log.push_back("sequence"); });
    tweens.DelayedCall(9, [&] { log.push_back("call"); });
    // Ten frames end none of these: the move is under way, the rotation is still in its delay and
    // the call is far off.
    Frames(10);
    // Completing goes through the tweens in the order they were started. A sequence finishes its
    // own items first, so "step" comes before "sequence". The pending delay of the rotation is
    // skipped, not waited for.
    tweens.KillAll(true);
    const std::vector<std::string> expected = {"move", "rotate", "step", "sequence", "call"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(card.localPosition, Vec3(1, 2, 0));
    EXPECT_EQ(card.localScale, Vec3(3, 3, 3));
    EXPECT_EQ(other.localRotation, 90);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, KillingLeavesValuesWhereTheyAreWithoutCallbacks)
{
    bool fired = false;
    tweens.LocalMove(card, {1, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { fired = true; });
    // Made as a tween of its own and then taken into the sequence, so its handle shows what
    // happens to items when their sequence is killed.
    Tween inside = tweens.LocalRotate(card, 90, 2);
    Sequence s = tweens.NewSequence();
    s.Append(inside).AppendCallback([&] { fired = true; });
    Tween single = tweens.Scale(card, {2, 2, 2}, 1).OnComplete([&] { fired = true; });
    Frames(30);
    // Covers both ways to kill: one tween through its handle here, then all the rest at once.
    single.Kill();
    tweens.KillAll(false);
    EXPECT_FALSE(inside.IsActive()) << "a killed sequence takes its items with it";
    Frames(60);
    EXPECT_FALSE(fired);
    // Where the linear move stood after 30 of its 60 frames. The 60 frames after the kill must not
    // change it.
    EXPECT_NEAR(card.localPosition.x, 0.5f, 1e-4);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, CompleteJumpsOneTweenToItsEnd)
{
    bool fired = false;
    Tween t = tweens.LocalMove(card, {1, 1, 0}, 1).SetDelay(1).OnComplete([&] { fired = true; });
    // No frame has run, so the jump has to skip the delay as well as the movement, and the
    // callback fires inside this call.
    t.Complete();
    EXPECT_TRUE(fired);
    EXPECT_EQ(card.localPosition, Vec3(1, 1, 0));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenFixture, KillByTargetReachesIntoSequences)
{
    GameObject other{"other"};
    bool stepped = false;
    tweens.LocalMove(card, {1, 0, 0}, 1);
    tweens.LocalMove(other, {1, 0, 0}, 1);
    Sequence s = tweens.NewSequence();
    s.Append(tweens.Scale(card, {2, 2, 2}, 0.5f)).AppendCallback([&] { stepped = true; });
    // Counts the free move and the scale inside the sequence. The tween of the other object and
    // the sequence itself are not hit.
    EXPECT_EQ(tweens.Kill(card), 2);
    Frames(60);
    EXPECT_EQ(card.localPosition, Vec3(0, 0, 0));
    EXPECT_EQ(card.localScale, Vec3(1, 1, 1));
    EXPECT_EQ(other.localPosition, Vec3(1, 0, 0));
    EXPECT_TRUE(stepped) << "the sequence goes on without the killed tween";
}

TEST_F(TweenFixture, HiddenTargetsKeepTweening)
{
    // Hiding an object does not pause its tweens, so the move still ends after its 30 frames.
    card.SetActive(false);
    tweens.LocalMove(card, {1, 0, 0}, 0.5f);
    Frames(30);
    EXPECT_EQ(card.localPosition, Vec3(1, 0, 0));
}

TEST_F(TweenFixture, FreedTargetsAreForgottenUntouched)
{
    ObjectWorld world;
    // Links the two systems: as each object is freed the runner is told to drop what points at it.
    // It must be in place before anything is destroyed.
    world.onFree = [this](GameObject* o) { tweens.Forget(o); };
    GameObject* doomed = world.Create<GameObject>("doomed");
    GameObject* child = world.Create<GameObject>("child");
    // As a child it goes when its parent is destroyed, so the tweens on it are tested without
    // destroying it directly.
    child->SetParent(doomed);
    child->AddSprite();
    bool moved = false, fadeDone = false, stepped = false;
    // Outlives both objects, so the tween writing to it is tied to a freed object only through the
    // child given beside it.
    Color field;
    tweens.Move(*doomed, {1, 1, 0}, 0.5f).OnComplete([&] { moved = true; });
    tweens.SpriteFade(*child, 0, 0.5f).OnComplete([&] { fadeDone = true; });
    tweens.FieldColor(field, *child, Color::Black(), 0.5f);
    tweens.Float(
        0, 1, 0.5f, [](float) {}, doomed);
    Sequence s = tweens.NewSequence();
    s.Append(tweens.Scale(*doomed, {0, 0, 0}, 0.2f)).AppendCallback([&] { stepped = true; });
    Frames(10);
    // The objects are freed by the end of the flush, between two updates, while their tweens are
    // still unfinished.
    world.Destroy(doomed);
    world.FlushDestroyed();
    // Under the address sanitizer any touch of the freed objects fails here.
    Frames(40);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(fadeDone);
    // The sequence loses its scale but carries on to its callback, as it does when a tween is
    // killed by target.
    EXPECT_TRUE(stepped);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    // Nothing is left by now, so completing everything must not bring back a forgotten tween and
    // write to its freed target.
    tweens.KillAll(true);
}

TEST_F(TweenFixture, HandlesStaySafeAfterTheTweenEnds)
{
    // A handle that never had a tween accepts every setter, does nothing and returns itself for
    // chaining.
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.SetEase(Ease::InQuad).SetDelay(1).OnComplete([] {}).Kill(true);
    Sequence noSequence;
    noSequence.Append(none).AppendInterval(1).AppendCallback([] {});

    Tween old = tweens.LocalMove(card, {1, 0, 0}, 0.1f);
    Frames(6);
    EXPECT_FALSE(old.IsActive());
    // The next tween takes the freed record; the old handle must not reach it.
    bool fired = false;
    Tween next = tweens.LocalMove(card, {2, 0, 0}, 0.1f).OnComplete([&] { fired = true; });
    EXPECT_NE(old, next);
    old.Kill();
    old.OnComplete([] { FAIL() << "old handle reached a new tween"; });
    // If this reached the new tween, it would not end within the six frames below.
    old.SetDelay(10);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(next.IsActive());
    Frames(6);
    EXPECT_TRUE(fired);
    EXPECT_EQ(card.localPosition, Vec3(2, 0, 0));
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweens)
{
    GameObject other{"other"};
    std::vector<std::string> log;
    // Longer than the tween that kills it and started earlier, so it goes from the runner while an
    // update is in progress.
    Tween victim = tweens.LocalMove(other, {5, 0, 0}, 1).OnComplete([&] { log.push_back("victim"); });
    Tween chained;
    tweens.LocalMove(card, {1, 0, 0}, 0.5f)
        .OnComplete(
            [&]
            {
                log.push_back("first");
                victim.Kill();
                chained = tweens.LocalMove(card, {1, 1, 0}, 0.5f)
                              .SetEase(Ease::Linear)
                              .OnComplete([&] { log.push_back("chained"); });
            });
    // A setter that kills its own tween, and a tween that completes itself from its callback.
    Tween selfKill;
    // The setter captures the handle by reference, and the handle is filled by this assignment.
    // That is in time, because no setter runs before the first update.
    selfKill = tweens.Float(0, 1, 1,
                            [&](float v)
                            {
                                if (v > 0.5f)
                                    selfKill.Kill();
                            });
    Tween selfComplete;
    // Completes a tween that is already completing. The callback must not run a second time, or it
    // would call itself without end.
    selfComplete = tweens.LocalRotate(other, 10, 0.2f).OnComplete([&] { selfComplete.Complete(); });
    Frames(30);
    EXPECT_EQ(card.localPosition, Vec3(1, 0, 0)) << "a tween started in the tween step waits a frame";
    Frames(15);
    // 15 of 30 frames after the wait. Had the new tween also been stepped in the frame that
    // started it, it would be at 16 of 30.
    EXPECT_NEAR(card.localPosition.y, 0.5f, 1e-4);
    Frames(15);
    const std::vector<std::string> expected = {"first", "chained"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(selfKill.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, ASequenceCallbackMayKillItsSequence)
{
    bool after = false, done = false;
    Sequence s = tweens.NewSequence();
    // All three callbacks are due in the first step, so the kill happens while the sequence is
    // still working through that step. It must stop there, with neither the next item nor the
    // completion callback run.
    s.AppendCallback([&] { s.Kill(); })
        .AppendCallback([&] { after = true; })
        .OnComplete([&] { done = true; });
    Frames(2);
    EXPECT_FALSE(after);
    EXPECT_FALSE(done);
    EXPECT_FALSE(s.IsActive());
    // Its record was freed once: the next two tweens get records of their own.
    EXPECT_NE(tweens.LocalMove(card, {1, 0, 0}, 1), tweens.Scale(card, {2, 2, 2}, 1));
}

TEST_F(TweenFixture, PanelsOpenAndCloseInRealTime)
{
    card.SetActive(false);
    clock.timeScale = 0;
    Tween open = tweens.OpenPanel(card);
    // Showing the panel and setting its scale to zero happen in the call itself, before any
    // update, so it is never drawn at full size first.
    EXPECT_TRUE(card.ActiveSelf());
    EXPECT_EQ(card.localScale, Vec3(0, 0, 0));
    // The opening lasts 18 frames, 0.3 s, and runs although the time scale is zero.
    Frames(18);
    EXPECT_FALSE(open.IsActive());
    EXPECT_EQ(card.localScale, Vec3(1, 1, 1));

    tweens.ClosePanel(card);
    // The panel stays shown while it shrinks and is hidden only in the last of the 18 frames. Its
    // scale is left at 0.1, so the next opening has to set the scale anew.
    Frames(17);
    EXPECT_TRUE(card.ActiveSelf());
    Frames(1);
    EXPECT_FALSE(card.ActiveSelf());
    EXPECT_EQ(card.localScale, Vec3(0.1f, 0.1f, 0.1f));

    // Opening again halfway through a close must not let the close hide it.
    tweens.OpenPanel(card);
    Frames(5);
    tweens.ClosePanel(card);
    Frames(5);
    tweens.OpenPanel(card);
    // The interrupted close had 13 frames to go, so 30 frames reach past the point where it would
    // have hidden the panel.
    Frames(30);
    EXPECT_TRUE(card.ActiveSelf());
    EXPECT_EQ(card.localScale, Vec3(1, 1, 1));

    // The two flags ask for the panel to stay shown at the end and for the close to run in game
    // time.
    tweens.ClosePanel(card, false, false);
    Frames(30);
    EXPECT_TRUE(card.ActiveSelf()) << "kept shown, and game time is stopped";
    clock.timeScale = 1;
    Frames(18);
    EXPECT_TRUE(card.ActiveSelf());
    EXPECT_EQ(card.localScale, Vec3(0.1f, 0.1f, 0.1f));
}

// Pointers rather than references make it plain that the routine keeps them across its wait: the
// clock and the result must outlive it.
Routine AwaitTween(Tween tween, const GameClock* clock, int64_t* resumedAt)
{
    co_await tween.WaitForCompletion();
    *resumedAt = clock->frameCount;
}

struct TweenWaitTest : TweenFixture
{
    RoutineRunner routines{clock};

    // One whole frame with the routines resumed before the tweens are stepped. A tween that ends
    // in this frame is therefore noticed by its waiting routine in the next one. The fixture's own
    // frame counter does not move here, so these tests read the clock's count.
    void FullFrames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            clock.Advance(kStep);
            routines.ResumeReady();
            tweens.Update(clock);
        }
    }
};

TEST_F(TweenWaitTest, RoutineResumesTheFrameAfterTheTweenEnds)
{
    int64_t resumedAt = 0;
    int64_t endedAt = 0;
    Tween t = tweens.LocalMove(card, {1, 0, 0}, 0.5f).OnComplete([&] { endedAt = clock.frameCount; });
    routines.Start(nullptr, AwaitTween(t, &clock, &resumedAt));
    FullFrames(40);
    EXPECT_EQ(endedAt, 30);
    EXPECT_EQ(resumedAt, 31);
}

// A kill fires no completion callback, so the wait has to end because the tween is gone. Killed
// after frame 10, it lets the routine go on in frame 11. A result of 0 would mean it never woke.
TEST_F(TweenWaitTest, AKilledTweenEndsTheWait)
{
    int64_t resumedAt = 0;
    Tween t = tweens.LocalMove(card, {1, 0, 0}, 5);
    routines.Start(nullptr, AwaitTween(t, &clock, &resumedAt));
    FullFrames(10);
    t.Kill();
    FullFrames(1);
    EXPECT_EQ(resumedAt, 11);
}
} // namespace

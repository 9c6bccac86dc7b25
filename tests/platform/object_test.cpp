/*
 * Tests the object tree: which objects get their handlers called, how hiding and parenting act
 * down a line of objects, and how local and world transforms convert. Several tests let objects
 * write to a log shared through the fixture, clear it after the setup, act on the world and
 * compare the whole log, which checks the order of the calls as well as their set. Destroying has
 * two stages that the tests tell apart: an object is hidden at once but stays listed until a flush
 * frees it. The last two tests run a scene load and an object pool against the same world.
 */
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
// Writes its bare name for an update and the name with a suffix for being shown or hidden, so one
// log tells the three calls apart. The log is borrowed and has to outlive the object.
struct Counter : GameObject
{
    explicit Counter(std::string n, std::vector<std::string>* log_) : GameObject(std::move(n)), log(log_) {}
    std::vector<std::string>* log;
    void Update() override { log->push_back(name); }
    void OnEnable() override { log->push_back(name + " shown"); }
    void OnDisable() override { log->push_back(name + " hidden"); }
};

// Members are destroyed in reverse order, so the world goes first, then the runner, then the clock
// it was built from, and the log last. A local of a test body is gone before any of them, which
// matters for handlers that capture one by reference.
struct ObjectFixture : ::testing::Test
{
    std::vector<std::string> log; // outlives the objects that write to it
    GameClock clock;
    RoutineRunner runner{clock};
    ObjectWorld world;
};

TEST_F(ObjectFixture, HandlersRunInCreationOrderForShownObjectsOnly)
{
    auto* a = world.Create<Counter>("a", &log);
    world.Create<Counter>("b", &log);
    auto* c = world.Create<Counter>("c", &log);
    c->SetParent(a);
    a->SetActive(false);
    // Hiding a has already written the "hidden" lines of a and c; only what UpdateAll writes
    // should be compared.
    log.clear();
    world.UpdateAll();
    // c was never hidden itself, it is left out because its parent is.
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(ObjectFixture, ShowAndHideReachShownChildrenOnly)
{
    auto* parent = world.Create<Counter>("p", &log);
    auto* shown = world.Create<Counter>("shown", &log);
    auto* hidden = world.Create<Counter>("hidden", &log);
    shown->SetParent(parent);
    hidden->SetParent(parent);
    hidden->SetActive(false);
    log.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    // The parent is told before its child both ways. The third object keeps its own hidden flag,
    // so hiding the parent changes nothing for it and showing the parent does not bring it back.
    EXPECT_EQ(log, (std::vector<std::string>{"p hidden", "shown hidden", "p shown", "shown shown"}));
}

// Whether an object is shown is kept with it: every change of a parent's state or of the parent
// itself reaches the whole line below at once, also what a handler sees while it is told.
TEST_F(ObjectFixture, ShownStateFollowsEveryChangeOfTheLineAbove)
{
    auto* top = world.Create<GameObject>("top");
    auto* middle = world.Create<GameObject>("middle");
    auto* leaf = world.Create<Counter>("leaf", &log);
    auto* other = world.Create<GameObject>("other");
    middle->SetParent(top);
    leaf->SetParent(middle);
    std::vector<bool> seen;
    struct Watcher : GameObject
    {
        // Has to be set before the watcher is first hidden, since calling an empty std::function
        // throws.
        std::function<void()> onDisable;
        void OnDisable() override { onDisable(); }
    };
    auto* watcher = world.Create<Watcher>();
    watcher->SetParent(top);
    // The leaf is in another branch than the watcher, so this reads right only if the state of the
    // whole tree below top is updated before the first handler runs.
    watcher->onDisable = [&] { seen.push_back(leaf->ActiveInHierarchy()); };

    top->SetActive(false);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "hidden with the top";
    EXPECT_EQ(seen, std::vector<bool>{false}) << "a handler sees the whole line hidden";
    watcher->onDisable = [] {}; // the leaf is freed before the watcher
    other->SetActive(false);
    middle->SetParent(other);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "moved under another hidden parent";
    other->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy()) << "shown with its new parent";
    middle->SetParent(top);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "back under the hidden top";
    middle->SetParent(nullptr);
    EXPECT_TRUE(leaf->ActiveInHierarchy()) << "a line of its own";
    // middle is a root by now, so showing top has no bearing on the leaf; its own flag alone
    // decides.
    leaf->SetActive(false);
    top->SetActive(true);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "hidden itself";
    leaf->SetActive(true);
    // Destroy only hides the line below, so the leaf may still be read here. After FlushDestroyed
    // neither pointer may be used.
    world.Destroy(middle);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "destroyed with its parent";
    log.clear();
    world.UpdateAll();
    world.FlushDestroyed();
    EXPECT_TRUE(log.empty());
}

// The empty base handler is run once; an object with a handler of its own is called every frame it
// is shown. Once a class is known to have no handler, its hidden and new objects are passed over
// too, and that must not reach the objects of a class with one: hidden when the plain class was
// learnt, or made after it.
TEST_F(ObjectFixture, ObjectsWithoutAHandlerArePassedOver)
{
    world.Create<GameObject>("plain");
    auto* hidden = world.Create<Counter>("hidden", &log);
    hidden->SetActive(false);
    world.Create<Counter>("counter", &log);
    auto* hiddenPlain = world.Create<GameObject>("hidden plain");
    hiddenPlain->SetActive(false);
    log.clear();
    // The first round runs the empty handler and learns the class from it, the second runs with
    // that known.
    for (int i = 0; i < 2; ++i)
        world.UpdateAll();
    world.Create<GameObject>("later plain");
    world.Create<Counter>("later", &log);
    hidden->SetActive(true);
    hiddenPlain->SetActive(true);
    log.clear();
    world.UpdateAll();
    // The order is that of creation: "hidden" comes first although it was shown last.
    EXPECT_EQ(log, (std::vector<std::string>{"hidden", "counter", "later"}));
}

struct TransformCase
{
    const char* name;
    Vec3 parentPos;
    float parentRot;
    Vec3 parentScale;
    Vec3 childLocal;
    Vec3 expectedWorld;
};

// googletest finds this by the argument's namespace and prints the case by name instead of as raw
// bytes.
void PrintTo(const TransformCase& c, std::ostream* os)
{
    *os << c.name;
}

class ObjectTransform : public ObjectFixture, public ::testing::WithParamInterface<TransformCase>
{
};

TEST_P(ObjectTransform, WorldPositionFollowsTheParentAndInverts)
{
    const auto& c = GetParam();
    auto* parent = world.Create<GameObject>("parent");
    auto* child = world.Create<GameObject>("child");
    parent->localPosition = c.parentPos;
    parent->localRotation = c.parentRot;
    parent->localScale = c.parentScale;
    child->SetParent(parent);
    child->localPosition = c.childLocal;
    Vec3 w = child->Position();
    EXPECT_NEAR(w.x, c.expectedWorld.x, 1e-4);
    EXPECT_NEAR(w.y, c.expectedWorld.y, 1e-4);
    // Setting a world position has to undo the parent's transform. In the case "all" the local
    // position must become (1, 3.5): scaled to (2, 7), turned to (-2, -7), moved to (3, -2).
    child->SetPosition({3, -2, 0});
    EXPECT_NEAR(child->Position().x, 3, 1e-4);
    EXPECT_NEAR(child->Position().y, -2, 1e-4);
    // The physics reads all three at once: to the bit what the three calls give.
    child->localRotation = -0.0f;
    // The rotation of -0.0f equals 0 in a plain comparison but has other bits, so only the bitwise
    // check below notices if its sign is lost.
    child->localScale = {0.5f, 3, 1};
    for (const GameObject* o :
         {static_cast<const GameObject*>(parent), static_cast<const GameObject*>(child)})
    {
        const GameObject::Pose pose = o->WorldPose();
        using Bits = std::array<uint32_t, 3>;
        EXPECT_EQ(std::bit_cast<Bits>(pose.position), std::bit_cast<Bits>(o->Position()));
        EXPECT_EQ(std::bit_cast<uint32_t>(pose.rotation), std::bit_cast<uint32_t>(o->Rotation()));
        EXPECT_EQ(pose.scale, o->LossyScale());
    }
}

// A local position is scaled, then turned in degrees, then moved. In "all", (1, 1) becomes (2, 2),
// then (-2, -2), then (3, 3). The names become part of the test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectTransform,
    ::testing::Values(TransformCase{"plain", {1, 2, 0}, 0, {1, 1, 1}, {1, 1, 0}, {2, 3, 0}},
                      TransformCase{"scaled", {1, 2, 0}, 0, {2, 3, 1}, {1, 1, 0}, {3, 5, 0}},
                      TransformCase{"turned", {0, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
                      TransformCase{"all", {5, 5, 0}, 180, {2, 2, 1}, {1, 1, 0}, {3, 3, 0}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ObjectFixture, ReparentKeepingWorldPlace)
{
    auto* parent = world.Create<GameObject>("parent");
    parent->localPosition = {10, 0, 0};
    parent->localScale = {2, 2, 1};
    auto* child = world.Create<GameObject>("child");
    child->localPosition = {4, 4, 0};
    // With true the world place is kept and the local values are recomputed: (4, 4) becomes ((4 -
    // 10) / 2, 4 / 2) = (-3, 2), and the scale becomes 0.5.
    child->SetParent(parent, true);
    EXPECT_NEAR(child->Position().x, 4, 1e-4);
    EXPECT_NEAR(child->Position().y, 4, 1e-4);
    EXPECT_NEAR(child->LossyScale().x, 1, 1e-4);
}

TEST_F(ObjectFixture, DestroyHidesAtOnceAndFreesAtTheFrameEnd)
{
    auto* parent = world.Create<Counter>("p", &log);
    auto* child = world.Create<Counter>("c", &log);
    child->SetParent(parent);
    std::vector<GameObject*> freed;
    world.onFree = [&](GameObject* o) { freed.push_back(o); };
    world.Destroy(parent);
    EXPECT_FALSE(parent->ActiveInHierarchy());
    EXPECT_EQ(world.Find("p", false), nullptr);
    // Both objects are still listed, so pointers to them hold until the flush.
    EXPECT_EQ(world.All().size(), 2u);
    world.FlushDestroyed();
    EXPECT_EQ(freed.size(), 2u);
    EXPECT_TRUE(world.All().empty());
}

TEST_F(ObjectFixture, SceneLoadKeepsSurvivorsAndTheirChildren)
{
    auto* keep = world.Create<GameObject>("keep");
    keep->dontDestroyOnLoad = true;
    // The child carries no flag of its own; it survives the load through its parent.
    auto* keptChild = world.Create<GameObject>("keptChild");
    keptChild->SetParent(keep);
    world.Create<GameObject>("scene");
    SceneManager scenes;
    int built = 0;
    scenes.Register("Next", [&] { ++built; });
    {
        // The block ends the guard's life here, so it does not cover the loads that follow.
        const ExpectErrorLog unknownScene;
        EXPECT_FALSE(scenes.LoadScene("Missing"));
    }
    EXPECT_TRUE(scenes.LoadScene("Next"));
    EXPECT_EQ(built, 0) << "a load waits for the end of the frame";
    scenes.ApplyPending([&] { world.DestroyForSceneLoad(); });
    EXPECT_EQ(built, 1);
    EXPECT_EQ(scenes.ActiveScene(), "Next");
    // The object "scene" is gone without a call to FlushDestroyed from the test.
    ASSERT_EQ(world.All().size(), 2u);
    EXPECT_NE(world.Find("keptChild"), nullptr);
}

TEST_F(ObjectFixture, PoolHandsOutHiddenObjectsOnly)
{
    ObjectPool<GameObject> pool;
    // The callback creates the objects in the world, which outlives this local pool.
    pool.Fill(2, [&](int i) { return world.Create<GameObject>(std::string("item") + std::to_string(i)); });
    GameObject* a = pool.Take();
    GameObject* b = pool.Take();
    EXPECT_NE(a, b);
    // An exhausted pool gives null instead of growing, so a caller has to check.
    EXPECT_EQ(pool.Take(), nullptr);
    pool.Return(a);
    EXPECT_EQ(pool.Take(), a);
}
} // namespace

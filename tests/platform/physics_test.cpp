/*
 * Tests the physics built on Box2D: trigger contacts, overlap and ray queries, layers and
 * velocities. A step takes up the places that code gave the objects, moves those with a velocity,
 * writes the result back to their transforms and then calls the enter and exit handlers, which the
 * tests record as lines in a log. Queries also work between steps and go by the transforms, layers
 * and shown state of that moment. Most expectations follow from simple geometry, such as two
 * circles of radius 0.5 touching when their centres are at most 1 apart. The last two tests do
 * without the fixture and check the layer names and a collider that outlives its physics.
 */
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Thirty of these make half a second, which the velocity tests count on.
constexpr float kFrame = 1.0f / 60.0f;

// Logs its trigger contacts as "self+other" and "self-other".
struct Probe : GameObject
{
    Probe(std::string n, std::vector<std::string>* log_) : GameObject(std::move(n)), log(log_) {}
    void OnTriggerEnter(GameObject& other) override
    {
        // Written before onEnter runs, so the line stands even if that handler hides or frees
        // objects.
        log->push_back(name + "+" + other.name);
        if (onEnter)
            onEnter(other);
    }
    void OnTriggerExit(GameObject& other) override { log->push_back(name + "-" + other.name); }

    std::vector<std::string>* log;
    // Optional. It runs while contacts are being delivered, so what it changes can affect calls
    // still to come in the same step.
    std::function<void(GameObject&)> onEnter;
};

using Names = std::vector<std::string>;

struct PhysicsFixture : ::testing::Test
{
    Physics physics;
    ObjectWorld world; // after the physics, so the objects and their colliders go first
    Names log;

    // Places the object first and then adds the collider. It is a trigger unless told otherwise,
    // because a pair without any trigger reports nothing. The world owns the object returned.
    Probe* Circle(std::string name, Vec2 at, float radius = 0.5f, bool trigger = true)
    {
        auto* o = world.Create<Probe>(std::move(name), &log);
        o->localPosition = Vec3(at);
        physics.AddCircle(*o, {.radius = radius, .isTrigger = trigger});
        return o;
    }
    // The size is the full width and height, so {2, 2} reaches 1 to each side of the centre. The
    // rotation is in degrees.
    Probe* Box(std::string name, Vec2 at, Vec2 size, float degrees = 0)
    {
        auto* o = world.Create<Probe>(std::move(name), &log);
        o->localPosition = Vec3(at);
        o->localRotation = degrees;
        physics.AddBox(*o, {.size = size});
        return o;
    }
    // Steps and returns what was delivered.
    Names Step(float dt = kFrame)
    {
        // Lines written before the step are dropped here. A test that claims nothing came before
        // the step has to look at the log itself first.
        log.clear();
        physics.Step(dt);
        return log;
    }
    // Keeps the order of the hits, so comparing the result also checks the order in which a query
    // lists them.
    static Names NamesOf(const std::vector<Collider*>& hits)
    {
        Names names;
        for (Collider* c : hits)
            names.push_back(c->Owner().name);
        return names;
    }
    // No hit becomes an empty list, which lets point and ray queries be compared in the same form
    // as the queries that return many.
    static Names NameOf(const Collider* hit) { return hit ? Names{hit->Owner().name} : Names{}; }
    static Names NameOf(const std::optional<RayHit>& hit) { return NameOf(hit ? hit->collider : nullptr); }
};

// The hub is 0.6 from east and west and 0.9 from north, all less than 1, so it touches three
// circles. East and west are 1.2 apart and north is about 1.08 from each, so the outer ones do not
// touch one another.
TEST_F(PhysicsFixture, ContactsArriveAfterTheStepOnBothSidesInPairOrder)
{
    // The hub is created last, so every pair is ordered by the other object.
    Circle("east", {0.6f, 0});
    Circle("west", {-0.6f, 0});
    Circle("far", {5, 0});
    Circle("north", {0, 0.9f});
    Circle("hub", {0, 0});
    EXPECT_TRUE(log.empty()) << "nothing is delivered before a step";
    // Pairs follow the creation order of their first member, and within a pair the object created
    // first is told first.
    EXPECT_EQ(Step(), (Names{"east+hub", "hub+east", "west+hub", "hub+west", "north+hub", "hub+north"}));
    EXPECT_TRUE(Step().empty()) << "a lasting contact enters once";
}

TEST_F(PhysicsFixture, AHandlerSeesTheWorldAfterTheStepAndMayChangeIt)
{
    Probe* mover = Circle("mover", {-2, 0});
    Circle("wall", {-0.2f, 0});
    // The mover starts 1.8 from the wall and ends the frame at x = -1, which is 0.8 away, so the
    // contact begins during this very step.
    mover->collider()->SetVelocity({60, 0}); // one unit in one frame
    float seenX = 0;
    mover->onEnter = [&](GameObject&)
    {
        seenX = mover->Position().x;
        // Box2D refuses both while it steps.
        auto* spawned = world.Create<Probe>("spawned", &log);
        physics.AddCircle(*spawned);
        // This puts the mover 1.3 from the wall, clear of it again, yet the wall's call for the
        // same pair still arrives.
        mover->localPosition = {-1.5f, 0, 0};
    };
    EXPECT_EQ(Step(), (Names{"mover+wall", "wall+mover"}))
        << "the crossing is reported in the step that makes it";
    // The handler read the place after the move, so positions are written back to the objects
    // before any handler runs.
    EXPECT_NEAR(seenX, -1.0f, 1e-4f);
    // The wall is older than the spawned object, so it is the answer whether or not both cover the
    // point.
    EXPECT_EQ(NameOf(physics.OverlapPoint({0, 0.3f})), (Names{"wall"}));
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({10, 10}, 20)), (Names{"mover", "wall", "spawned"}));
}

// One way to end the contact of a and b and, where there is one, the way to restore it. Both
// functions get b and act on it, its collider or its parent.
struct EndCase
{
    const char* name;
    std::function<void(GameObject& b)> leave;
    std::function<void(GameObject& b)> back; // empty: no way back to test
};

class ContactEnd : public PhysicsFixture, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(ContactEnd, ExitsAtTheNextStepAndMayEnterAgain)
{
    auto* parent = world.Create<GameObject>("parent");
    Circle("a", {0, 0});
    Probe* b = Circle("b", {0.6f, 0});
    // Keeps b where it is. The parent is there so that some cases can act on b through it.
    b->SetParent(parent, true);
    ASSERT_EQ(Step(), (Names{"a+b", "b+a"}));
    log.clear();
    GetParam().leave(*b);
    EXPECT_TRUE(log.empty()) << "nothing before the step";
    // Both sides get their exit call, also when b is hidden or its collider is disabled by now.
    EXPECT_EQ(Step(), (Names{"a-b", "b-a"}));
    EXPECT_TRUE(Step().empty());
    if (GetParam().back)
    {
        GetParam().back(*b);
        EXPECT_EQ(Step(), (Names{"a+b", "b+a"}));
    }
}

// ScaledDown and Shrunk leave b in place and reduce its radius to 0.05: the reach of both circles
// is then 0.55, less than their distance of 0.6. The other cases hide b, disable its collider or
// move it well away. Shrunk has no way back, so the test stops after its exit.
INSTANTIATE_TEST_SUITE_P(
    Ways, ContactEnd,
    ::testing::Values(EndCase{"Hidden", [](GameObject& b) { b.SetActive(false); },
                              [](GameObject& b) { b.SetActive(true); }},
                      EndCase{"ParentHidden", [](GameObject& b) { b.Parent()->SetActive(false); },
                              [](GameObject& b) { b.Parent()->SetActive(true); }},
                      EndCase{"ColliderDisabled", [](GameObject& b) { b.collider()->SetEnabled(false); },
                              [](GameObject& b) { b.collider()->SetEnabled(true); }},
                      EndCase{"MovedByCode",
                              [](GameObject& b) {
                                  b.SetPosition({3, 0, 0});
                              },
                              [](GameObject& b) {
                                  b.SetPosition({0.6f, 0, 0});
                              }},
                      EndCase{"ParentMoved",
                              [](GameObject& b) {
                                  b.Parent()->localPosition = {0, 4, 0};
                              },
                              [](GameObject& b) { b.Parent()->localPosition = {}; }},
                      EndCase{"ScaledDown",
                              [](GameObject& b) {
                                  b.localScale = {0.1f, 0.1f, 1};
                              },
                              [](GameObject& b) {
                                  b.localScale = {1, 1, 1};
                              }},
                      EndCase{"Shrunk", [](GameObject& b) { b.collider()->SetRadius(0.05f); }, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PhysicsFixture, ChangingAShapeThatStillTouchesTellsNobody)
{
    Probe* a = Circle("a", {0, 0});
    Circle("b", {0.6f, 0});
    ASSERT_EQ(Step().size(), 2u);
    // The radius grows to 0.75 and the offset below brings the centres closer, so the two never
    // part. A collider rebuilt for the change must not show up as an exit and a new enter.
    a->localScale = {1.5f, 1.5f, 1};
    a->collider()->SetOffset({0.1f, 0});
    EXPECT_TRUE(Step().empty());
}

TEST_F(PhysicsFixture, HiddenObjectsTakeNoContactUntilShown)
{
    Circle("a", {0, 0});
    Probe* b = Circle("b", {0.2f, 0});
    b->SetActive(false);
    EXPECT_TRUE(Step().empty());
    b->SetActive(true);
    EXPECT_EQ(Step(), (Names{"a+b", "b+a"}));
}

// A pooled object is hidden, moved and resized, then shown again somewhere else.
TEST_F(PhysicsFixture, AnObjectMovedWhileHiddenIsFoundWhereItIsShown)
{
    Probe* o = Circle("o", {0, 0});
    physics.Step(kFrame);
    o->SetActive(false);
    o->localPosition = {5, 0, 0};
    o->localScale = {3, 3, 1};
    // While hidden the object is found nowhere, not even at its new place.
    EXPECT_EQ(physics.OverlapPoint({5, 0}), nullptr);
    physics.Step(kFrame);
    o->SetActive(true);
    EXPECT_EQ(NameOf(physics.OverlapPoint({6.4f, 0})), (Names{"o"})) << "moved, and its radius tripled";
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    // The centres are 1.9 apart. That is within reach only with the tripled radius, 1.5 + 0.5 = 2,
    // and would miss with the old one.
    Circle("p", {6.9f, 0});
    EXPECT_EQ(Step(), (Names{"o+p", "p+o"}));
}

TEST_F(PhysicsFixture, ObjectsAtRestForLongStillMeet)
{
    Circle("a", {0, 0});
    Probe* b = Circle("b", {3, 0});
    // Two seconds without motion are enough for Box2D to put resting bodies to sleep. A move by
    // code has to count all the same.
    for (int i = 0; i < 120; ++i)
        physics.Step(kFrame);
    b->localPosition = {0.5f, 0, 0};
    EXPECT_EQ(Step(), (Names{"a+b", "b+a"}));
}

TEST_F(PhysicsFixture, OnlyContactsWithATriggerAreReported)
{
    // Expected is the number of calls: one trigger in the pair is enough for both sides to be
    // told, also the one that is no trigger.
    struct Case
    {
        bool triggerA, triggerB;
        size_t expected;
    };
    for (Case c : {Case{true, true, 2}, Case{true, false, 2}, Case{false, true, 2}, Case{false, false, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.triggerA << c.triggerB);
        Probe* a = Circle("a", {0, 0}, 0.5f, c.triggerA);
        Probe* b = Circle("b", {0.6f, 0}, 0.5f, c.triggerB);
        EXPECT_EQ(Step().size(), c.expected);
        // Without this the circles of the next case would touch those of this one and the counts
        // would be off.
        world.Destroy(a);
        world.Destroy(b);
        world.FlushDestroyed();
    }
}

TEST_F(PhysicsFixture, AHandlerThatHidesItselfTakesNoFurtherContact)
{
    Probe* bullet = Circle("bullet", {0, 0}, 0.2f);
    Circle("e1", {0.3f, 0}, 0.2f);
    Circle("e2", {-0.3f, 0}, 0.2f);
    bullet->onEnter = [bullet](GameObject&) { bullet->SetActive(false); };
    // The pair under way is finished, so e1 is still told although the bullet has just hidden
    // itself. The contact with e2, just as near, is dropped for both sides.
    EXPECT_EQ(Step(), (Names{"bullet+e1", "e1+bullet"}));
    EXPECT_EQ(Step(), (Names{"bullet-e1", "e1-bullet"})) << "no exit for the contact never entered";
}

TEST_F(PhysicsFixture, AHandlerMayFreeObjectsWhoseContactsAreStillPending)
{
    // Objects must be forgotten by the physics when they are freed, or a contact waiting for
    // delivery would lead to an object that no longer exists.
    world.onFree = [this](GameObject* o) { physics.Forget(*o); };
    Probe* a = Circle("a", {0, 0}, 0.2f);
    Circle("b", {0.2f, 0}, 0.2f);
    Circle("c", {-0.2f, 0}, 0.2f);
    a->onEnter = [this](GameObject&)
    {
        // c is freed while its contact with a is still waiting behind that of a and b. Neither an
        // enter nor a later exit may mention it.
        world.Destroy(world.Find("c"));
        world.FlushDestroyed();
    };
    EXPECT_EQ(Step(), (Names{"a+b", "b+a"}));
    EXPECT_TRUE(Step().empty());

    Probe* d = Circle("d", {5, 0});
    Circle("e", {5.2f, 0});
    // Removing the collider goes further than hiding: here the other side of the pair is not told
    // either, and no exit follows in the next step.
    d->onEnter = [d](GameObject&) { d->SetCollider(nullptr); };
    EXPECT_EQ(Step(), (Names{"d+e"})) << "the other side's call went with the collider";
    EXPECT_TRUE(Step().empty());
}

TEST_F(PhysicsFixture, ClearDropsContactsOfTheOldScene)
{
    Probe* a = Circle("a", {0, 0});
    Circle("b", {0.2f, 0});
    ASSERT_EQ(Step().size(), 2u);
    // Both circles still exist and touched a moment ago. Clearing forgets that contact without an
    // exit, and hiding a afterwards does not bring one up.
    physics.Clear();
    a->SetActive(false);
    EXPECT_TRUE(Step().empty());
}

TEST_F(PhysicsFixture, QueriesTestTheExactShapeNotItsBox)
{
    Circle("circle", {0, 0}, 1);
    Box("diamond", {5, 0}, {2, 2}, 45); // corners at (5 +- 1.41, 0) and (5, +-1.41)
    Box("square", {0, 5}, {2, 2});
    // The queries are kept as functions and run in the loop at the end, so each result is reported
    // under the name of its case.
    struct Case
    {
        const char* name;
        std::function<Names()> query;
        Names expected;
    };
    const Case cases[] = {
        {"point inside the circle",
         [&] {
             // The point is about 0.85 from the centre, within the radius of 1.
             return NameOf(physics.OverlapPoint({0.6f, 0.6f}));
         },
         {"circle"}},
        {"point in the circle's box corner",
         [&] {
             // About 1.27 from the centre, but still inside the square that bounds the circle.
             return NameOf(physics.OverlapPoint({0.9f, 0.9f}));
         },
         {}},
        {"circle in the box corner",
         [&] {
             // The centre of the query is about 1.34 from the circle's, so 0.34 lies between it
             // and the rim: too far for a radius of 0.2, near enough for the 0.4 of the next case.
             return NamesOf(physics.OverlapCircleAll({0.95f, 0.95f}, 0.2f));
         },
         {}},
        {"circle reaching in",
         [&] {
             return NamesOf(physics.OverlapCircleAll({0.95f, 0.95f}, 0.4f));
         },
         {"circle"}},
        {"box in the box corner",
         [&] {
             // The nearest corner, (0.85, 0.85), is about 1.20 from the centre.
             return NamesOf(physics.OverlapBoxAll({0.95f, 0.95f}, {0.2f, 0.2f}, 0));
         },
         {}},
        {"box turned to reach in",
         [&] {
             // Turned by -45 degrees, the long side points at the circle's centre. Half its
             // length, 0.5, is more than the 0.34 to the rim.
             return NamesOf(physics.OverlapBoxAll({0.95f, 0.95f}, {0.2f, 1.0f}, -45));
         },
         {"circle"}},
        {"box turned along the rim",
         [&] {
             // The same box turned the other way lies across that line, so only half its width,
             // 0.1, points at the circle.
             return NamesOf(physics.OverlapBoxAll({0.95f, 0.95f}, {0.2f, 1.0f}, 45));
         },
         {}},
        {"diamond tip",
         [&] {
             return NameOf(physics.OverlapPoint({6.3f, 0}));
         },
         {"diamond"}},
        {"outside the diamond's edge",
         [&] {
             // Measured from the diamond's centre, the point is 0.8 away on both axes. The sum of
             // 1.6 exceeds the 1.41 at which the edge runs, although the point is within the
             // diamond's bounds.
             return NameOf(physics.OverlapPoint({5.8f, 0.8f}));
         },
         {}},
        {"just clear of a box's side",
         [&] {
             // The gap is only 0.004, so a margin of that size added around a shape would show up
             // as a false hit.
             return NamesOf(physics.OverlapCircleAll({1.005f, 5}, 0.001f));
         },
         {}},
        {"ray past the circle",
         [&] {
             // The ray runs 0.05 above the top of the circle. The next one, at 0.95, cuts through
             // it.
             return NameOf(physics.Raycast({-3, 1.05f}, {1, 0}, 5));
         },
         {}},
        {"ray through the circle",
         [&] {
             return NameOf(physics.Raycast({-3, 0.95f}, {1, 0}, 5));
         },
         {"circle"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.query(), c.expected) << c.name;
}

// Clear cases are decided without Box2D's distance test, cases near the edge by it: both agree with
// the shapes' geometry.
TEST_F(PhysicsFixture, QueriesDecideNearTheEdgeAsFarFromIt)
{
    Circle("circle", {0, 0}, 1);
    Box("square", {0, 5}, {2, 2});      // x from -1 to 1
    Box("diamond", {5, 0}, {2, 2}, 45); // tip at x = 6.414
    // Touching counts as found: a box of width 1 at x = 1.5 has its side exactly on the square's
    // at x = 1, while a shift of 0.0005 is a miss. At a corner the distance is diagonal: (1.05,
    // 6.05) is 0.07 from (1, 6) and within the radius of 0.1, (1.08, 6.08) is 0.11 away and not.
    const struct Case
    {
        const char* name;
        Vec2 at;
        Vec2 box; // a box query of this size, or a circle query of radius box.x when box.y is 0
        bool found;
    } cases[] = {
        {"box touching the square's side", {1.5f, 5}, {1, 1}, true},
        {"box a hair clear of the square", {1.5005f, 5}, {1, 1}, false},
        {"box clear of the square", {1.502f, 5}, {1, 1}, false},
        {"box a little into the square", {1.498f, 5}, {1, 1}, true},
        {"box deep in the square", {0, 5}, {0.5f, 0.5f}, true},
        {"circle touching the circle", {1.5f, 0}, {0.5f, 0}, true},
        {"circle a hair clear of the circle", {1.5005f, 0}, {0.5f, 0}, false},
        {"circle clear of the circle", {1.6f, 0}, {0.5f, 0}, false},
        {"circle a hair into the square", {0, 6.0995f}, {0.1f, 0}, true},
        {"circle a hair clear of the square", {0, 6.1005f}, {0.1f, 0}, false},
        {"circle over the square's corner", {1.05f, 6.05f}, {0.1f, 0}, true},
        {"circle clear of the square's corner", {1.08f, 6.08f}, {0.1f, 0}, false},
        {"circle clear of the diamond's tip", {6.5f, 0}, {0.05f, 0}, false},
        {"circle at the diamond's tip", {6.44f, 0}, {0.05f, 0}, true},
        {"circle outside the diamond's edge, inside its bounds", {5.8f, 0.8f}, {0.01f, 0}, false},
    };
    for (const Case& c : cases)
    {
        // Only whether anything was hit is compared. That is enough because the three shapes stand
        // too far apart for one of these queries to reach two.
        const std::vector<Collider*> hits =
            c.box.y == 0 ? physics.OverlapCircleAll(c.at, c.box.x) : physics.OverlapBoxAll(c.at, c.box, 0);
        EXPECT_EQ(!hits.empty(), c.found) << c.name;
    }
}

TEST_F(PhysicsFixture, QueriesKeepToTheLayerMask)
{
    const int enemy = Physics::NameToLayer("Enemy");
    // The layer is set after the collider was added, so a layer remembered at that moment would be
    // the wrong one.
    Circle("unit", {0, 0})->layer = Physics::NameToLayer("Character");
    Circle("enemy", {0, 0})->layer = enemy;
    Circle("default", {0, 0});
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({0, 0}, 1, Physics::GetMask({"Enemy"}))), (Names{"enemy"}));
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({0, 0}, 1, Physics::GetMask({"Enemy", "Character"}))),
              (Names{"unit", "enemy"}));
    EXPECT_EQ(NamesOf(physics.OverlapBoxAll({0, 0}, {1, 1}, 0, Physics::GetMask({"Default"}))),
              (Names{"default"}));
    // All three circles cover this point and "unit" is the oldest; only the mask makes the enemy
    // the answer.
    EXPECT_EQ(NameOf(physics.OverlapPoint({0, 0}, Physics::GetMask({"Enemy"}))), (Names{"enemy"}));
    EXPECT_EQ(NameOf(physics.Raycast({-5, 0}, {1, 0}, 10, Physics::GetMask({"Enemy"}))), (Names{"enemy"}));
    EXPECT_TRUE(physics.OverlapCircleAll({0, 0}, 1, Physics::GetMask({"Weapon"})).empty());
    world.Find("unit")->layer = enemy;
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({0, 0}, 1, Physics::GetMask({"Enemy"}))),
              (Names{"unit", "enemy"}))
        << "the layer is read when asked";
}

// Only layers the table lets meet make contacts: an excluded pair raises none, and a contact ends
// with its exit when the table or an object's layer comes to exclude it.
TEST_F(PhysicsFixture, LayersTheTableExcludesRaiseNoContact)
{
    const int enemy = Physics::NameToLayer("Enemy"), weapon = Physics::NameToLayer("Weapon");
    // Setting the mask of one layer also changes the others' view of it: weapons now meet enemies,
    // and the default layer no longer does, without a call for either.
    physics.SetLayerCollisionMask(enemy, Physics::GetMask({"Weapon", "Castle"}));
    EXPECT_FALSE(physics.LayersCollide(enemy, enemy));
    EXPECT_TRUE(physics.LayersCollide(weapon, enemy));
    EXPECT_FALSE(physics.LayersCollide(0, enemy)) << "both ways round";
    EXPECT_TRUE(physics.LayersCollide(0, weapon));
    Probe* a = Circle("a", {0, 0});
    Probe* b = Circle("b", {0.6f, 0});
    // The two circles touch from here to the end of the test. Each enter and exit below comes from
    // a change of layer or table alone.
    a->layer = b->layer = enemy;
    EXPECT_TRUE(Step().empty()) << "two enemies";
    b->layer = weapon;
    EXPECT_EQ(Step(), (Names{"a+b", "b+a"})) << "an enemy and a weapon";
    // Clearing the weapon's mask also takes the weapon out of the enemy's mask set above.
    physics.SetLayerCollisionMask(weapon, 0);
    EXPECT_FALSE(physics.LayersCollide(enemy, weapon));
    EXPECT_EQ(Step(), (Names{"a-b", "b-a"})) << "the table changed";
    physics.SetLayerCollisionMask(weapon, Physics::GetMask({"Enemy"}));
    EXPECT_EQ(Step(), (Names{"a+b", "b+a"}));
    b->layer = enemy;
    EXPECT_EQ(Step(), (Names{"a-b", "b-a"})) << "moved to an excluded layer";
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({0, 0}, 1)), (Names{"a", "b"})) << "queries see every layer";
}

// A pooled object shown again and moved by a handler is where the next query looks, before any step.
TEST_F(PhysicsFixture, AShownMovedColliderIsFoundByTheNextQueryOfTheFrame)
{
    Probe* o = Circle("o", {0, 0}, 0.2f);
    o->SetActive(false);
    physics.Step(kFrame);
    // Filled with two stale entries to show that the query empties the caller's list even when it
    // finds nothing.
    std::vector<Collider*> hits{o->collider(), o->collider()};
    physics.OverlapCircleAll({0, 0}, 1, hits);
    EXPECT_TRUE(hits.empty()) << "hidden; the list is cleared first";
    o->SetActive(true);
    // No step runs from here on, so the queries themselves have to take up the new place.
    o->localPosition = {4, 0, 0};
    physics.OverlapCircleAll({4, 0}, 0.1f, hits);
    EXPECT_EQ(NamesOf(hits), (Names{"o"}));
    physics.OverlapBoxAll({0, 0}, {1, 1}, 0, hits);
    EXPECT_TRUE(hits.empty()) << "not where it was";
    // A second move after a query has already taken up the first: being up to date once must not
    // hide a later change.
    o->localPosition = {-4, 0, 0};
    EXPECT_EQ(NameOf(physics.OverlapPoint({-4, 0})), (Names{"o"})) << "moved again";
}

// A query brings only its own layers up to date; the others are right for the next query of theirs
// and for the step.
TEST_F(PhysicsFixture, AQueryOfSomeLayersLeavesTheOthersRight)
{
    const uint32_t enemies = Physics::GetMask({"Enemy"});
    Probe* enemy = Circle("enemy", {0, 0});
    Probe* weapon = Circle("weapon", {5, 0});
    enemy->layer = Physics::NameToLayer("Enemy");
    weapon->layer = Physics::NameToLayer("Weapon");
    Step();
    weapon->localPosition = {0.5f, 0, 0};
    // The weapon is now within this circle but not on the mask, so it is not listed. The move
    // still has to be remembered for the next query.
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({0, 0}, 1, enemies)), (Names{"enemy"}));
    // Without a mask all layers are searched, and the weapon must be found at the place the query
    // before had no need to look at.
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({0.5f, 0}, 0.1f)), (Names{"enemy", "weapon"}))
        << "found where it was moved";
    EXPECT_EQ(Step(), (Names{"enemy+weapon", "weapon+enemy"})) << "and met at the step";
    // Layer and place change together. A query of enemies has to notice an object that was on none
    // of its layers when it last looked.
    weapon->layer = enemy->layer;
    weapon->localPosition = {3, 0, 0};
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({3, 0}, 0.1f, enemies)), (Names{"weapon"}))
        << "moved onto a layer of the query";
    weapon->SetActive(false);
    // This query has no reason to look at either object, and it must not lose the fact that the
    // weapon was hidden. The contact from the last step is still open, and its exit is due at the
    // next one.
    physics.OverlapCircleAll({0, 0}, 1, Physics::GetMask({"Castle"}));
    EXPECT_EQ(Step(), (Names{"enemy-weapon", "weapon-enemy"})) << "hidden after a query of other layers";
}

TEST_F(PhysicsFixture, QueriesListShownEnabledCollidersInCreationOrder)
{
    // The circles stand at x = 3, 2, 1, 0, -1 and -2, so creation order runs from right to left.
    for (int i = 0; i < 6; ++i)
        Circle(std::string("c").append(std::to_string(i)), {3.0f - i, 0}, 0.4f);
    world.Find("c1")->SetActive(false);
    world.Find("c4")->collider()->SetEnabled(false);
    // In order of place c0 would now come at the other end; its rank in the result must not
    // change.
    world.Find("c0")->localPosition = {-3, 0, 0}; // moved to the other end
    physics.Step(kFrame);
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({0, 0}, 10)), (Names{"c0", "c2", "c3", "c5"}));
    EXPECT_EQ(NamesOf(physics.OverlapBoxAll({0, 0}, {10, 1}, 0)), (Names{"c0", "c2", "c3", "c5"}));
    Circle("twin", {0.4f, 0}, 0.4f);
    EXPECT_EQ(NameOf(physics.OverlapPoint({0.2f, 0})), (Names{"c3"})) << "the first created of two";
    // The ray comes down at x = 0.2, halfway between c3 at 0 and the twin at 0.4, so it meets both
    // at the same distance and the older one wins.
    EXPECT_EQ(NameOf(physics.Raycast({0.2f, 3}, {0, -1}, 5)), (Names{"c3"}))
        << "the first created of two as near";
}

TEST_F(PhysicsFixture, RaycastFindsTheNearestHit)
{
    // Created in another order than they stand, so that taking the first created instead of the
    // nearest would fail. Each box reaches 0.25 to both sides, which puts the front of "near" at
    // 0.75 and that of "middle" at 1.75.
    Box("far", {3, 0}, {0.5f, 0.5f})->layer = 1;
    Box("near", {1, 0}, {0.5f, 0.5f})->layer = 2;
    Box("middle", {2, 0}, {0.5f, 0.5f})->layer = 1;
    struct Case
    {
        const char* name;
        Vec2 origin, direction;
        float distance;
        uint32_t mask;
        const char* expected; // null: no hit
        float expectedDistance;
    };
    // The direction need not have length 1: with {5, 0} the distance is still in world units. A
    // ray that starts inside a box hits it at distance 0, and one without a direction hits
    // nothing.
    const Case cases[] = {
        {"nearest", {0, 0}, {5, 0}, 10, Physics::kAllLayers, "near", 0.75f},
        {"nearest on the mask", {0, 0}, {1, 0}, 10, 1u << 1, "middle", 1.75f},
        {"too short", {0, 0}, {1, 0}, 0.5f, Physics::kAllLayers, nullptr, 0},
        {"backwards", {4, 0}, {-1, 0}, 10, Physics::kAllLayers, "far", 0.75f},
        {"from inside", {1.1f, 0}, {1, 0}, 10, Physics::kAllLayers, "near", 0},
        {"no direction", {0, 0}, {0, 0}, 10, Physics::kAllLayers, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::optional<RayHit> hit = physics.Raycast(c.origin, c.direction, c.distance, c.mask);
        if (!c.expected)
        {
            EXPECT_FALSE(hit.has_value());
            // The checks below read the hit, which these cases do not have.
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->Owner().name, c.expected);
        EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-4f);
        // The direction has to be normalised here, or the case with {5, 0} would expect a point
        // five times as far.
        Vec2 expectedPoint = c.origin + c.direction.Normalized() * c.expectedDistance;
        EXPECT_NEAR(hit->point.x, expectedPoint.x, 1e-4f);
        EXPECT_NEAR(hit->point.y, expectedPoint.y, 1e-4f);
    }
}

TEST_F(PhysicsFixture, QueriesSeeObjectsMovedByCodeSinceTheStep)
{
    Probe* o = Circle("o", {0, 0});
    physics.Step(kFrame);
    o->localPosition = {3, 0, 0};
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({3, 0}, 0.1f)), (Names{"o"}));
    EXPECT_EQ(NameOf(physics.OverlapPoint({3, 0})), (Names{"o"}));
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);

    auto* parent = world.Create<GameObject>("parent");
    o->SetParent(parent, true);
    // The object keeps its local (3, 0), so its world place becomes (3 * 2, 2) = (6, 2) and its
    // radius 1. It now reaches x = 7; with the old radius it would end at 6.5 and the queries at
    // 6.9 would miss.
    parent->localPosition = {0, 2, 0};
    parent->localScale = {2, 2, 1};
    EXPECT_EQ(NamesOf(physics.OverlapBoxAll({6.9f, 2}, {0.1f, 0.1f}, 0)), (Names{"o"}))
        << "moved, and its radius doubled";
    EXPECT_EQ(NameOf(physics.Raycast({6.9f, 5}, {0, -1}, 10)), (Names{"o"}));
    EXPECT_TRUE(o->collider()->OverlapPoint({6.9f, 2}));
    EXPECT_NEAR(o->collider()->WorldCenter().x, 6, 1e-4f);
    // The local offset of 1 counts double under the parent's scale: the centre moves from 6 to 8
    // and the circle covers x from 7 to 9.
    o->collider()->SetOffset({1, 0});
    EXPECT_EQ(NameOf(physics.OverlapPoint({8.8f, 2})), (Names{"o"})) << "the offset is scaled too";
    EXPECT_NEAR(o->collider()->WorldCenter().x, 8, 1e-4f);
}

TEST_F(PhysicsFixture, ColliderTestsItsOwnShape)
{
    Probe* a = Circle("a", {0, 0});
    Probe* b = Box("b", {0.9f, 0}, {1, 1});
    // The box's left side is at 0.4, inside the circle's radius of 0.5. After the move below it is
    // at 0.6. Neither test needs a step.
    EXPECT_TRUE(a->collider()->Overlaps(*b->collider()));
    b->localPosition = {1.1f, 0, 0};
    EXPECT_FALSE(a->collider()->Overlaps(*b->collider()));
    EXPECT_TRUE(b->collider()->OverlapPoint({1.5f, 0.45f}));
    b->SetActive(false);
    EXPECT_FALSE(b->collider()->OverlapPoint({1.5f, 0.45f})) << "a hidden collider takes part in nothing";
}

TEST_F(PhysicsFixture, VelocityMovesTheObject)
{
    Probe* free = Circle("free", {0, 0});
    auto* parent = world.Create<GameObject>("parent");
    parent->localPosition = {10, 0, 0};
    parent->localScale = {2, 2, 1};
    Probe* child = Circle("child", {10, 5});
    // Keeps the child at (10, 5) in the world, which makes its local position (0, 2.5) under the
    // parent's scale of 2.
    child->SetParent(parent, true);
    free->collider()->SetVelocity({2, 0});
    // Velocities are in world units: in half a second the child falls by 0.5 to 4.5, and the
    // parent's scale shows only in the local value, 4.5 / 2 = 2.25.
    child->collider()->SetVelocity({0, -1});
    for (int i = 0; i < 30; ++i)
        physics.Step(kFrame);
    EXPECT_NEAR(free->Position().x, 1, 1e-3f);
    EXPECT_NEAR(free->Position().y, 0, 1e-6f);
    EXPECT_NEAR(child->Position().y, 4.5f, 1e-3f);
    EXPECT_NEAR(child->localPosition.y, 2.25f, 1e-3f) << "written back through the parent";
    EXPECT_EQ(free->collider()->Velocity(), (Vec2{2, 0}));

    // Setting the place keeps the velocity: the step of half a second goes on from -5 and adds 2 *
    // 0.5.
    free->localPosition = {-5, 0, 0}; // the object's transform is the truth
    physics.Step(0.5f);
    EXPECT_NEAR(free->Position().x, -4, 1e-4f);
    physics.Step(0);
    EXPECT_NEAR(free->Position().x, -4, 1e-4f) << "a step without time moves nothing";
}

// A body on a layer that meets nobody sits out the step while at rest; it is still found, still
// moves when given a speed or a push, keeps its drag and mass, and meets others once its layer does.
TEST_F(PhysicsFixture, ABodyWhoseLayerMeetsNobodyStillMovesAndMeets)
{
    const int quiet = Physics::NameToLayer("Cover"), enemy = Physics::NameToLayer("Enemy");
    // With an empty mask the layer meets nobody, which is what lets the body sit out a step.
    physics.SetLayerCollisionMask(quiet, 0);
    Probe* still = Circle("still", {0, 0});
    Probe* other = Circle("other", {5, 0});
    still->layer = quiet;
    other->layer = enemy;
    // Mass and drag are set before the body first sits out a step and are checked long after, by
    // the impulse and by the unchanged velocity.
    still->collider()->SetMass(2);
    still->collider()->SetDrag(0);
    Step();
    EXPECT_EQ(NamesOf(physics.OverlapCircleAll({0, 0}, 0.1f)), (Names{"still"}));
    still->collider()->SetVelocity({2, 0});
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_NEAR(still->Position().x, 1, 1e-3f);
    EXPECT_EQ(still->collider()->Velocity(), (Vec2{2, 0}));
    still->collider()->SetVelocity({0, 0});
    // A step at rest, so that the impulse below reaches a body that is sitting out again.
    Step();
    still->collider()->AddImpulse({0, 2});
    EXPECT_EQ(still->collider()->Velocity(), (Vec2{0, 1})) << "the impulse over its mass of 2";
    still->collider()->SetVelocity({0, 0});
    // Only 0.4 from the other circle, so a touch that goes unreported here is due to the layers
    // alone.
    still->localPosition = {4.6f, 0, 0};
    EXPECT_TRUE(Step().empty()) << "its layer meets nobody";
    // Nothing moves between the two steps. The change of the table by itself has to bring the body
    // back and raise the contact.
    physics.SetLayerCollisionMask(quiet, Physics::GetMask({"Enemy"}));
    EXPECT_EQ(Step(), (Names{"still+other", "other+still"})) << "its layer meets enemies again";
}

TEST_F(PhysicsFixture, DragSlowsTheObject)
{
    Probe* plain = Circle("plain", {0, 0});
    Probe* dragged = Circle("dragged", {0, 3});
    plain->collider()->SetVelocity({2, 0});
    dragged->collider()->SetVelocity({2, 0});
    dragged->collider()->SetDrag(3);
    float lastSpeed = 2;
    for (int i = 0; i < 30; ++i)
    {
        physics.Step(kFrame);
        float speed = dragged->collider()->Velocity().x;
        // Drag lowers the speed in each step but never stops or reverses the object.
        EXPECT_LT(speed, lastSpeed);
        EXPECT_GT(speed, 0);
        lastSpeed = speed;
    }
    // A drag of 3 over half a second leaves about e^-1.5 = 0.22 of the speed. The bound of 0.3
    // leaves room for the damping being applied step by step.
    EXPECT_LT(lastSpeed, 2 * 0.3f);
    EXPECT_FLOAT_EQ(plain->collider()->Velocity().x, 2);
    // At that rate the dragged object covers a little over half of the other's distance, well
    // under the 0.7 allowed.
    EXPECT_LT(dragged->Position().x, plain->Position().x * 0.7f);
}

TEST_F(PhysicsFixture, ImpulseChangesVelocityByItOverMass)
{
    struct Case
    {
        float mass;
        Vec2 before, impulse, after;
    };
    for (Case c : {Case{1, {0, 0}, {3, 0}, {3, 0}}, Case{2, {0, 0}, {3, 0}, {1.5f, 0}},
                   Case{1, {1, 1}, {0, -1}, {1, 0}}, Case{0.5f, {0, 0}, {0, 1}, {0, 2}}})
    {
        // The boxes have an area of 9, so a mass derived from the size instead of the one set
        // below would give other results. They all lie on one spot, which does no harm because no
        // step runs.
        Collider& collider = physics.AddBox(*world.Create<GameObject>(), {.size = {3, 3}});
        collider.SetMass(c.mass);
        collider.SetVelocity(c.before);
        // Takes effect at once, added to the present velocity: (1, 1) with an impulse of (0, -1)
        // at mass 1 gives (1, 0), and a mass of 0.5 doubles the change.
        collider.AddImpulse(c.impulse);
        EXPECT_NEAR(collider.Velocity().x, c.after.x, 1e-5f) << c.mass;
        EXPECT_NEAR(collider.Velocity().y, c.after.y, 1e-5f) << c.mass;
    }
}

TEST_F(PhysicsFixture, ContactsAreReportedInAStepWithoutTime)
{
    Probe* a = Circle("a", {0, 0});
    Circle("b", {3, 0});
    a->collider()->SetVelocity({5, 0});
    // The move by code makes the circles overlap, 0.2 apart. The velocity of 5 has no part in it,
    // as a step of zero time does not move the object.
    a->localPosition = {2.8f, 0, 0};
    EXPECT_EQ(Step(0), (Names{"a+b", "b+a"}));
    EXPECT_NEAR(a->Position().x, 2.8f, 1e-6f);
}

TEST(PhysicsLayers, NamesAndMasks)
{
    EXPECT_EQ(Physics::NameToLayer("Default"), 0);
    const char* names[] = {"Character", "Cover", "Enemy", "Weapon", "Castle", "UI"};
    // Starts with the bit of layer 0, which "Default" holds.
    uint32_t seen = 1;
    for (const char* name : names)
    {
        int layer = Physics::NameToLayer(name);
        // Stops the test for an unknown name, as the shift below is undefined for a layer of -1.
        ASSERT_GT(layer, 0) << name;
        EXPECT_EQ(Physics::LayerToName(layer), name);
        EXPECT_EQ(seen & (1u << layer), 0u) << name << " shares a layer";
        seen |= 1u << layer;
    }
    EXPECT_EQ(Physics::NameToLayer("Nope"), -1);
    EXPECT_EQ(Physics::NameToLayer(""), -1);
    EXPECT_EQ(Physics::GetMask({"Enemy", "Weapon"}),
              (1u << Physics::NameToLayer("Enemy")) | (1u << Physics::NameToLayer("Weapon")));

    // Catches the log lines in a local list. The sink refers to that list, so the former one must
    // be put back before the test can end, and thus before the ASSERT below.
    std::vector<std::string> warnings;
    Log::Sink previous =
        Log::SetSink([&](Log::Level, std::string_view line) { warnings.emplace_back(line); });
    // An unknown name adds no bit to the mask; it costs one warning that quotes the name.
    EXPECT_EQ(Physics::GetMask({"Enemy", "Enemies"}), 1u << Physics::NameToLayer("Enemy"));
    Log::SetSink(previous);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Enemies"), std::string::npos);
}

// The collider stays with its object when the physics goes. It then answers as one that takes part
// in nothing: no velocity, although one was set, and no overlap at its own centre. The world is
// destroyed last, with the collider still in it.
TEST(PhysicsLifetime, CollidersMayOutliveThePhysics)
{
    ObjectWorld world;
    auto physics = std::make_unique<Physics>();
    auto* o = world.Create<GameObject>();
    Collider& c = physics->AddCircle(*o);
    c.SetVelocity({1, 0});
    physics.reset();
    EXPECT_EQ(c.Velocity(), Vec2{});
    EXPECT_FALSE(c.OverlapPoint({0, 0}));
}
} // namespace

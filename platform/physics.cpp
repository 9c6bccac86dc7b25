#include "platform/physics.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/recycling_allocator.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace
{
constexpr std::array<std::string_view, Physics::kLayerCount> kLayerNames{
    "Default", "Character", "Cover", "Enemy", "Weapon", "Castle", "UI"};
// A collider scaled to nothing keeps a tiny but valid shape.
constexpr float kMinExtent = 1e-4f;
// Far past any field; longer rays only lose precision.
constexpr float kMaxRayDistance = 1e4f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 ToB2(Vec2 v)
{
    return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v)
{
    return {v.x, v.y};
}

b2Transform MakeTransform(Vec2 position, float degrees)
{
    return b2Transform(ToB2(position), b2Rot(degrees * kDegToRad));
}

// Without Box2D's skin radius, so overlap tests are exact.
void SetBox(b2PolygonShape& box, Vec2 halfSize, Vec2 center)
{
    box.SetAsBox(std::max(halfSize.x, kMinExtent), std::max(halfSize.y, kMinExtent), ToB2(center), 0);
    box.m_radius = 0;
}

Collider* ColliderOf(b2Fixture* fixture)
{
    return reinterpret_cast<Collider*>(fixture->GetBody()->GetUserData().pointer);
}

bool InMask(const Collider& c, uint32_t mask)
{
    int layer = c.Owner().layer;
    return layer >= 0 && layer < Physics::kLayerCount && (mask & (1u << layer)) != 0;
}

bool ByCreation(const Collider* a, const Collider* b)
{
    return a->Owner().Id() < b->Owner().Id();
}

// A contact involving a trigger; `a` belongs to the object created first.
struct ContactPair
{
    uint64_t idA = 0, idB = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;

    bool Involves(const Collider* c) const { return a == c || b == c; }
    bool operator==(const ContactPair&) const = default;
    bool operator<(const ContactPair& o) const
    {
        if (idA != o.idA)
            return idA < o.idA;
        if (idB != o.idB)
            return idB < o.idB;
        std::less<const Collider*> less;
        return a != o.a ? less(a, o.a) : less(b, o.b);
    }
};

// Room for one entry per collider. The colliders are made with the scene and its pools, so the lists
// sized by them grow while it loads and no longer in the battle.
template <class T> void RoomForEach(std::vector<T>& list, std::size_t colliders)
{
    if (list.capacity() < colliders)
        list.reserve(std::max(colliders, 2 * list.capacity()));
}

// Contacts begin and end every frame: their tree nodes are recycled.
using ContactSet = std::set<ContactPair, std::less<ContactPair>, RecyclingAllocator<ContactPair>>;

ContactPair MakePair(Collider* x, Collider* y)
{
    uint64_t ix = x->Owner().Id(), iy = y->Owner().Id();
    if (iy < ix || (iy == ix && std::less<const Collider*>()(y, x)))
    {
        std::swap(x, y);
        std::swap(ix, iy);
    }
    return {ix, iy, x, y};
}

void ApplyMass(b2Body& body, float mass)
{
    b2MassData data;
    data.mass = mass;
    data.center.SetZero(); // at the object, so the body's position is the object's
    data.I = 0;
    body.SetMassData(&data);
}

// A body kept static at rest is dynamic again before it is given a speed.
void Wake(b2Body* body, float mass)
{
    if (body->GetType() == b2_dynamicBody)
        return;
    body->SetType(b2_dynamicBody);
    ApplyMass(*body, mass);
}

// A shape as the exact overlap test sees it: the bounds of its core (a circle's centre, a box's
// corners) and the radius around the core.
struct Core
{
    b2Vec2 lower, upper;
    float radius = 0;
    bool exact = true; // the core is its bounds: a point, or a box that is not turned
};

Core CoreOf(const b2Shape& shape, const b2Transform& xf)
{
    Core core;
    core.radius = shape.m_radius;
    if (shape.GetType() == b2Shape::e_circle)
    {
        core.lower = core.upper = b2Mul(xf, static_cast<const b2CircleShape&>(shape).m_p);
        return core;
    }
    const auto& polygon = static_cast<const b2PolygonShape&>(shape);
    core.lower = core.upper = b2Mul(xf, polygon.m_vertices[0]);
    for (int i = 1; i < polygon.m_count; ++i)
    {
        const b2Vec2 v = b2Mul(xf, polygon.m_vertices[i]);
        core.lower = b2Min(core.lower, v);
        core.upper = b2Max(core.upper, v);
    }
    // Every polygon here is a box made by SetBox, axis-aligned in its body.
    core.exact = polygon.m_count == 4 && xf.q.s == 0 && xf.q.c == 1;
    return core;
}

// Far enough from the edge that the float error of Box2D's distance test cannot decide otherwise.
constexpr float kClearMargin = 1e-3f;

// The answer of b2TestOverlap where it is plain without it: cores clearly apart, or unturned cores
// clearly within reach of each other. Empty near the edge, where only the exact test decides.
std::optional<bool> ClearOverlap(const b2Shape& a, const b2Transform& xfA, const b2Shape& b,
                                 const b2Transform& xfB)
{
    const Core ca = CoreOf(a, xfA), cb = CoreOf(b, xfB);
    const float reach = ca.radius + cb.radius;
    const float gapX = std::max(ca.lower.x - cb.upper.x, cb.lower.x - ca.upper.x);
    const float gapY = std::max(ca.lower.y - cb.upper.y, cb.lower.y - ca.upper.y);
    // The bounds' distance: never more than the cores' own, equal to it for exact cores; negative
    // (how deep) where they overlap.
    const float distance =
        gapX > 0 || gapY > 0 ? std::hypot(std::max(gapX, 0.0f), std::max(gapY, 0.0f)) : std::max(gapX, gapY);
    if (distance > reach + kClearMargin)
        return false;
    if (ca.exact && cb.exact && distance < reach - kClearMargin)
        return true;
    return std::nullopt;
}

// Broad-phase candidates that take part and are on the mask; only their fat boxes overlap so far.
// Fills a list the world keeps between queries, so a busy fight does not reach the heap for each.
struct Candidates : b2QueryCallback
{
    Candidates(uint32_t mask_, std::vector<b2Fixture*>& found_) : mask(mask_), found(found_)
    {
        found.clear();
    }
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider* c = ColliderOf(fixture);
        if (InMask(*c, mask) && c->IsActive())
            found.push_back(fixture);
        return true;
    }
    uint32_t mask;
    std::vector<b2Fixture*>& found;
};

struct NearestRayHit : b2RayCastCallback
{
    explicit NearestRayHit(uint32_t mask_) : mask(mask_) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& at, const b2Vec2& /*normal*/, float f) override
    {
        Collider* c = ColliderOf(fixture);
        if (!InMask(*c, mask) || !c->IsActive())
            return -1; // passes through
        if (!collider || f < fraction || (f == fraction && ByCreation(c, collider)))
        {
            collider = c;
            point = FromB2(at);
            fraction = f;
        }
        return f; // nothing farther can be nearest; equal fractions still come
    }
    uint32_t mask;
    Collider* collider = nullptr;
    Vec2 point;
    float fraction = 1;
};
} // namespace

struct Collider::Native
{
    b2Body* body = nullptr; // null once the physics is gone
    b2Fixture* fixture = nullptr;
    bool shapeDirty = true;
    uint64_t order = 0; // when it was added, among the colliders of its physics
    bool listedShown = false;
    bool listedChanged = false;
    int layer = 0; // the owner's layer the contacts were filtered by
    // What the body was last given, to tell moves by code from moves by velocity.
    Vec2 position; // the owner's world position
    float rotation = 0;
    Vec2 scale;
    Vec2 bodyPosition; // where the body was left
};

struct Physics::World : b2ContactListener, b2ContactFilter
{
    World()
    {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        // Every body is dynamic and none is a bullet, so Box2D finds no time of impact to solve:
        // the pass would only walk every contact.
        world.SetContinuousPhysics(false);
        touches.fill(kAllLayers);
    }

    void BeginContact(b2Contact* contact) override { Record(contact, true); }
    void EndContact(b2Contact* contact) override { Record(contact, false); }
    void Record(b2Contact* contact, bool isTouching);
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    bool LayersCollide(int a, int b) const;

    void MarkChanged(Collider& c);
    void Sync(const Collider& c);
    void Settle(const Collider& c) const;
    // The shown colliders on the mask's layers; every one at a step.
    void SyncAll(uint32_t mask = kAllLayers);
    void Rebuild(const Collider& c, Vec2 scale);
    bool FollowBodies();
    void Deliver();
    void Purge(const Collider& c);
    void Remove(const Collider& c);
    void Overlapping(const b2Shape& shape, const b2Transform& xf, uint32_t mask,
                     std::vector<Collider*>& hits);
    void Containing(Vec2 point, uint32_t mask, std::vector<Collider*>& hits);

    b2World world{b2Vec2(0, 0)};
    std::array<uint32_t, kLayerCount> touches; // by layer, the layers it meets
    std::vector<Collider*> colliders;          // in the order they were added
    uint64_t added = 0;
    // Shown at the last sync, in the order they were added: only these can have moved.
    std::vector<Collider*> shown;
    std::vector<Collider*> changed;      // shown or hidden since the last sync
    std::vector<b2Fixture*> candidates;  // a query's broad-phase finds, reused
    std::vector<Collider*> pointHits;    // the point queries' finds, reused
    bool refiltered = false;             // pairs to look for again since the last step
    ContactSet touching;                 // what Box2D says now
    ContactSet entered;                  // what the objects were told
    std::vector<ContactPair> pending;    // changed since the last delivery
    std::vector<ContactPair> delivering; // the delivery under way; purged entries are emptied
    const Collider* dying = nullptr;
};

void Physics::World::Record(b2Contact* contact, bool isTouching)
{
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // Two solid colliders push each other apart but tell nobody.
    if (!fa->IsSensor() && !fb->IsSensor())
        return;
    Collider* a = ColliderOf(fa);
    Collider* b = ColliderOf(fb);
    if (a == dying || b == dying)
        return; // its owner may be half destroyed; its contacts are purged next
    ContactPair pair = MakePair(a, b);
    if (isTouching)
        touching.insert(pair);
    else
        touching.erase(pair);
    pending.push_back(pair);
}

bool Physics::World::LayersCollide(int a, int b) const
{
    // An object on no layer of the table meets everything.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
        return true;
    return (touches[a] & (1u << b)) != 0;
}

bool Physics::World::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    return LayersCollide(ColliderOf(a)->_native->layer, ColliderOf(b)->_native->layer);
}

void Physics::World::MarkChanged(Collider& c)
{
    Collider::Native& n = *c._native;
    if (n.body && !n.listedChanged)
    {
        n.listedChanged = true;
        changed.push_back(&c);
    }
}

void Physics::World::Sync(const Collider& c)
{
    Collider::Native& n = *c._native;
    if (!n.body)
        return;
    bool active = c.IsActive();
    if (!active)
    {
        // A hidden collider takes no part; its place is brought up to date when it is shown again.
        if (n.body->IsEnabled())
            n.body->SetEnabled(false); // disabling ends its contacts, so the exits come this step
        return;
    }
    const GameObject& owner = *c._owner;
    if (owner.layer != n.layer)
    {
        n.layer = owner.layer;
        if (n.fixture)
        {
            n.fixture->Refilter(); // its contacts are filtered again at the next step
            refiltered = true;
        }
    }
    const GameObject::Pose pose = owner.WorldPose();
    Vec2 scale{pose.scale.x, pose.scale.y};
    if (n.shapeDirty || scale != n.scale)
        Rebuild(c, scale);
    Vec2 position = pose.position.xy();
    float rotation = pose.rotation;
    if (position != n.position || rotation != n.rotation)
    {
        n.body->SetTransform(ToB2(position), rotation * kDegToRad);
        n.position = n.bodyPosition = position;
        n.rotation = rotation;
    }
    Settle(c);
    if (!n.body->IsEnabled())
        n.body->SetEnabled(true);
}

// A body on a layer that meets no other, and at rest, takes no part in the step: it is kept static,
// so Box2D leaves it out of its islands (each of which it times), and queries still find it.
void Physics::World::Settle(const Collider& c) const
{
    b2Body* body = c._native->body;
    const int layer = c._native->layer;
    const bool meetsNobody = layer >= 0 && layer < kLayerCount && touches[layer] == 0;
    if (meetsNobody && body->GetLinearVelocity() == b2Vec2_zero)
        body->SetType(b2_staticBody);
    else
        Wake(body, c._mass);
}

// Hidden colliders stay as they were left; one shown or hidden since is found by the notice of it,
// so the sync costs what is shown, not what the pools hold. The bodies are met in the order they
// were added, as when every collider was visited.
void Physics::World::SyncAll(uint32_t mask)
{
    auto byOrder = [](const Collider* a, const Collider* b) { return a->_native->order < b->_native->order; };
    for (Collider* c : changed)
    {
        Collider::Native& n = *c->_native;
        n.listedChanged = false;
        if (!n.listedShown)
        {
            n.listedShown = true;
            shown.insert(std::upper_bound(shown.begin(), shown.end(), c, byOrder), c);
        }
    }
    changed.clear();
    std::size_t kept = 0;
    for (Collider* c : shown)
    {
        // A query sees only its layers: the rest are brought up to date by the next step, before
        // Box2D looks at them.
        if (mask != kAllLayers && !InMask(*c, mask))
        {
            shown[kept++] = c;
            continue;
        }
        Sync(*c);
        if (c->IsActive())
            shown[kept++] = c;
        else
            c->_native->listedShown = false;
    }
    shown.resize(kept);
}

void Physics::World::Rebuild(const Collider& c, Vec2 scale)
{
    Collider::Native& n = *c._native;
    if (n.fixture)
        n.body->DestroyFixture(n.fixture);
    Vec2 center{c._offset.x * scale.x, c._offset.y * scale.y};
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (c._shape == ColliderShape::Box)
    {
        SetBox(box, {std::abs(c._size.x * scale.x) / 2, std::abs(c._size.y * scale.y) / 2}, center);
        def.shape = &box;
    }
    else
    {
        circle.m_p = ToB2(center);
        circle.m_radius =
            std::max(std::abs(c._radius) * std::max(std::abs(scale.x), std::abs(scale.y)), kMinExtent);
        def.shape = &circle;
    }
    def.isSensor = c._isTrigger;
    def.density = 0; // the mass is the collider's, not the shape's area
    def.friction = 0;
    n.fixture = n.body->CreateFixture(&def);
    n.scale = scale;
    n.shapeDirty = false;
}

// True when a body was carried somewhere.
bool Physics::World::FollowBodies()
{
    bool carried = false;
    for (Collider* c : shown)
    {
        Collider::Native& n = *c->_native;
        if (!n.body->IsEnabled())
            continue;
        Vec2 p = FromB2(n.body->GetPosition());
        if (p == n.bodyPosition)
            continue;
        carried = true;
        GameObject& owner = *c->_owner;
        owner.SetPosition(Vec3(p, owner.Position().z));
        n.bodyPosition = p;
        // What the object reports may differ from p by a rounding under a parent; that is no code move.
        n.position = owner.Position().xy();
    }
    return carried;
}

// Compares what Box2D says with what the objects were told, so a contact that ends and begins
// again within one step (a rebuilt shape) tells nobody.
void Physics::World::Deliver()
{
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    delivering.swap(pending);
    pending.clear();
    for (std::size_t i = 0; i < delivering.size(); ++i)
    {
        const ContactPair pair = delivering[i];
        if (!pair.a)
            continue;
        bool isTouching = touching.contains(pair);
        if (isTouching == entered.contains(pair))
            continue;
        GameObject& a = pair.a->Owner();
        GameObject& b = pair.b->Owner();
        // Each handler may hide, destroy or free things: check again before the next call.
        if (isTouching)
        {
            if (!pair.a->IsActive() || !pair.b->IsActive())
                continue; // hidden by an earlier handler of this step
            entered.insert(pair);
            a.OnTriggerEnter(b);
            if (delivering[i].a && pair.b->IsActive())
                b.OnTriggerEnter(a);
        }
        else
        {
            entered.erase(pair);
            if (!a.IsDestroyed())
                a.OnTriggerExit(b);
            if (delivering[i].a && !b.IsDestroyed())
                b.OnTriggerExit(a);
        }
    }
    delivering.clear();
}

void Physics::World::Purge(const Collider& c)
{
    auto involves = [&c](const ContactPair& p) { return p.Involves(&c); };
    std::erase_if(touching, involves);
    std::erase_if(entered, involves);
    std::erase_if(pending, involves);
    for (ContactPair& p : delivering)
        if (involves(p))
            p = {};
}

void Physics::World::Remove(const Collider& c)
{
    dying = &c;
    world.DestroyBody(c._native->body);
    dying = nullptr;
    Purge(c);
    std::erase(colliders, &c);
    std::erase(shown, &c);
    std::erase(changed, &c);
}

void Physics::World::Overlapping(const b2Shape& shape, const b2Transform& xf, uint32_t mask,
                                 std::vector<Collider*>& hits)
{
    SyncAll(mask);
    b2AABB bounds;
    shape.ComputeAABB(&bounds, xf, 0);
    Candidates found(mask, candidates);
    world.QueryAABB(&found, bounds);
    hits.clear();
    RoomForEach(hits, colliders.size()); // the caller's list, kept between queries
    for (b2Fixture* f : candidates)
    {
        const b2Transform& fxf = f->GetBody()->GetTransform();
        const std::optional<bool> clear = ClearOverlap(shape, xf, *f->GetShape(), fxf);
        if (clear ? *clear : b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, fxf))
            hits.push_back(ColliderOf(f));
    }
    std::sort(hits.begin(), hits.end(), ByCreation);
}

void Physics::World::Containing(Vec2 point, uint32_t mask, std::vector<Collider*>& hits)
{
    SyncAll(mask);
    b2AABB bounds;
    bounds.lowerBound = ToB2(point - Vec2{kMinExtent, kMinExtent});
    bounds.upperBound = ToB2(point + Vec2{kMinExtent, kMinExtent});
    Candidates found(mask, candidates);
    world.QueryAABB(&found, bounds);
    hits.clear();
    for (b2Fixture* f : candidates)
        if (f->TestPoint(ToB2(point)))
            hits.push_back(ColliderOf(f));
    std::sort(hits.begin(), hits.end(), ByCreation);
}

Collider::Collider(Physics& physics, GameObject& owner, ColliderShape shape, bool isTrigger)
    : _physics(&physics), _owner(&owner), _shape(shape), _isTrigger(isTrigger),
      _native(std::make_unique<Native>())
{
}

Collider::~Collider()
{
    if (_physics)
        _physics->_world->Remove(*this);
}

void Collider::SetSize(Vec2 size)
{
    _size = size;
    _native->shapeDirty = true;
}

void Collider::SetRadius(float radius)
{
    _radius = radius;
    _native->shapeDirty = true;
}

void Collider::SetOffset(Vec2 offset)
{
    _offset = offset;
    _native->shapeDirty = true;
}

void Collider::SetEnabled(bool enabled)
{
    _enabled = enabled;
    ShownChanged();
}

void Collider::ShownChanged()
{
    if (_physics)
        _physics->_world->MarkChanged(*this);
}

bool Collider::IsActive() const
{
    return _enabled && _owner->ActiveInHierarchy();
}

Vec2 Collider::Velocity() const
{
    return _native->body ? FromB2(_native->body->GetLinearVelocity()) : Vec2{};
}

void Collider::SetVelocity(Vec2 velocity)
{
    if (!_native->body)
        return;
    Wake(_native->body, _mass);
    _native->body->SetLinearVelocity(ToB2(velocity));
}

void Collider::AddImpulse(Vec2 impulse)
{
    if (!_native->body)
        return;
    Wake(_native->body, _mass);
    _native->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

float Collider::Drag() const
{
    return _native->body ? _native->body->GetLinearDamping() : 0.0f;
}

void Collider::SetDrag(float drag)
{
    if (_native->body)
        _native->body->SetLinearDamping(std::max(drag, 0.0f));
}

void Collider::SetMass(float mass)
{
    _mass = mass > 0 ? mass : 1.0f;
    if (_native->body)
        ApplyMass(*_native->body, _mass);
}

bool Collider::OverlapPoint(Vec2 point) const
{
    if (!_physics || !IsActive())
        return false;
    _physics->_world->Sync(*this);
    return _native->fixture->TestPoint(ToB2(point));
}

bool Collider::Overlaps(const Collider& other) const
{
    if (!_physics || other._physics != _physics || !IsActive() || !other.IsActive())
        return false;
    _physics->_world->Sync(*this);
    _physics->_world->Sync(other);
    return b2TestOverlap(_native->fixture->GetShape(), 0, other._native->fixture->GetShape(), 0,
                         _native->body->GetTransform(), other._native->body->GetTransform());
}

Vec2 Collider::WorldCenter() const
{
    return _owner->LocalToWorld(_offset);
}

int Physics::NameToLayer(std::string_view name)
{
    if (name.empty())
        return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kLayerNames[i] == name)
            return i;
    return -1;
}

std::string_view Physics::LayerToName(int layer)
{
    return layer >= 0 && layer < kLayerCount ? kLayerNames[layer] : std::string_view{};
}

uint32_t Physics::GetMask(std::initializer_list<std::string_view> layerNames)
{
    uint32_t mask = 0;
    for (std::string_view name : layerNames)
    {
        int layer = NameToLayer(name);
        if (layer < 0)
            Log::Warning("Physics: no layer named \"" + std::string(name) + "\"");
        else
            mask |= 1u << layer;
    }
    return mask;
}

void Physics::SetLayerCollisionMask(int layer, uint32_t mask)
{
    if (layer < 0 || layer >= kLayerCount)
    {
        Log::Warning("Physics: no layer " + std::to_string(layer));
        return;
    }
    World& w = *_world;
    const std::array<uint32_t, kLayerCount> before = w.touches;
    w.touches[layer] = mask;
    for (int other = 0; other < kLayerCount; ++other)
        if (mask & (1u << other))
            w.touches[other] |= 1u << layer;
        else
            w.touches[other] &= ~(1u << layer);
    if (w.touches == before)
        return;
    // Contacts already made are looked at again at the next step.
    for (Collider* c : w.colliders)
        if (c->_native->fixture)
            c->_native->fixture->Refilter();
    w.refiltered = true;
}

bool Physics::LayersCollide(int layerA, int layerB) const
{
    return _world->LayersCollide(layerA, layerB);
}

Physics::Physics() : _world(std::make_unique<World>()) {}

Physics::~Physics()
{
    // Colliders that outlive the physics keep their settings and lose their bodies.
    for (Collider* c : _world->colliders)
    {
        c->_physics = nullptr;
        c->_native->body = nullptr;
        c->_native->fixture = nullptr;
    }
}

Collider& Physics::AddBox(GameObject& owner, const BoxColliderSetup& setup)
{
    std::unique_ptr<Collider> c(new Collider(*this, owner, ColliderShape::Box, setup.isTrigger));
    c->_size = setup.size;
    c->_offset = setup.offset;
    return Attach(owner, std::move(c));
}

Collider& Physics::AddCircle(GameObject& owner, const CircleColliderSetup& setup)
{
    std::unique_ptr<Collider> c(new Collider(*this, owner, ColliderShape::Circle, setup.isTrigger));
    c->_radius = setup.radius;
    c->_offset = setup.offset;
    return Attach(owner, std::move(c));
}

Collider& Physics::Attach(GameObject& owner, std::unique_ptr<Collider> collider)
{
    Collider& c = *collider;
    b2BodyDef def;
    def.type = b2_dynamicBody; // contacts need a dynamic body
    def.fixedRotation = true;  // turning is the object's business
    def.allowSleep = false;    // Box2D skips contacts between sleeping bodies
    def.enabled = false;       // Sync turns it on where the object is
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c._native->body = _world->world.CreateBody(&def);
    c._native->order = _world->added++;
    c._native->layer = owner.layer;
    c.SetMass(c._mass);
    World& w = *_world;
    w.colliders.push_back(&c);
    // A query finds, and a sync lists, each collider at most once. The contact changes of a frame
    // have no such bound: one per collider is room enough for a battle's, and past it the lists
    // keep what they grew to.
    for (auto* list : {&w.shown, &w.changed, &w.pointHits})
        RoomForEach(*list, w.colliders.size());
    RoomForEach(w.candidates, w.colliders.size());
    RoomForEach(w.pending, w.colliders.size());
    RoomForEach(w.delivering, w.colliders.size());
    owner.SetCollider(std::move(collider));
    _world->Sync(c);
    _world->MarkChanged(c);
    return c;
}

void Physics::Step(float dt)
{
    World& w = *_world;
    w.SyncAll();
    bool carried = false;
    if (dt > 0)
    {
        // Box2D caps a body's move at 2 units a step (120 units a second at 60 steps).
        w.world.Step(dt, kVelocityIterations, kPositionIterations);
        carried = w.FollowBodies();
    }
    // Box2D's step tests contacts before it moves the bodies, where code left them, and looks for
    // new pairs only after. When it carried some by their velocity, or layers were filtered anew, a
    // pass without time tests them where they are now, so a crossing is reported in the step that
    // makes it. Otherwise the step's own test was that already.
    if (dt <= 0 || carried || w.refiltered)
        w.world.Step(0, kVelocityIterations, kPositionIterations);
    w.refiltered = false;
    w.Deliver();
}

std::vector<Collider*> Physics::OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask)
{
    std::vector<Collider*> hits;
    OverlapCircleAll(center, radius, hits, layerMask);
    return hits;
}

std::vector<Collider*> Physics::OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, uint32_t layerMask)
{
    std::vector<Collider*> hits;
    OverlapBoxAll(center, size, angleDegrees, hits, layerMask);
    return hits;
}

void Physics::OverlapCircleAll(Vec2 center, float radius, std::vector<Collider*>& hits, uint32_t layerMask)
{
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    _world->Overlapping(circle, MakeTransform(center, 0), layerMask, hits);
}

void Physics::OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, std::vector<Collider*>& hits,
                            uint32_t layerMask)
{
    b2PolygonShape box;
    SetBox(box, {std::abs(size.x) / 2, std::abs(size.y) / 2}, {});
    _world->Overlapping(box, MakeTransform(center, angleDegrees), layerMask, hits);
}

Collider* Physics::OverlapPoint(Vec2 point, uint32_t layerMask)
{
    std::vector<Collider*>& hits = _world->pointHits;
    _world->Containing(point, layerMask, hits);
    return hits.empty() ? nullptr : hits.front();
}

std::optional<RayHit> Physics::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask)
{
    Vec2 dir = direction.Normalized();
    if (!(distance > 0) || dir == Vec2{})
        return std::nullopt;
    std::vector<Collider*>& inside = _world->pointHits;
    _world->Containing(origin, layerMask, inside);
    if (!inside.empty())
        return RayHit{inside.front(), origin, 0};
    distance = std::min(distance, kMaxRayDistance);
    NearestRayHit nearest(layerMask);
    _world->world.RayCast(&nearest, ToB2(origin), ToB2(origin + dir * distance));
    if (!nearest.collider)
        return std::nullopt;
    return RayHit{nearest.collider, nearest.point, nearest.fraction * distance};
}

void Physics::Forget(GameObject& obj)
{
    if (Collider* c = obj.collider())
        _world->Purge(*c);
}

void Physics::Clear()
{
    World& w = *_world;
    w.pending.clear();
    for (ContactPair& p : w.delivering)
        p = {};
    w.entered.clear();
}

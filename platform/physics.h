#pragma once
// 2D physics: colliders on scene objects, named layers, trigger contacts delivered after the
// step, velocities and impulses, and overlap and ray queries. One world unit is one metre; there
// is no gravity. The object's transform is the truth: a collider follows its object, and only
// motion by velocity (or a push between solid colliders) moves the object in return.

#include "platform/math.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class GameObject;
class Physics;

struct BoxColliderSetup
{
    Vec2 size{1, 1}; // in the owner's units: its scale scales the box
    Vec2 offset{};   // centre relative to the owner, in its units
    bool isTrigger = true;
};

struct CircleColliderSetup
{
    float radius = 0.5f; // scaled by the larger of the owner's x and y scale
    Vec2 offset{};
    bool isTrigger = true;
};

enum class ColliderShape
{
    Box,
    Circle
};

// A collider on one object, owned by it (GameObject::SetCollider). Hidden objects and disabled
// colliders take part in no contact and no query.
class Collider
{
public:
    ~Collider(); // its contacts end without an exit
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    GameObject& Owner() const { return *_owner; }
    ColliderShape Shape() const { return _shape; }
    bool IsTrigger() const { return _isTrigger; }

    // Shape in the owner's units; changes apply at the next step or query.
    Vec2 Size() const { return _size; } // boxes
    void SetSize(Vec2 size);
    float Radius() const { return _radius; } // circles
    void SetRadius(float radius);
    Vec2 Offset() const { return _offset; }
    void SetOffset(Vec2 offset);

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its owner shown.
    bool IsActive() const;

    // Kept while the owner is hidden.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    // Changes the velocity by impulse / mass at once.
    void AddImpulse(Vec2 impulse);
    float Drag() const;
    void SetDrag(float drag); // linear damping, per second
    float Mass() const { return _mass; }
    void SetMass(float mass); // 1 unless set, whatever the shape's size

    // Against the owner's current transform; false while either side is not active.
    bool OverlapPoint(Vec2 point) const;
    bool Overlaps(const Collider& other) const;
    Vec2 WorldCenter() const; // the shape's centre, offset included

private:
    friend class Physics;
    friend class GameObject;
    struct Native;
    Collider(Physics& physics, GameObject& owner, ColliderShape shape, bool isTrigger);
    // The owner was shown or hidden: the next step or query brings the body up to date.
    void ShownChanged();

    Physics* _physics; // null once the physics is gone
    GameObject* _owner;
    ColliderShape _shape;
    bool _isTrigger;
    bool _enabled = true;
    Vec2 _size{1, 1};
    float _radius = 0.5f;
    Vec2 _offset;
    float _mass = 1;
    std::unique_ptr<Native> _native;
};

struct RayHit
{
    Collider* collider = nullptr;
    Vec2 point;
    float distance = 0;
};

class Physics
{
public:
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    // "Default" (0), "Character", "Cover", "Enemy", "Weapon", "Castle", "UI"; the rest are spare.
    static int NameToLayer(std::string_view name);  // -1 if unknown
    static std::string_view LayerToName(int layer); // empty for a spare layer
    static uint32_t GetMask(std::initializer_list<std::string_view> layerNames);

    // Which layers meet which (both ways round): a pair of layers that does not makes no contact and
    // no push, so overlaps nobody handles cost nothing. Every pair meets until told otherwise.
    // mask: the layers this one meets; each of them meets this one in turn.
    void SetLayerCollisionMask(int layer, uint32_t mask);
    bool LayersCollide(int layerA, int layerB) const;

    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Each replaces the owner's collider, if it had one.
    Collider& AddBox(GameObject& owner, const BoxColliderSetup& setup = {});
    Collider& AddCircle(GameObject& owner, const CircleColliderSetup& setup = {});

    // Frame step 3: follows the objects, simulates dt (nothing moves when dt <= 0), moves the
    // objects their bodies carried, then calls OnTriggerEnter / OnTriggerExit on both objects of
    // every trigger contact that began or ended, ordered by the pair's object creation ids.
    // A contact whose object is hidden or disabled ends at the next step. An object hidden by a
    // handler takes no further enter in that delivery; its exits still come.
    void Step(float dt);

    // Queries see objects as they are now and list hits in object creation order.
    std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask = kAllLayers);
    std::vector<Collider*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees,
                                         uint32_t layerMask = kAllLayers);
    // The same into a list the caller keeps (cleared first), for those that ask every frame.
    void OverlapCircleAll(Vec2 center, float radius, std::vector<Collider*>& hits,
                          uint32_t layerMask = kAllLayers);
    void OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, std::vector<Collider*>& hits,
                       uint32_t layerMask = kAllLayers);
    Collider* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
    // The nearest hit; a ray that starts inside a collider hits it at distance 0.
    std::optional<RayHit> Raycast(Vec2 origin, Vec2 direction, float distance,
                                  uint32_t layerMask = kAllLayers);

    // Just before an object is freed: its contacts are dropped without an exit.
    void Forget(GameObject& obj);
    // Scene load: contacts not yet delivered are dropped, and no exit comes for earlier ones.
    void Clear();

private:
    friend class Collider;
    struct World;
    Collider& Attach(GameObject& owner, std::unique_ptr<Collider> collider);

    std::unique_ptr<World> _world;
};

Physics& Physics2D();

#pragma once
// Scene objects: name, active flag, transform, parent and children, tag, layer, and the
// optional parts (sprite, collider) the other services attach.

#include "platform/math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <vector>

class Sprite;
class Collider;
class Routine;
class RoutineHandle;

class GameObject
{
public:
    explicit GameObject(std::string name = "GameObject");
    virtual ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag;
    int layer = 0;
    // Survives scene loads (with its children).
    bool dontDestroyOnLoad = false;

    // Creation order; per-frame handlers and physics queries follow it.
    uint64_t Id() const { return _id; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _shownChain && !_destroyed; }
    // Hiding stops the routines of this object and of every child that was shown.
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyed; }
    // True when this object or one of its parents is marked to survive scene loads.
    bool SurvivesSceneLoad() const;

    GameObject* Parent() const { return _parent; }
    const std::vector<GameObject*>& Children() const { return _children; }
    // keepWorld: the object stays where it is on screen (its local transform is recomputed).
    void SetParent(GameObject* parent, bool keepWorld = false);
    GameObject* FindChild(std::string_view childName) const; // direct or deeper, first match

    // Local transform (relative to the parent). Rotation in degrees about the view axis.
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Vec3 LossyScale() const;
    float Rotation() const;
    void SetRotation(float worldDegrees);
    // World position of a point given in this object's local frame.
    Vec2 LocalToWorld(Vec2 local) const;
    // Position(), Rotation() and LossyScale() in one walk up the parents, the same to the bit.
    struct Pose
    {
        Vec3 position;
        float rotation = 0;
        Vec3 scale{1, 1, 1};
    };
    Pose WorldPose() const;

    // Optional parts. Created on demand; owned by the object.
    Sprite* sprite() const { return _sprite.get(); }
    Sprite& AddSprite();
    Collider* collider() const { return _collider.get(); }
    void SetCollider(std::unique_ptr<Collider> collider);

    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    // Per-frame handler, called while the object is shown (step 4 of the frame).
    virtual void Update();
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Trigger contacts, delivered after the physics step.
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}

private:
    friend class ObjectWorld;
    friend class RoutineRunner;
    void PropagateActive(bool wasActive);
    // Brings _shownChain up to date here and below, before anyone is told of a change.
    void RefreshShownChain();

    uint64_t _id = 0;
    bool _activeSelf = true;
    bool _shownChain = true; // this object and every parent shown: asked far more often than changed
    bool _hasUpdate = true;  // false once the empty base handler ran: the frame passes it over
    bool _destroyed = false;
    int _routineCount = 0; // routines it owns, so hiding an idle object costs nothing
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::unique_ptr<Sprite> _sprite;
    std::unique_ptr<Collider> _collider;
};

// Owns every object of the running game. Objects keep their address for life.
class ObjectWorld
{
public:
    ObjectWorld() = default;
    ~ObjectWorld();

    template <class T, class... Args> T* Create(Args&&... args)
    {
        auto obj = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = obj.get();
        Adopt(std::move(obj));
        return raw;
    }

    // Hides the object (and its children) at once; frees them at the end of the frame.
    void Destroy(GameObject* obj);
    // First object with that name, shown or not; shownOnly limits the search to shown ones.
    GameObject* Find(std::string_view name, bool shownOnly = true) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // Every live object, in creation order.
    const std::vector<GameObject*>& All() const { return _order; }

    void UpdateAll();           // per-frame handlers, creation order
    void FlushDestroyed();      // deferred frees
    void DestroyForSceneLoad(); // everything not marked to survive
    void Clear();

    // Called just before an object is freed (tweens and physics forget it).
    std::function<void(GameObject*)> onFree;

private:
    void Adopt(std::unique_ptr<GameObject> obj);
    void MarkDestroyed(GameObject* obj);

    uint64_t _nextId = 1;
    std::vector<std::unique_ptr<GameObject>> _owned; // creation order
    std::vector<GameObject*> _order;                 // creation order, mirrors _owned
    std::vector<GameObject*> _updaters;              // creation order, less those found to have no handler
    // The classes found to have no handler: a hidden object of one is passed over as well, as its
    // first call would find, and a new one is not listed at all.
    std::unordered_set<std::type_index> _withoutHandler;
    bool _pendingFree = false;
};

ObjectWorld& Objects();

template <class T, class... Args> T* Instantiate(Args&&... args)
{
    return Objects().Create<T>(std::forward<Args>(args)...);
}
void Destroy(GameObject* obj);
// For a manager whose first object lives for the whole run: that one is kept across scene loads,
// a later one removes itself. Whether self is the one kept.
bool KeepForTheRun(GameObject& self, bool isFirst);

// A fixed set of hidden objects handed out and taken back; nothing is created after filling.
template <class T> class ObjectPool
{
public:
    template <class Factory> void Fill(int count, Factory make)
    {
        for (int i = 0; i < count; ++i)
        {
            T* obj = make(i);
            obj->SetActive(false);
            _items.push_back(obj);
        }
    }
    // The first hidden object, shown; nullptr when every one is in use.
    T* Take()
    {
        for (T* obj : _items)
            if (!obj->ActiveSelf())
            {
                obj->SetActive(true);
                return obj;
            }
        return nullptr;
    }
    void Return(T* obj) { obj->SetActive(false); }
    const std::vector<T*>& Items() const { return _items; }

private:
    std::vector<T*> _items;
};

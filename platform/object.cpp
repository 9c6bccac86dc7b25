/*
 * Holds the object tree and the world that owns it. World transforms are worked out on demand by
 * walking up the parents, while whether an object is shown is cached in _shownChain and refreshed
 * downwards before any handler hears of a change. Objects enter through Adopt, get their handlers
 * called by UpdateAll, and leave in two steps: MarkDestroyed hides a whole subtree at once,
 * FlushDestroyed frees it later. Until then, pointers to a destroyed object stay valid. The
 * world's lists keep creation order throughout.
 */
#include "platform/object.h"

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/routine.h"

#include <algorithm>

GameObject::GameObject(std::string name_) : name(std::move(name_)) {}

GameObject::~GameObject() = default;

// An override must not call this version: UpdateAll would then take the whole class for one
// without a handler and stop calling it.
void GameObject::Update()
{
    // Only an object without a handler of its own comes here; most never have one.
    _hasUpdate = false;
}

void GameObject::RefreshShownChain()
{
    // Reads the parent's cached flag, not the chain above, so a parent must be right before its
    // children are visited.
    const bool shown = _activeSelf && (!_parent || _parent->_shownChain);
    if (shown == _shownChain)
        return; // the children follow from it, so they are right already
    _shownChain = shown;
    for (GameObject* child : _children)
        child->RefreshShownChain();
}

bool GameObject::SurvivesSceneLoad() const
{
    for (const GameObject* o = this; o; o = o->_parent)
        if (o->dontDestroyOnLoad)
            return true;
    return false;
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active)
        return;
    // Read before the flag changes, because PropagateActive finds a change by comparing old and
    // new.
    bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    RefreshShownChain();
    PropagateActive(wasActive);
}

// Tells this object and its children that their shown state may have changed.
void GameObject::PropagateActive(bool wasActive)
{
    bool isActive = ActiveInHierarchy();
    if (wasActive != isActive)
    {
        if (_collider)
            _collider->ShownChanged();
        if (isActive)
            OnEnable();
        else
        {
            StopAllRoutines();
            OnDisable();
        }
    }
    for (GameObject* child : _children)
    {
        // A child that is hidden itself does not change.
        if (child->_activeSelf)
            child->PropagateActive(wasActive);
    }
}

void GameObject::SetParent(GameObject* parent, bool keepWorld)
{
    if (parent == _parent || parent == this)
        return;
    // All four readings depend on the old parent, so they come before the links change.
    Vec3 worldPos = Position();
    float worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    bool wasActive = ActiveInHierarchy();
    if (_parent)
    {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent)
        _parent->_children.push_back(this);
    RefreshShownChain();
    if (keepWorld)
    {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = _parent ? _parent->LossyScale() : Vec3{1, 1, 1};
        // World scale 2 under a parent of scale 4 needs a local 0.5; an axis the parent flattens
        // to 0 cannot be undone and gets 0.
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    PropagateActive(wasActive);
}

// Checks the direct children first, then each child's subtree in turn, so a deep match under the
// first child wins over a shallower one under the second. Hidden objects count too.
GameObject* GameObject::FindChild(std::string_view childName) const
{
    for (GameObject* child : _children)
        if (child->name == childName)
            return child;
    for (GameObject* child : _children)
        if (GameObject* found = child->FindChild(childName))
            return found;
    return nullptr;
}

namespace
{
// A point in o's frame, in o's parent's frame.
Vec2 ToParent(const GameObject& o, Vec2 p)
{
    // Scale, then turn, then move: (1, 0) with scale 2, 90 degrees and position (5, 0) becomes (2,
    // 0), (0, 2), (5, 2).
    p = {p.x * o.localScale.x, p.y * o.localScale.y};
    float r = o.localRotation * kDegToRad;
    // Most objects are not turned: cos and sin of a zero angle (of either sign) without the call.
    float c = 1, s = r;
    if (r != 0)
        c = std::cos(r), s = std::sin(r);
    p = {p.x * c - p.y * s, p.x * s + p.y * c};
    return p + o.localPosition.xy();
}
} // namespace

Vec2 GameObject::LocalToWorld(Vec2 local) const
{
    Vec2 p = local;
    for (const GameObject* o = this; o; o = o->_parent)
        p = ToParent(*o, p);
    return p;
}

// Each value is built up in the same order as in the separate methods, because the physics
// compares a pose with an earlier Position() exactly and a different rounding would look like a
// move.
GameObject::Pose GameObject::WorldPose() const
{
    Pose pose;
    float z = 0;
    Vec2 p = localPosition.xy();
    for (const GameObject* o = this; o; o = o->_parent)
    {
        z += o->localPosition.z;
        pose.rotation += o->localRotation;
        pose.scale = {pose.scale.x * o->localScale.x, pose.scale.y * o->localScale.y,
                      pose.scale.z * o->localScale.z};
        // p starts out in the parent's frame, so the object's own transform is left out.
        if (o != this)
            p = ToParent(*o, p);
    }
    pose.position = _parent ? Vec3(p, z) : localPosition;
    return pose;
}

Vec3 GameObject::Position() const
{
    float z = 0;
    for (const GameObject* o = this; o; o = o->_parent)
        z += o->localPosition.z;
    if (!_parent)
        return localPosition;
    return Vec3(_parent->LocalToWorld(localPosition.xy()), z);
}

void GameObject::SetPosition(Vec3 world)
{
    if (!_parent)
    {
        localPosition = world;
        return;
    }
    // Invert the parent chain: translate, rotate back, unscale.
    Vec3 pp = _parent->Position();
    // For a parent at (5, 0), turned 90 degrees and scaled by 2, world (5, 2) gives d = (0, 2),
    // turned back (2, 0), unscaled (1, 0).
    Vec2 d = world.xy() - pp.xy();
    float r = -_parent->Rotation() * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    d = {d.x * c - d.y * s, d.x * s + d.y * c};
    Vec3 ps = _parent->LossyScale();
    localPosition = {ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0, world.z - pp.z};
}

Vec3 GameObject::LossyScale() const
{
    Vec3 s{1, 1, 1};
    for (const GameObject* o = this; o; o = o->_parent)
        s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
    return s;
}

float GameObject::Rotation() const
{
    float r = 0;
    for (const GameObject* o = this; o; o = o->_parent)
        r += o->localRotation;
    // A plain sum, not wrapped: 270 under 180 gives 450.
    return r;
}

void GameObject::SetRotation(float worldDegrees)
{
    localRotation = worldDegrees - (_parent ? _parent->Rotation() : 0.0f);
}

Sprite& GameObject::AddSprite()
{
    if (!_sprite)
        _sprite = std::make_unique<Sprite>();
    return *_sprite;
}

void GameObject::SetCollider(std::unique_ptr<Collider> collider)
{
    // A collider held before is destroyed here, which takes it out of the physics.
    _collider = std::move(collider);
}

RoutineHandle GameObject::StartRoutine(Routine routine)
{
    return ::StartRoutine(this, std::move(routine));
}

void GameObject::StopAllRoutines()
{
    if (_routineCount > 0)
        Routines().StopAll(this);
}

ObjectWorld::~ObjectWorld()
{
    Clear();
}

void ObjectWorld::Adopt(std::unique_ptr<GameObject> obj)
{
    obj->_id = _nextId++;
    _order.push_back(obj.get());
    const GameObject& added = *obj;
    if (!_withoutHandler.contains(typeid(added)))
        _updaters.push_back(obj.get());
    _owned.push_back(std::move(obj));
}

void ObjectWorld::MarkDestroyed(GameObject* obj)
{
    if (obj->_destroyed)
        return;
    bool wasActive = obj->ActiveInHierarchy();
    // Set before OnDisable runs, so a handler that destroys the object again returns at once.
    obj->_destroyed = true;
    if (wasActive)
    {
        obj->StopAllRoutines();
        obj->OnDisable();
    }
    for (GameObject* child : obj->_children)
        MarkDestroyed(child);
    _pendingFree = true;
}

void ObjectWorld::Destroy(GameObject* obj)
{
    if (obj)
        MarkDestroyed(obj);
}

GameObject* ObjectWorld::Find(std::string_view name, bool shownOnly) const
{
    for (GameObject* o : _order)
        if (o->name == name && !o->_destroyed && (!shownOnly || o->ActiveInHierarchy()))
            return o;
    return nullptr;
}

std::vector<GameObject*> ObjectWorld::FindAllWithTag(std::string_view tag) const
{
    std::vector<GameObject*> found;
    for (GameObject* o : _order)
        if (o->tag == tag && o->ActiveInHierarchy())
            found.push_back(o);
    return found;
}

void ObjectWorld::UpdateAll()
{
    // Objects created by a handler get their first call next frame.
    const std::size_t count = _updaters.size();
    bool passedOver = false, learned = false;
    // Walked by index, because a handler that creates objects can make the vector reallocate.
    // FlushDestroyed must wait until the loop is over, as it shortens the list.
    for (std::size_t i = 0; i < count; ++i)
    {
        GameObject* o = _updaters[i];
        if (o->_hasUpdate && o->ActiveInHierarchy())
        {
            o->Update();
            // The insert stands before the ||, so a class is recorded even when learned is already
            // true.
            if (!o->_hasUpdate)
                learned = _withoutHandler.insert(typeid(*o)).second || learned;
        }
        passedOver = passedOver || !o->_hasUpdate;
    }
    // A newly learned class also drops its hidden objects, whose own flag is still set; otherwise
    // checking the flags is enough.
    if (learned)
        std::erase_if(_updaters, [this](const GameObject* o)
                      { return !o->_hasUpdate || _withoutHandler.contains(typeid(*o)); });
    else if (passedOver)
        std::erase_if(_updaters, [](const GameObject* o) { return !o->_hasUpdate; });
}

void ObjectWorld::FlushDestroyed()
{
    if (!_pendingFree)
        return;
    _pendingFree = false;
    // Detach the doomed from surviving parents first, then free them.
    for (GameObject* o : _order)
        if (o->_destroyed && o->_parent && !o->_parent->_destroyed)
        {
            // Only the top of a doomed subtree gets here; those below go with their parent.
            auto& siblings = o->_parent->_children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
            o->_parent = nullptr;
            o->RefreshShownChain();
        }
    for (GameObject* o : _order)
        if (o->_destroyed && onFree)
            onFree(o);
    std::erase_if(_updaters, [](const GameObject* o) { return o->_destroyed; });
    std::vector<std::unique_ptr<GameObject>> kept, doomed;
    kept.reserve(_owned.size());
    for (auto& o : _owned)
        (o->_destroyed ? doomed : kept).push_back(std::move(o));
    _owned = std::move(kept);
    _order.clear();
    for (auto& o : _owned)
        _order.push_back(o.get());
    // Destructors run last, when the world's lists hold only survivors.
    doomed.clear();
}

void ObjectWorld::DestroyForSceneLoad()
{
    // Only roots are asked, so the mark on a child does not save it when its unmarked root goes.
    for (GameObject* o : _order)
        if (!o->_parent && !o->SurvivesSceneLoad())
            MarkDestroyed(o);
    FlushDestroyed();
}

void ObjectWorld::Clear()
{
    for (GameObject* o : _order)
        if (!o->_parent)
            MarkDestroyed(o);
    FlushDestroyed();
}

void Destroy(GameObject* obj)
{
    Objects().Destroy(obj);
}

bool KeepForTheRun(GameObject& self, bool isFirst)
{
    if (!isFirst)
    {
        // self stays allocated until the next flush, so the caller can still finish after a false
        // return.
        Destroy(&self);
        return false;
    }
    self.dontDestroyOnLoad = true;
    return true;
}

/*
 * Moves each spawned enemy along a path of waypoints and runs the effects that stop, slow or push
 * it. Zone_Move wakes the enemy and picks a path routine; the path routines only work out
 * waypoints and hand them to Walk, which steps the enemy until it dies, the battle ends or a
 * zigzag is finished. Walk starts Effect on its steps, which turns the enemy's status flags into
 * effect routines. Those share the enemy's moveSpeed and its Already maps: an effect marks itself
 * as running before its first wait and ends through FinishEffect, so the repeated starts do not
 * pile up.
 */
#include "enemies/enemy_pattern_manager.h"

#include "core/enforce_manager.h"
#include "enemies/castle_manager.h"
#include "enemies/enemy_art.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/rng.h"
#include "platform/time.h"
#include "units/character_base.h"

#include <algorithm>

namespace
{
// An enemy this close to its target has reached it.
constexpr float kArrived = 0.01f;
// Zone markers: E enemies turn out past the board's edges, F enemies enter from beyond them.
constexpr float kLeftOutside = -1, kRightOutside = 6;
// Five legs of 2 put the last zigzag waypoint 10 below the spawn point.
constexpr float kZigzagLegDrop = 2;
constexpr int kZigzagLegs = 5;
// One swing lasts this long, so a full dip and return takes 1.2 seconds.
constexpr float kBobTime = 0.6f;
// Added to the resting scale: a picture at scale 1 goes to 1.03 wide and 0.96 high.
constexpr Vec3 kBobScale{0.03f, -0.04f, 0};
constexpr float kBobDip = 0.15f;
// Over the enemies' pictures.
constexpr int kIceSortingOrder = 40;

constexpr Color kBindColor{1, 0.5f, 0, 1};
constexpr Color kSlowColor{0, 0.74f, 1, 1};
constexpr Color kStunColor{1, 0.3f, 0, 1};

// Prefers the child's sprite and falls back to the enemy's own, which may be null, so callers test
// the result.
Sprite* EnemySprite(EnemyBase* enemy)
{
    GameObject* child = enemy->FindChild("Sprite");
    return child && child->sprite() ? child->sprite() : enemy->sprite();
}

void SetEnemyColor(EnemyBase* enemy, Color color)
{
    if (Sprite* s = EnemySprite(enemy))
        s->color = color;
}

bool IsBoss(const EnemyBase* enemy)
{
    return enemy->EnemyType == EnemyBase::EnemyTypes::Boss;
}

// Uses find rather than the index operator, so that asking about an enemy adds no entry to its
// map.
template <class AlreadyMap> bool AlreadyRunning(const AlreadyMap& already, EnemyBase* enemy)
{
    auto it = already.find(enemy);
    return it != already.end() && it->second;
}

// The end of a movement effect: normal speed again, whatever other effect still holds.
template <class AlreadyMap, class IsMap>
void FinishEffect(EnemyBase* enemy, AlreadyMap& already, IsMap& is,
                  void (EnemyBase::*status)(bool, CharacterBase*), CharacterBase* unit)
{
    enemy->moveSpeed = enemy->originSpeed;
    // From here on the next walk step may start this effect again if its flag is set once more.
    already[enemy] = false;
    (enemy->*status)(false, unit);
    // The record is looked up by unit and may be absent, or the unit may be null; statusList is
    // then left as it is.
    auto applied = is.find(unit);
    if (unit && applied != is.end())
    {
        // Erases one entry, not all equal ones: if two statuses came from the same family, the
        // list holds it twice and the other status keeps its own.
        auto entry = std::find(enemy->statusList.begin(), enemy->statusList.end(), applied->second);
        if (entry != enemy->statusList.end())
            enemy->statusList.erase(entry);
    }
}

// Never overshoots: a step of 0.5 towards a point 2 away covers a quarter of the way, and a step
// of 3 lands exactly on it. Returning early at distance 0 also keeps the division below valid.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep)
{
    Vec3 delta = to - from;
    float distance = delta.Length();
    if (distance <= maxStep || distance == 0)
        return to;
    return from + delta * (maxStep / distance);
}
} // namespace

EnemyPatternManager::EnemyPatternManager() : GameObject("EnemyPatternManager")
{
    // Gives EndY() a usable value before the first path is laid.
    RefreshEndY();
}

EnemyPatternManager::~EnemyPatternManager() {}

void EnemyPatternManager::RefreshEndY()
{
    // Read whenever a path is laid, so the scene may build the castle after this manager.
    _endY = CastleManager::Instance ? CastleManager::Instance->EndY() : CastleManager::kDefaultEndY;
}

// The caller must have placed the enemy already, since the paths start from its current position.
// SpawnZone has to be set before the walk starts because Diagonal reads it to choose a side. Zone
// None prepares the enemy but starts no walk.
Routine EnemyPatternManager::Zone_Move(EnemyBase* enemyBase, EnemyBase::SpawnZones spawnZone)
{
    enemyBase->SetActive(true);
    enemyBase->Initialize();
    enemyBase->SpawnZone = spawnZone;
    switch (spawnZone)
    {
    case EnemyBase::SpawnZones::A:
        StartRoutine(Rain(enemyBase));
        break;
    case EnemyBase::SpawnZones::B:
    case EnemyBase::SpawnZones::C:
        StartRoutine(Diagonal(enemyBase));
        break;
    case EnemyBase::SpawnZones::D:
        StartRoutine(Zigzag(enemyBase));
        break;
    case EnemyBase::SpawnZones::E:
        StartRoutine(OutSide(enemyBase));
        break;
    case EnemyBase::SpawnZones::F:
        StartRoutine(InSide(enemyBase));
        break;
    default:
        break;
    }
    co_await NextFrame();
}

Routine EnemyPatternManager::Rain(EnemyBase* enemyBase)
{
    RefreshEndY();
    Vec3 start = enemyBase->Position();
    std::vector<Vec3> path{Vec3{start.x, _endY, 0}};
    co_await Walk(enemyBase, std::move(path), false);
}

Routine EnemyPatternManager::Diagonal(EnemyBase* enemyBase)
{
    RefreshEndY();
    // B and C share this routine; the zone decides whether the end column comes from the high or
    // the low side of the board.
    int x = enemyBase->SpawnZone == EnemyBase::SpawnZones::B ? Rng().Range(4, 7) : Rng().Range(-1, 2);
    std::vector<Vec3> path{Vec3{float(x), _endY, 0}};
    co_await Walk(enemyBase, std::move(path), false);
}

// Not a coroutine itself: it draws the side and returns the other overload's routine.
Routine EnemyPatternManager::Zigzag(EnemyBase* enemyBase)
{
    return Zigzag(enemyBase, Rng().Range(0, 2) == 0 ? 1 : -1);
}

// The waypoints alternate around the starting column and depend on the spawn height, not on the
// castle line. From (2, 10) with side 1 they are (3, 8), (1, 6), (3, 4), (1, 2) and (3, 0).
Routine EnemyPatternManager::Zigzag(EnemyBase* enemyBase, int side)
{
    Vec3 start = enemyBase->Position();
    std::vector<Vec3> waypoints;
    for (int leg = 1; leg <= kZigzagLegs; ++leg)
    {
        float x = start.x + (leg % 2 == 1 ? side : -side);
        waypoints.push_back({x, start.y - kZigzagLegDrop * leg, 0});
    }
    co_await Walk(enemyBase, std::move(waypoints), true);
}

Routine EnemyPatternManager::OutSide(EnemyBase* enemyBase)
{
    RefreshEndY();
    Vec3 start = enemyBase->Position();
    // A start at exactly x = 2 still counts as left and goes out to -1.
    float edge = start.x > 2 ? kRightOutside : kLeftOutside;
    std::vector<Vec3> path{Vec3{edge, start.y, 0}, Vec3{edge, _endY, 0}};
    co_await Walk(enemyBase, std::move(path), false);
}

Routine EnemyPatternManager::InSide(EnemyBase* enemyBase)
{
    RefreshEndY();
    Vec3 start = enemyBase->Position();
    // An enemy entering from the left gets a column in the right part of the field and the other
    // way round, so it crosses before turning down.
    int x = start.x <= kLeftOutside ? Rng().Range(3, 6) : Rng().Range(0, 3);
    std::vector<Vec3> path{Vec3{float(x), start.y, 0}, Vec3{float(x), _endY, 0}};
    co_await Walk(enemyBase, std::move(path), false);
}

Routine EnemyPatternManager::Walk(EnemyBase* enemy, std::vector<Vec3> targets, bool endAtLast)
{
    // A pooled enemy is reused: a new walk of it retires the old one, so it never walks twice.
    const uint32_t walkId = ++_walkIds[enemy];
    // Comes after the new walk id is taken; the older walk will see that id and leave this bobbing
    // alone.
    StartBobbing(enemy);
    size_t current = 0;
    while (true)
    {
        if (!battle.IsBattle())
        {
            StopBobbing(enemy);
            co_return;
        }
        // The loop's only suspension point. The enemy can die, be hidden or be spawned again
        // during the wait, so everything about it is checked again afterwards.
        co_await battle.WaitForPanels();
        // A retired walk leaves without StopBobbing, because the picture's bobbing now belongs to
        // the newer walk.
        if (_walkIds[enemy] != walkId)
            co_return;
        // The death clean-up clears isDead at once and hides the enemy for reuse, so a hidden
        // enemy is a dead one too.
        if (enemy->isDead || !enemy->ActiveInHierarchy())
        {
            StopBobbing(enemy);
            co_return;
        }

        int slowCount = EnforceManager::Instance().slowCount;
        // Each count takes 15 percent off the speed: with a count of 2 the factor is 0.7, so
        // moveSpeed 1 and offset 1 give a step of 0.014 in a frame of 0.02 seconds.
        float factor = 1 - 0.15f * float(slowCount);
        if (factor == 0)
            factor = 1;
        float step = enemy->moveSpeed * factor * moveSpeedOffset * Time().deltaTime;

        Vec3 before = enemy->Position();
        Vec3 target = targets[current];
        Vec3 next = MoveTowards(before, target, step);
        next.z = 0;
        enemy->SetPosition(next);

        // Measured from the position before this step, so an enemy that lands on a waypoint turns
        // on the following step.
        bool arrived = Vec3::Distance(before, target) <= kArrived;
        // On the last waypoint of the other paths neither branch applies: the enemy stands on the
        // castle line and the loop goes on, still starting effects, until it is hidden or the
        // battle ends.
        if (arrived && current + 1 < targets.size())
            ++current;
        else if (arrived && endAtLast)
            co_return; // the zigzag's last waypoint: the enemy stays there
        if (endAtLast && arrived)
            continue; // a zigzag turning this step starts no effects
        if (enemy->ActiveInHierarchy())
            StartRoutine(Effect(enemy));
    }
}

void EnemyPatternManager::StartBobbing(EnemyBase* enemy)
{
    GameObject* child = enemy->FindChild("Sprite");
    if (!child)
        return;
    // Restores the resting pose before WalkingEffect records it; otherwise a pose caught in
    // mid-dip would become the new rest and the picture would drift.
    StopBobbing(enemy);
    RoutineHandle handle = StartRoutine(WalkingEffect(child));
    // WalkingEffect creates the entry itself, so the handle can be stored only after the routine
    // has started. StopBobbing needs it to end the loop.
    auto it = _bobbing.find(child);
    if (it != _bobbing.end())
        it->second.routine = handle;
}

// Puts the picture back where it rests, so the next walk of a reused enemy bobs from there.
void EnemyPatternManager::StopBobbing(EnemyBase* enemy)
{
    GameObject* child = enemy->FindChild("Sprite");
    auto it = child ? _bobbing.find(child) : _bobbing.end();
    if (it == _bobbing.end())
        return;
    Bobbing& bob = it->second;
    // The routine is stopped first so it cannot start new tweens, and the tweens are killed before
    // the pose is written so they cannot overwrite it.
    StopRoutine(bob.routine);
    bob.move.Kill();
    bob.scale.Kill();
    child->localPosition = bob.restPosition;
    child->localScale = bob.restScale;
    _bobbing.erase(it);
}

Routine EnemyPatternManager::WalkingEffect(GameObject* child)
{
    Bobbing& bob = _bobbing[child];
    bob.restPosition = child->localPosition;
    bob.restScale = child->localScale;
    // Local copies that swap roles each swing; the entry keeps the true rest for StopBobbing.
    Vec3 position = bob.restPosition, scale = bob.restScale;
    Vec3 positionTarget{position.x, position.y - kBobDip, position.z};
    Vec3 scaleTarget = scale + kBobScale;
    while (true)
    {
        co_await battle.WaitForPanels();
        // Finish the last swing first, so two tweens never pull one value.
        Bobbing& running = _bobbing[child];
        running.move.Complete();
        running.scale.Complete();
        running.move = DoLocalMove(*child, positionTarget, kBobTime).SetEase(Ease::InOutSine);
        running.scale = DoScale(*child, scaleTarget, kBobTime).SetEase(Ease::InOutSine);
        // The next swing heads back: from a rest height of 0 the targets run -0.15, 0, -0.15 and
        // so on.
        std::swap(positionTarget, position);
        std::swap(scaleTarget, scale);
        co_await WaitForSeconds(kBobTime);
    }
}

Routine EnemyPatternManager::Effect(EnemyBase* enemyBase)
{
    // The latest unit supplies power and duration for every effect started in this call, whichever
    // unit set the flag.
    CharacterBase* unit = enemyBase->Character;
    if (enemyBase->isBind)
        StartRoutine(BindEffect(enemyBase, unit));
    if (enemyBase->isSlow)
        StartRoutine(SlowEffect(enemyBase, unit));
    if (enemyBase->isKnockBack)
        StartRoutine(KnockBackEffect(enemyBase, unit));
    if (enemyBase->isFreeze)
        StartRoutine(FreezeEffect(enemyBase, unit));
    // Knock-back is not counted. A slowed enemy may ask for SlowEffect twice here, and AlreadySlow
    // turns the second one away.
    bool anyAilment = enemyBase->isBind || enemyBase->isSlow || enemyBase->isBleed || enemyBase->isBurn ||
                      enemyBase->isPoison || enemyBase->isFreeze || enemyBase->isStun;
    if (EnforceManager::Instance().ogreStatusAilmentSlowEffect && anyAilment)
        StartRoutine(SlowEffect(enemyBase, unit));
    if (enemyBase->isStun)
        StartRoutine(StunEffect(enemyBase, unit));
    co_await NextFrame();
}

Routine EnemyPatternManager::BindEffect(EnemyBase* enemyBase, CharacterBase* characterBase)
{
    // Bosses are turned away before colour or speed is touched.
    if (IsBoss(enemyBase) || AlreadyRunning(enemyBase->AlreadyBind, enemyBase))
        co_return;
    enemyBase->AlreadyBind[enemyBase] = true;
    SetEnemyColor(enemyBase, kBindColor);
    enemyBase->moveSpeed = 0;
    // Without a unit the wait is 0 and the effect goes straight on to its end.
    co_await WaitForSeconds(characterBase ? characterBase->bindTime : 0);
    SetEnemyColor(enemyBase, Color::White());
    FinishEffect(enemyBase, enemyBase->AlreadyBind, enemyBase->IsBind, &EnemyBase::BindStatus, characterBase);
}

Routine EnemyPatternManager::SlowEffect(EnemyBase* enemyBase, CharacterBase* characterBase)
{
    if (AlreadyRunning(enemyBase->AlreadySlow, enemyBase))
        co_return;
    enemyBase->AlreadySlow[enemyBase] = true;
    SetEnemyColor(enemyBase, kSlowColor);
    // Scales the current speed rather than originSpeed, so an enemy held at 0 stays at 0. There is
    // no boss test: bosses are slowed too.
    enemyBase->moveSpeed = (characterBase ? characterBase->slowPower : 1) * enemyBase->moveSpeed;
    co_await WaitForSeconds(characterBase ? characterBase->slowTime : 0);
    SetEnemyColor(enemyBase, Color::White());
    FinishEffect(enemyBase, enemyBase->AlreadySlow, enemyBase->IsSlow, &EnemyBase::SlowStatus, characterBase);
}

Routine EnemyPatternManager::KnockBackEffect(EnemyBase* enemyBase, CharacterBase* characterBase)
{
    if (IsBoss(enemyBase) || AlreadyRunning(enemyBase->AlreadyKnockBack, enemyBase))
        co_return;
    enemyBase->AlreadyKnockBack[enemyBase] = true;
    Collider* body = enemyBase->collider();
    // Positive y points up the board, against the walk towards the castle.
    float force = characterBase ? characterBase->knockBackPower : 0;
    if (body)
        body->AddImpulse({0, force});
    co_await WaitForSeconds(characterBase ? characterBase->knockBackTime : 0);
    // The push then fades out, one frame's game time at a time, against the walk.
    while (force > 0.1f)
    {
        // Force drops by 1 per second, so a power of 1 takes about 0.9 seconds to reach the 0.1
        // limit.
        force -= Time().deltaTime;
        if (body)
            body->SetVelocity({0, force});
        co_await NextFrame();
    }
    // Clears the small velocity left when the loop stops, which would otherwise go on pushing the
    // enemy.
    if (body)
        body->SetVelocity({0, 0});
    FinishEffect(enemyBase, enemyBase->AlreadyKnockBack, enemyBase->IsKnockBack, &EnemyBase::KnockBackStatus,
                 characterBase);
}

Routine EnemyPatternManager::FreezeEffect(EnemyBase* enemyBase, CharacterBase* characterBase)
{
    if (IsBoss(enemyBase) || AlreadyRunning(enemyBase->AlreadyFreeze, enemyBase))
        co_return;
    enemyBase->AlreadyFreeze[enemyBase] = true;
    GameObject* ice = GetFreezeEffectFromPool();
    ice->SetPosition(enemyBase->Position());
    ice->SetActive(true);
    enemyBase->moveSpeed = 0;
    float freezeTime = characterBase ? characterBase->freezeTime : 0;
    float elapsed = 0;
    // A hidden enemy has died (its clean-up clears isDead at once): no ice over an empty place.
    while (elapsed < freezeTime && !enemyBase->isDead && enemyBase->ActiveInHierarchy())
    {
        co_await NextFrame();
        elapsed += Time().deltaTime;
    }
    ice->SetActive(false);
    // The ice goes back hidden, as GetFreezeEffectFromPool promises its callers, whether the time
    // ran out or the enemy died.
    _freezeEffectPool.push_back(ice);
    FinishEffect(enemyBase, enemyBase->AlreadyFreeze, enemyBase->IsFreeze, &EnemyBase::FreezeStatus,
                 characterBase);
}

Routine EnemyPatternManager::StunEffect(EnemyBase* enemyBase, CharacterBase* characterBase)
{
    if (IsBoss(enemyBase) || AlreadyRunning(enemyBase->AlreadyStun, enemyBase))
        co_return;
    enemyBase->AlreadyStun[enemyBase] = true;
    enemyBase->moveSpeed = 0;
    RoutineHandle flicker;
    Sprite* sprite = EnemySprite(enemyBase);
    // The flicker runs on the enemy, not on this manager, so its handle is kept to stop it when
    // the stun ends.
    if (sprite && enemyBase->ActiveInHierarchy())
        flicker = enemyBase->StartRoutine(enemyBase->FlickerEffect(sprite, kStunColor));
    co_await WaitForSeconds(characterBase ? characterBase->stunTime : 0);
    StopRoutine(flicker);
    FinishEffect(enemyBase, enemyBase->AlreadyStun, enemyBase->IsStun, &EnemyBase::StunStatus, characterBase);
}

// A new picture is not listed in the pool here; it joins when FreezeEffect puts it back, so the
// pool holds idle ones only.
GameObject* EnemyPatternManager::GetFreezeEffectFromPool()
{
    if (!_freezeEffectPool.empty())
    {
        GameObject* ice = _freezeEffectPool.back();
        _freezeEffectPool.pop_back();
        return ice;
    }
    auto* ice = Instantiate<GameObject>("FreezeEffect");
    ice->SetParent(this);
    Sprite& sprite = ice->AddSprite();
    sprite.picture = IcePicture();
    sprite.sortingOrder = kIceSortingOrder;
    ice->SetActive(false);
    return ice;
}

#include "fight/family_weapons.h"

#include "core/enforce_manager.h"
#include "enemies/enemy_pool.h"
#include "fight/weapon_art.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"
#include "units/families.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr int kWeaponSortingOrder = 6;
constexpr float kArrivalDistance = 0.1f;
// After a bounce the homing shot looks for its next enemy this near.
constexpr float kBounceSearchRadius = 1;
constexpr int kHighestBoardLevel = 7;

// The rotation that turns an object's up direction towards dir (counter-clockwise degrees).
float UpTowards(Vec2 dir)
{
    return std::atan2(-dir.x, dir.y) / kDegToRad;
}

void Aim(WeaponBase& weapon, Vec2 target)
{
    const Vec2 dir = (target - weapon.Position().xy()).Normalized();
    weapon.SetRotation(UpTowards(dir));
    if (Collider* body = weapon.collider())
        body->SetVelocity(dir * weapon.Speed);
}

bool AnyBelow(const std::vector<GameObject*>& enemies, const CharacterBase& unit)
{
    const float y = unit.Position().y;
    return std::any_of(enemies.begin(), enemies.end(), [y](GameObject* e) { return e->Position().y < y; });
}

EnemyBase* EnemyOf(GameObject& other)
{
    return other.tag == "Enemy" ? dynamic_cast<EnemyBase*>(&other) : nullptr;
}

// What the unit detects now; nothing without a unit (the extra Berserker weapon).
const std::vector<GameObject*>& DetectedBy(CharacterBase* unit)
{
    static const std::vector<GameObject*> none;
    return unit ? unit->DetectEnemies() : none;
}
} // namespace

Routine FixedTargetWeapon::UseWeapon()
{
    const int shot = ++_shot;
    co_await WeaponBase::UseWeapon();
    if (!characterBase)
        co_return;
    const std::vector<GameObject*>& enemies = characterBase->DetectEnemies();
    // Counted whether or not the shot finds a target: a dropped third shot would leave the count
    // past 3, and the power would never act again for this unit.
    ThirdShot(*characterBase);
    // With no enemy in range the shot would fly to an old or made-up point; it is not fired.
    if (enemies.empty())
    {
        StopUseWeapon(this);
        co_return;
    }
    _enemyTransform = enemies.back()->Position();
    while (shot == _shot && isInUse)
    {
        const Vec2 here = Position().xy(), target = _enemyTransform.xy();
        const Vec2 toTarget = target - here;
        const float distance = toTarget.Length();
        if (distance <= kArrivalDistance)
        {
            StopUseWeapon(this);
            co_return;
        }
        SetRotation(UpTowards(toTarget));
        const float step = std::min(Speed * Time().deltaTime, distance);
        SetPosition(Vec3(here + toTarget * (step / distance), Position().z));
        co_await NextFrame();
    }
}

void OctopusWeapon::ThirdShot(CharacterBase& unit)
{
    auto* octopus = dynamic_cast<Families::Octopus*>(&unit);
    Sprite* picture = sprite();
    // The tint is the copy's own: a plain shot of a copy that once flew yellow is plain again.
    Color color = Color::White();
    if (octopus && octopus->atkCount == 3)
    {
        color = ThirdShotColor;
        localScale = {1.5f, 1.5f, 0};
        Damage *= 2;
        octopus->atkCount = 0;
    }
    if (picture)
        picture->color = color;
    spriteColor = color;
}

void OgreWeapon::ThirdShot(CharacterBase& unit)
{
    auto* ogre = dynamic_cast<Families::Ogre*>(&unit);
    if (ogre && ogre->atkCount == 3)
    {
        Damage *= 2;
        ogre->atkCount = 0;
    }
}

void BerserkerWeapon::ThirdShot(CharacterBase& unit)
{
    auto* berserker = dynamic_cast<Families::Berserker*>(&unit);
    if (berserker && berserker->atkCount == 3)
    {
        berserker->atkCount = 0;
        Damage *= 2;
    }
}

Routine GuidedWeapon::UseWeapon()
{
    const int shot = ++_shot;
    co_await WeaponBase::UseWeapon();
    while (shot == _shot && isInUse)
    {
        const std::vector<GameObject*>& enemies = DetectedBy(characterBase);
        if (enemies.empty())
        {
            StopUseWeapon(this);
            co_return;
        }
        Aim(*this, enemies.front()->Position().xy());
        co_await NextFrame();
    }
}

Routine VerticalWeapon::UseWeapon()
{
    const int shot = ++_shot;
    co_await WeaponBase::UseWeapon();
    const float reach = Distance, speed = Speed;
    const std::vector<GameObject*>& enemies = DetectedBy(characterBase);
    if (enemies.empty() || speed <= 0)
    {
        StopUseWeapon(this);
        co_return;
    }
    ChooseDirection();
    if (AnyBelow(enemies, *characterBase))
        TurnBack();
    const Vec2 down{0, -1};
    const bool flyDown = (direction - down).SqrLength() < 1e-10f;
    if (Collider* body = collider())
        body->SetVelocity({0, flyDown ? -Speed : Speed});
    co_await WaitForSeconds(reach / speed);
    // A newer shot of this copy has its own clock.
    if (shot == _shot)
        StopUseWeapon(this);
}

void DeathChillerWeapon::TurnBack()
{
    Speed = -Speed;
    Damage *= EnforceManager::Instance().deathChillerBackAttackBoost ? 1.2f : 1.0f;
    SetRotation(180);
}

void FishmanWeapon::ChooseDirection()
{
    direction = {0, 1};
}

void FishmanWeapon::TurnBack()
{
    SetRotation(180);
    direction = {0, -1};
}

void DarkElfWeapon::TurnBack()
{
    // A two-way or combined shot keeps its own side: its down shot already faces the enemy below
    // and gains the boost, its up shot stays up. Only a plain or double shot turns.
    const bool pairShot = direction.SqrLength() > 1e-10f;
    const bool facesDown = (direction - Vec2(0, -1)).SqrLength() < 1e-10f;
    if (pairShot && !facesDown)
        return;
    Damage *= EnforceManager::Instance().darkElfBackBoost ? 1.3f : 1.0f;
    if (pairShot)
        return;
    Speed = -Speed;
    SetRotation(180);
}

Routine BeholderWeapon::UseWeapon()
{
    // Each shot starts with no bounce made and no enemy hit: a copy that kept its count from
    // earlier shots would bounce no more, and a homing shot that could pick the enemy it had just
    // hit would circle inside it.
    _bounceCount = 0;
    HitEnemy.clear();
    co_await Flight(++_shot);
}

Routine BeholderWeapon::Flight(int shot)
{
    co_await WeaponBase::UseWeapon();
    if (!EnforceManager::Instance().beholderProjectileSpeedIncrease)
    {
        if (!isInUse || shot != _shot)
            co_return;
        const std::vector<GameObject*>& enemies = DetectedBy(characterBase);
        if (enemies.empty())
        {
            StopUseWeapon(this);
            co_return;
        }
        Aim(*this, enemies.front()->Position().xy());
        co_await WaitForSeconds(Speed > 0 ? Distance / Speed : 0);
        if (shot == _shot)
            StopUseWeapon(this);
        co_return;
    }
    while (shot == _shot)
    {
        if (!isInUse)
        {
            StopUseWeapon(this);
            co_return;
        }
        GameObject* target = NearestCandidate();
        if (!target)
        {
            StopUseWeapon(this);
            co_return;
        }
        Aim(*this, target->Position().xy());
        co_await NextFrame();
    }
}

std::vector<Collider*> BeholderWeapon::s_bounceHits;

GameObject* BeholderWeapon::NearestCandidate()
{
    // The first of the nearest, in the order found.
    const Vec2 here = Position().xy();
    GameObject* nearest = nullptr;
    float nearestDistance = 0;
    auto consider = [&](GameObject* enemy)
    {
        const float distance = Vec2::Distance(enemy->Position().xy(), here);
        if (!nearest || distance < nearestDistance)
        {
            nearest = enemy;
            nearestDistance = distance;
        }
    };
    if (_bounceCount == 0)
    {
        for (GameObject* enemy : DetectedBy(characterBase))
            consider(enemy);
        return nearest;
    }
    Physics2D().OverlapCircleAll(here, kBounceSearchRadius, s_bounceHits);
    for (Collider* hit : s_bounceHits)
    {
        EnemyBase* enemy = EnemyOf(hit->Owner());
        if (enemy && std::find(HitEnemy.begin(), HitEnemy.end(), enemy) == HitEnemy.end())
            consider(enemy);
    }
    return nearest;
}

void BeholderWeapon::OnTriggerEnter(GameObject& other)
{
    EnemyBase* enemy = EnemyOf(other);
    // An enemy this shot has hit already is passed through: a bounce goes on to a new one.
    if (HasHit || !enemy || std::find(HitEnemy.begin(), HitEnemy.end(), enemy) != HitEnemy.end())
        return;
    HasHit = true;
    HitEnemy.push_back(enemy);
    AtkEffect(enemy, characterBase);
    const float damage = DamageCalculator(Damage, enemy, characterBase);
    enemy->ReceiveDamage(enemy, damage, characterBase, EnemyBase::KillReasons::ByPlayer);
    const EnforceState& e = EnforceManager::Instance();
    const int allowance = e.beholderProjectileBounceIncrease ? 2 : 1;
    if (e.beholderProjectileBounceDamage && _bounceCount <= allowance && ActiveInHierarchy())
    {
        ++_bounceCount;
        HasHit = false;
        // The flight so far gives up at its next step; the new one runs on the shot itself.
        StartRoutine(Flight(++_shot));
    }
    else
        StopUseWeapon(this);
}

Routine OrcWeapon::UseWeapon()
{
    co_await WeaponBase::UseWeapon();
    if (!characterBase || !pivotPoint)
        co_return;
    Speed = characterBase->swingSpeed;
    // A swing cleared at a wave's end hid this sword inside its pivot; the next swing shows it.
    SetActive(true);
    if (!_pivotTween.IsActive())
    {
        if (EnforceManager::Instance().orcSwordAddition && secondSword)
        {
            secondSword->SetActive(true);
            if (WeaponBase* second = FindWeapon(secondSword))
            {
                second->InitializeWeapon(characterBase, nullptr);
                second->HitEnemy.clear();
            }
        }
        GameObject* pivot = pivotPoint;
        _pivotTween = DoRotate(*pivot, pivot->Rotation() + 360, Speed)
                          .OnComplete(
                              [this, pivot]
                              {
                                  _pivotTween = {};
                                  StopUseWeapon(pivot);
                              });
    }
}

// Each turn hits an enemy once: the blade ends where it started and would touch an enemy there a
// second time. The stop at the turn's end empties the list; the second sword's is emptied as it is
// shown.
void OrcWeapon::OnTriggerEnter(GameObject& other)
{
    EnemyBase* enemy = EnemyOf(other);
    if (!enemy || !characterBase || std::find(HitEnemy.begin(), HitEnemy.end(), enemy) != HitEnemy.end())
        return;
    // A swing may meet every enemy on the field: room for all the pool has made, kept between swings.
    if (EnemyPool::Instance)
        HitEnemy.reserve(EnemyPool::Instance->MadeCount());
    HitEnemy.push_back(enemy);
    AtkEffect(enemy, characterBase);
    const float damage = DamageCalculator(Damage, enemy, characterBase);
    enemy->ReceiveDamage(enemy, damage, characterBase, EnemyBase::KillReasons::ByPlayer);
}

namespace
{
template <class T> T* NewWeapon(UnitGroups family, int boardLevel, Vec2 colliderSize)
{
    T* weapon = Instantiate<T>();
    weapon->layer = Physics::NameToLayer("Weapon");
    Sprite& picture = weapon->AddSprite();
    picture.picture = WeaponPicture(family, boardLevel);
    picture.sortingOrder = kWeaponSortingOrder;
    Physics2D().AddBox(*weapon, {colliderSize, {}, true});
    return weapon;
}

GameObject* NewOrcPivot(int boardLevel)
{
    auto* pivot = Instantiate<GameObject>();
    const Vec2 swordSize = OrcSwordSize(boardLevel);
    OrcWeapon* swords[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        // The first sword is the one the scheduler finds and fires; the second waits for its power.
        swords[i] = NewWeapon<OrcWeapon>(UnitGroups::Orc, boardLevel, swordSize);
        swords[i]->name = i == 0 ? "Sword" : "SecondSword";
        swords[i]->SetParent(pivot);
        swords[i]->pivotPoint = pivot;
        // The blade starts just beside the unit and points away from the pivot.
        swords[i]->localPosition = {0, (i == 0 ? 1.0f : -1.0f) * (0.15f + swordSize.y / 2)};
        swords[i]->localRotation = i == 0 ? 0.0f : 180.0f;
    }
    swords[0]->secondSword = swords[1];
    swords[1]->SetActive(false);
    return pivot;
}
} // namespace

GameObject* MakeFamilyWeapon(UnitGroups family, int boardLevel)
{
    const Vec2 size = WeaponHitSize(family, boardLevel);
    GameObject* root = nullptr;
    switch (family)
    {
    case UnitGroups::Octopus:
        root = NewWeapon<OctopusWeapon>(family, boardLevel, size);
        break;
    case UnitGroups::Ogre:
        root = NewWeapon<OgreWeapon>(family, boardLevel, size);
        break;
    case UnitGroups::DeathChiller:
        root = NewWeapon<DeathChillerWeapon>(family, boardLevel, size);
        break;
    case UnitGroups::Orc:
        root = NewOrcPivot(boardLevel);
        break;
    case UnitGroups::Fishman:
        root = NewWeapon<FishmanWeapon>(family, boardLevel, size);
        break;
    case UnitGroups::Skeleton:
        root = NewWeapon<SkeletonWeapon>(family, boardLevel, size);
        break;
    case UnitGroups::Phoenix:
        root = NewWeapon<PhoenixWeapon>(family, boardLevel, size);
        break;
    case UnitGroups::Beholder:
        root = NewWeapon<BeholderWeapon>(family, boardLevel, size);
        break;
    case UnitGroups::Cobra:
        root = NewWeapon<CobraWeapon>(family, boardLevel, size);
        break;
    case UnitGroups::Berserker:
        root = NewWeapon<BerserkerWeapon>(family, boardLevel, size);
        break;
    case UnitGroups::DarkElf:
        root = NewWeapon<DarkElfWeapon>(family, boardLevel, size);
        break;
    case UnitGroups::None:
        return nullptr;
    }
    root->name = std::string(UnitGroupName(family)) + std::to_string(boardLevel - 1);
    return root;
}

std::vector<WeaponsPool::Weapon> FamilyWeaponTemplates()
{
    std::vector<WeaponsPool::Weapon> weapons;
    for (int group = 0; group < CharacterBase::kFamilyCount; ++group)
    {
        const auto family = UnitGroups(group);
        WeaponsPool::Weapon& weapon = weapons.emplace_back();
        weapon.weaponType = WeaponTypeOf(family);
        for (int level = 2; level <= kHighestBoardLevel; ++level)
            weapon.weaponPrefabs.push_back({std::string(UnitGroupName(family)) + std::to_string(level - 1),
                                            [family, level] { return MakeFamilyWeapon(family, level); }});
    }
    return weapons;
}

WeaponsPool::WeaponTemplate BerserkerWeaponTemplate()
{
    return {"BerserkerWeapon", [] { return MakeFamilyWeapon(UnitGroups::Berserker, 2); }};
}

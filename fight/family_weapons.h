#pragma once
// The eleven family weapons and how each flies: fixed-target shots (Octopus, Ogre, Phoenix,
// Berserker), guided shots (Cobra, Skeleton), vertical shots (DeathChiller, Fishman, DarkElf), the
// bouncing Beholder shot and the Orc's sword swing. The scheduler starts UseWeapon on the weapon itself, so a
// reused copy's old flight can be stopped.

#include "fight/weapon_base.h"
#include "fight/weapons_pool.h"
#include "platform/tween.h"

#include <vector>

// One weapon object: the family's picture for the board level, a trigger on the "Weapon" layer and a
// body the physics moves. Named "{Family}{boardLevel - 1}" as the level's template is; the Orc's is
// the pivot that carries its two swords.
GameObject* MakeFamilyWeapon(UnitGroups family, int boardLevel);
// Every kind's templates for WeaponsPool::weapons, board levels 2 to 7.
std::vector<WeaponsPool::Weapon> FamilyWeaponTemplates();
// The extra weapon shown on a third Berserker attack.
WeaponsPool::WeaponTemplate BerserkerWeaponTemplate();

// Flies straight to where an enemy stood when it left, moved frame by frame.
class FixedTargetWeapon : public WeaponBase
{
public:
    Routine UseWeapon() override;

    Vec3 _enemyTransform;

protected:
    using WeaponBase::WeaponBase;
    // The family's every-third-shot rule, run once per shot after the detection.
    virtual void ThirdShot(CharacterBase& /*unit*/) {}
    // Counts shots, so that a flight outlived by a newer shot of the same copy gives up.
    int _shot = 0;
};

class OctopusWeapon : public FixedTargetWeapon
{
public:
    static constexpr Color ThirdShotColor{1, 0.92156863f, 0.015686275f, 1};
    OctopusWeapon() : FixedTargetWeapon("OctopusWeapon") {}

protected:
    void ThirdShot(CharacterBase& unit) override;
};

class OgreWeapon : public FixedTargetWeapon
{
public:
    OgreWeapon() : FixedTargetWeapon("OgreWeapon") {}

protected:
    void ThirdShot(CharacterBase& unit) override;
};

class PhoenixWeapon : public FixedTargetWeapon
{
public:
    PhoenixWeapon() : FixedTargetWeapon("PhoenixWeapon") {}
};

class BerserkerWeapon : public FixedTargetWeapon
{
public:
    BerserkerWeapon() : FixedTargetWeapon("BerserkerWeapon") {}

protected:
    void ThirdShot(CharacterBase& unit) override;
};

// Steered every frame at the first enemy its unit detects.
class GuidedWeapon : public WeaponBase
{
public:
    Routine UseWeapon() override;

protected:
    using WeaponBase::WeaponBase;
    int _shot = 0;
};

class CobraWeapon : public GuidedWeapon
{
public:
    CobraWeapon() : GuidedWeapon("CobraWeapon") {}
};

class SkeletonWeapon : public GuidedWeapon
{
public:
    SkeletonWeapon() : GuidedWeapon("SkeletonWeapon") {}
};

// Flies straight up or down the unit's column for Distance / Speed seconds of game time.
class VerticalWeapon : public WeaponBase
{
public:
    Routine UseWeapon() override;

protected:
    using WeaponBase::WeaponBase;
    // The Fishman sets its direction before the turn; the others keep theirs.
    virtual void ChooseDirection() {}
    // Turns the shot against an enemy below the unit, once per shot.
    virtual void TurnBack() = 0;
    int _shot = 0;
};

class DeathChillerWeapon : public VerticalWeapon
{
public:
    DeathChillerWeapon() : VerticalWeapon("DeathChillerWeapon") {}

protected:
    void TurnBack() override;
};

class FishmanWeapon : public VerticalWeapon
{
public:
    FishmanWeapon() : VerticalWeapon("FishmanWeapon") {}

protected:
    void ChooseDirection() override;
    void TurnBack() override;
};

class DarkElfWeapon : public VerticalWeapon
{
public:
    DarkElfWeapon() : VerticalWeapon("DarkElfWeapon") {}

protected:
    void TurnBack() override;
};

// Aimed at an enemy; with the Beholder's enhancements it homes in and bounces to further enemies.
class BeholderWeapon : public WeaponBase
{
public:
    BeholderWeapon() : WeaponBase("BeholderWeapon") {}

    // A new shot: its bounces and the enemies it has hit start afresh.
    Routine UseWeapon() override;
    void OnTriggerEnter(GameObject& other) override;

    int _bounceCount = 0;

private:
    // The flight after the first and after every bounce.
    Routine Flight(int shot);
    // The nearest enemy the shot may turn to (the first found of equally near ones), or null.
    GameObject* NearestCandidate();

    // The bounce query's finds, kept to be filled again. One list serves every shot: each search is
    // used up before the next, and a shot made later finds it already grown.
    static std::vector<Collider*> s_bounceHits;

    int _shot = 0;
};

// One sword on the Orc's pivot; the pivot turns once per swing and the sword hits every enemy it
// crosses.
class OrcWeapon : public WeaponBase
{
public:
    OrcWeapon() : WeaponBase("OrcWeapon") {}

    Routine UseWeapon() override;
    void OnTriggerEnter(GameObject& other) override;

    GameObject* pivotPoint = nullptr;
    GameObject* secondSword = nullptr;
    Tween _pivotTween;
};

/*
 * Creates the units of the eleven families and works out their combat statistics. MakeFamilyUnit
 * constructs the object, attaches its parts and runs Initialize, which sets the identity and
 * applies board level 1. LevelUp and CharacterReset later end in the family's SetLevel too, which
 * computes the statistics afresh from the board level, the collection level and the enhancements
 * held by EnforceManager. An enhancement to damage or attack rate therefore shows at the next
 * SetLevel, while one to a detection range shows at the next query. DetectEnemies turns the
 * family's area into a list of active enemies.
 */
#include "units/families.h"

#include "core/enforce_manager.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "units/unit_art.h"
#include "units/unit_treasure.h"

#include <algorithm>
#include <array>
#include <stdexcept>

using namespace Families;

namespace
{
using Properties = CharacterBase::UnitProperties;
using AtkTypes = CharacterBase::UnitAtkTypes;
using Effects = CharacterBase::UnitEffects;

// The part of a family that no level changes. The text is a string literal, so the pointer needs
// no owner.
struct Identity
{
    UnitGrades grade;
    Properties property;
    const char* desc;
};

// By family, Octopus to DarkElf.
const std::array<Identity, CharacterBase::kFamilyCount> kIdentities = {{
    {UnitGrades::B, Properties::Darkness, "The octopus can fire explosive bullets\nafter long training."},
    {UnitGrades::G, Properties::Darkness,
     "The ogre throws rocks to push back enemies. \nSometimes they throw larger boulders."},
    {UnitGrades::P, Properties::Water,
     "Frost Elemental can throw \npowerful ice shards that slow enemies \nand cause blizzards."},
    {UnitGrades::G, Properties::Physics,
     "The orc is an unskilled swordsman, \nbut its strength transcends that of a human."},
    {UnitGrades::G, Properties::Water,
     "The fishman is innately good with water. \nThis allows him to slow and freeze his enemies."},
    {UnitGrades::G, Properties::Poison,
     "Individually, the skeleton is insignificant, \nbut together they are stronger."},
    {UnitGrades::B, Properties::Fire,
     "The phoenix causes burns on enemies \nand can deal particularly strong damage to bosses."},
    {UnitGrades::G, Properties::Fire,
     "The Beholder can set enemies on fire \nwith just a glance through his large eyes."},
    {UnitGrades::B, Properties::Poison,
     "Cobra's venom is very potent \nand leaves a puddle that continues to poison the enemy."},
    {UnitGrades::B, Properties::Physics,
     "Berserker feel threatened when their castle is attacked and exert more power."},
    {UnitGrades::P, Properties::Darkness,
     "The Dark Elf increases damage \nin proportion to the number of status ailments inflicted on enemies."},
}};

const Identity& IdentityOf(UnitGroups family)
{
    // The enum value is the row number, so the table has to keep the order of UnitGroups. The
    // treasure piece has no row and must not be looked up here.
    return kIdentities[static_cast<size_t>(family)];
}

// Being noreturn, it lets GetSprite end in this call without returning a picture.
[[noreturn]] void NoSuchLevel()
{
    throw std::invalid_argument("level");
}

// The board-level factors of damage: F5 holds 2.3 from level 5 on, F6 ends at level 6. The families
// that reach level 7 hold their damage as ready products instead.
float F5(int level)
{
    static constexpr std::array<float, 5> factors = {1, 1, 1.7f, 2.0f, 2.3f};
    if (level < 1)
        NoSuchLevel();
    // The level is capped before 1 is taken off: level 7 gives min(7, 5) - 1 = 4, the factor 2.3.
    // The check above has to come first, because a negative level cast to size_t would become huge
    // and pass for the top level.
    return factors[std::min<size_t>(static_cast<size_t>(level), factors.size()) - 1];
}

template <size_t N> float FromTable(const std::array<float, N>& table, int level)
{
    // A level past the end throws here, whereas F5 holds its last factor. Testing for levels below
    // 1 first keeps negative numbers away from the cast.
    if (level < 1 || static_cast<size_t>(level) > N)
        NoSuchLevel();
    return table[static_cast<size_t>(level) - 1];
}

float F6(int level)
{
    static constexpr std::array<float, 6> factors = {1, 1, 1.7f, 2.0f, 2.3f, 2.6f};
    return FromTable(factors, level);
}

// Damage a bonus in collection level gives from level 2 on (the first level gives none).
float FromSecondLevel(int pieceLevel, float perLevel, float offset)
{
    // The bonus starts with a jump: with 5 per level and an offset of -1, level 1 gives 0, level 2
    // gives 9 and level 3 gives 14.
    return pieceLevel >= 2 ? perLevel * static_cast<float>(pieceLevel) + offset : 0;
}

// The enhanced value comes first and the plain one second; swapping them at a call would reverse
// the enhancement.
float Pick(bool flag, float with, float without)
{
    return flag ? with : without;
}

// The collection levels at which the portrait moves to the next board picture; the first
// portrait is the level-2 picture.
std::vector<int> PortraitSteps(UnitGroups family)
{
    // The number of steps is tied to the picture count given in the family's constructor.
    // Portraits start at picture 2, so four steps end at picture 6, five at 7 and three at 5. A
    // step beyond that would be clamped to the top picture and change nothing.
    switch (family)
    {
    case UnitGroups::Octopus:
    case UnitGroups::Phoenix:
    case UnitGroups::Berserker:
        return {4, 7, 10, 13};
    case UnitGroups::Cobra:
        return {4, 6, 8, 10};
    case UnitGroups::DeathChiller:
    case UnitGroups::DarkElf:
        return {4, 6, 8, 10, 13};
    default:
        return {4, 7, 10};
    }
}

// The starters keep their top picture for any higher level; the others have none to show.
bool KeepsTopPicture(UnitGroups family)
{
    return family == UnitGroups::Ogre || family == UnitGroups::Orc || family == UnitGroups::Fishman ||
           family == UnitGroups::Skeleton;
}

DetectionArea Box(const GameObject& unit, Vec2 size)
{
    return {unit.Position().xy(), size, false};
}

DetectionArea Square(const GameObject& unit, float side)
{
    return Box(unit, {side, side});
}

// Parts every board unit carries: its picture, its touch box and the two overlays.
void AttachUnitParts(CharacterBase& unit)
{
    unit.tag = "Character";
    unit.layer = Physics::NameToLayer("Character");
    unit.AddSprite().sortingOrder = 10;
    Physics2D().AddBox(unit, BoxColliderSetup{});

    // Overlays are children of the unit and start hidden. Their sorting orders put the line at 9,
    // just under the unit's own picture at 10, and the cover at 20, above both.
    auto overlay = [&unit](const char* name, PictureRef picture, int sortingOrder)
    {
        auto* child = Instantiate<GameObject>(name);
        child->SetParent(&unit);
        Sprite& s = child->AddSprite();
        s.picture = std::move(picture);
        s.sortingOrder = sortingOrder;
        child->SetActive(false);
        return child;
    };
    // The returned pointer is not kept for the line, so its name is what identifies it among the
    // unit's children. The cover is stored in the unit.
    overlay("Yellow_Line", HighlightLinePicture(), 9);
    unit.cover = overlay("Cover", CoverPicture(), 20);
    unit.cover->tag = "Cover";
    // A shown cover takes the touch, so the unit under it cannot be picked.
    unit.cover->layer = Physics::NameToLayer("Cover");
    Physics2D().AddBox(*unit.cover, BoxColliderSetup{});
}

} // namespace

CharacterBase* MakeFamilyUnit(UnitGroups group)
{
    CharacterBase* unit = nullptr;
    // There is no default case: a value that matches none leaves the pointer null, and the check
    // after the switch turns that into an exception.
    switch (group)
    {
    case UnitGroups::Octopus:
        unit = Instantiate<Octopus>();
        break;
    case UnitGroups::Ogre:
        unit = Instantiate<Ogre>();
        break;
    case UnitGroups::DeathChiller:
        unit = Instantiate<DeathChiller>();
        break;
    case UnitGroups::Orc:
        unit = Instantiate<Orc>();
        break;
    case UnitGroups::Fishman:
        unit = Instantiate<Fishman>();
        break;
    case UnitGroups::Skeleton:
        unit = Instantiate<Skeleton>();
        break;
    case UnitGroups::Phoenix:
        unit = Instantiate<Phoenix>();
        break;
    case UnitGroups::Beholder:
        unit = Instantiate<Beholder>();
        break;
    case UnitGroups::Cobra:
        unit = Instantiate<Cobra>();
        break;
    case UnitGroups::Berserker:
        unit = Instantiate<Berserker>();
        break;
    case UnitGroups::DarkElf:
        unit = Instantiate<DarkElf>();
        break;
    case UnitGroups::None:
        unit = Instantiate<UnitTreasure>();
        break;
    }
    if (!unit)
        throw std::invalid_argument("unitGroup");
    // The parts go on before Initialize, so the sprite, the touch box and the cover already exist
    // when the unit sets itself up. The treasure piece takes the same path.
    AttachUnitParts(*unit);
    unit->Initialize();
    return unit;
}

FamilyUnit::FamilyUnit(UnitGroups family, int pictureCount)
    : CharacterBase(std::string(UnitGroupName(family)))
{
    // The first Initialize reads the keys of this family and grade.
    unitGroup = family;
    UnitGrade = IdentityOf(family).grade;
    _pictureCount = pictureCount;
}

// Clamping gives a picture for any level: with five pictures, level 0 shows the first and level 9
// the fifth. Callers that must reject a level, as GetSprite does, have to check it beforehand.
PictureRef FamilyUnit::BoardPicture(int level) const
{
    return UnitPicture(unitGroup, IdentityOf(unitGroup).grade, std::clamp(level, 1, _pictureCount));
}

PictureRef FamilyUnit::PortraitPicture(int level) const
{
    return UnitPortrait(unitGroup, IdentityOf(unitGroup).grade, std::clamp(level, 1, _pictureCount));
}

void FamilyUnit::Initialize()
{
    CharacterBase::Initialize();
    const Identity& identity = IdentityOf(unitGroup);
    UnitProperty = identity.property;
    UnitGrade = identity.grade;
    UnitDesc = identity.desc;
    // Last, because the damage is built on the collection level, which must be in place by then.
    // The call is virtual and reaches the family's own version, which it could not do from this
    // class's constructor; Initialize therefore has to run on the finished object.
    SetLevel(1);
}

void FamilyUnit::LevelUp()
{
    // The base goes first: the statistics are then computed for the level it leaves in
    // unitPuzzleLevel. The other way round they would belong to the level before.
    CharacterBase::LevelUp();
    SetLevel(unitPuzzleLevel);
}

void FamilyUnit::CharacterReset()
{
    // The same order as in LevelUp. Recomputing here also takes in enhancements and group bonuses
    // gained since the last SetLevel.
    CharacterBase::CharacterReset();
    SetLevel(unitPuzzleLevel);
}

// The returned reference is to a list that the next call refills, so a caller that needs the finds
// for longer has to copy them.
const std::vector<GameObject*>& FamilyUnit::DetectEnemies()
{
    // Enemies live on their own layer: the query need not test the board's units and tiles.
    static const uint32_t enemies = Physics::GetMask({"Enemy"});
    const DetectionArea area = GetDetectionProperties();
    if (area.circle)
        Physics2D().OverlapCircleAll(area.center, area.size.x, _hits, enemies);
    else
        Physics2D().OverlapBoxAll(area.center, area.size, 0, _hits, enemies);
    // Room for all the query could find, so neither list grows when more enemies come near.
    _detected.clear();
    _detected.reserve(_hits.capacity());
    DetectedEnemies.reserve(_hits.capacity());
    for (Collider* hit : _hits)
    {
        // Being on the enemy layer is not enough: the object must also carry the tag and be active
        // together with its parents.
        GameObject& obj = hit->Owner();
        if (obj.tag == "Enemy" && obj.ActiveInHierarchy())
            _detected.push_back(&obj);
    }
    // Copied, not moved, so the returned list stays filled and keeps its reserved room for the
    // next query.
    DetectedEnemies = _detected;
    return _detected;
}

PictureRef FamilyUnit::GetSpriteForLevel(int characterObjectLevel)
{
    // Counts the steps reached, starting from picture 2: an Octopus at collection level 8 has
    // passed 4 and 7 and shows picture 4. Below the first step it stays at 2.
    int boardLevel = 2;
    for (int step : PortraitSteps(unitGroup))
        if (characterObjectLevel >= step)
            ++boardLevel;
    return PortraitPicture(boardLevel);
}

PictureRef FamilyUnit::GetSprite(int level)
{
    if (level >= 1 && level <= _pictureCount)
        return BoardPicture(level);
    // An Orc at level 7 still shows picture 5. Another family asked for a level above its pictures
    // ends in the exception, as does any family for level 0 or less.
    if (level > _pictureCount && KeepsTopPicture(unitGroup))
        return BoardPicture(_pictureCount);
    NoSuchLevel();
}

PictureRef FamilyUnit::GetBasicSprite()
{
    // GetSpriteForLevel does not reach this picture, since it starts at the second.
    return PortraitPicture(1);
}

Octopus::Octopus() : FamilyUnit(UnitGroups::Octopus, 6) {}

void Octopus::SetLevel(int level)
{
    CharacterBase::SetLevel(level);
    const EnforceState& e = EnforceManager::Instance();
    UnitLevelDamage = FromSecondLevel(unitPieceLevel, 5, -1);
    Type = Types::Character;
    unitGroup = UnitGroups::Octopus;
    // The collection bonus is added outside the level factor, so it does not grow with the board
    // level. At collection level 3 and board level 4 without the boost this is 14 + 36 * 2 = 86.
    SetDefaultDamage(UnitLevelDamage + Pick(e.octopusDamageBoost, 42.84f, 36) * F6(level));
    defaultAtkRate = 1 - e.dark3RateBoost;
    poisonTime = Pick(e.octopusPoisonDurationBoost, 5, 3);
    defaultAtkDistance = 9;
    projectileSpeed = 1;
    UnitAtkType = AtkTypes::Projectile;
    UnitProperty = Properties::Darkness;
    // Has to follow SetDefaultDamage, because it takes a fifth of the damage read back from the
    // unit. Placed earlier, it would use the damage of the level before.
    dotDamage = DefaultDamage() * 0.2f;
    UnitEffect = Effects::None;
}

DetectionArea Octopus::GetDetectionProperties()
{
    return Square(*this, 7);
}

Ogre::Ogre() : FamilyUnit(UnitGroups::Ogre, 5) {}

void Ogre::SetLevel(int level)
{
    CharacterBase::SetLevel(level);
    const EnforceState& e = EnforceManager::Instance();
    UnitLevelDamage = FromSecondLevel(unitPieceLevel, 2, 8);
    Type = Types::Character;
    unitGroup = UnitGroups::Ogre;
    // The enhancement and the level factor multiply: a boost of 0.5 at board level 3 gives 38 *
    // 1.5 * 1.7 = 96.9, and the bonus is added to that.
    SetDefaultDamage(UnitLevelDamage + 38 * (1 + e.darkAttackPowerBoost) * F5(level));
    // Boosts lower this value: 0.25 takes it from 1.2 to 0.9.
    defaultAtkRate = (1 - e.darkAttackSpeedBoost) * 1.2f;
    projectileSpeed = 1;
    effectChance = 10;
    knockBackPower = 1;
    knockBackTime = 0.2f;
    slowTime = 1;
    slowPower = 0.8f;
    UnitAtkType = AtkTypes::Projectile;
    UnitProperty = Properties::Darkness;
    UnitEffect = Effects::None;
}

DetectionArea Ogre::GetDetectionProperties()
{
    return Square(*this, Pick(EnforceManager::Instance().ogreRangeIncrease, 5, 3));
}

DeathChiller::DeathChiller() : FamilyUnit(UnitGroups::DeathChiller, 7) {}

void DeathChiller::SetLevel(int level)
{
    // The base 11 already multiplied by the level factors: 11 * 1.7 = 18.7, up to 11 * 2.9 = 31.9
    // at level 7. A new base means working out the whole row again. Level 8 throws.
    static constexpr std::array<float, 7> damage = {11, 11, 18.7f, 22, 25.3f, 28.6f, 31.9f};
    CharacterBase::SetLevel(level);
    const EnforceState& e = EnforceManager::Instance();
    UnitLevelDamage = FromSecondLevel(unitPieceLevel, 2, 3);
    Type = Types::Character;
    unitGroup = UnitGroups::DeathChiller;
    SetDefaultDamage(UnitLevelDamage + FromTable(damage, level));
    defaultAtkRate = (1 - e.waterAttackRateBoost) * 0.8f;
    projectileSpeed = 1;
    defaultAtkDistance = 9;
    slowTime = 1 + e.waterSlowDurationBoost;
    slowPower = Pick(e.deathChillerSlowCPowerBoost, 0.55f, 0.7f);
    freezeTime = 1;
    effectChance = e.deathChillerFreezeChance ? 35 : 25;
    UnitAtkType = AtkTypes::Projectile;
    UnitProperty = Properties::Water;
    UnitEffect = Effects::Slow;
}

DetectionArea DeathChiller::GetDetectionProperties()
{
    // The box is centred on the unit, so its height is twice the attack distance: 18 for a
    // distance of 9, reaching 9 up and 9 down. SetLevel supplies the distance and must have run
    // before the first query.
    return Box(*this, {_detectionWidth, 2 * defaultAtkDistance});
}

Orc::Orc() : FamilyUnit(UnitGroups::Orc, 5) {}

void Orc::SetLevel(int level)
{
    CharacterBase::SetLevel(level);
    const EnforceState& e = EnforceManager::Instance();
    UnitLevelDamage = FromSecondLevel(unitPieceLevel, 3, 0);
    Type = Types::Character;
    unitGroup = UnitGroups::Orc;
    SetDefaultDamage(UnitLevelDamage + 23 * (1 + e.physicalDamageBoost) * F5(level));
    // The group bonus multiplies with the enhancement instead of adding to it: 0.2 and 0.1 give
    // 0.8 * 0.9 = 0.72, and the swing below becomes 1 / 0.5184, about 1.93. Neither may reach 1,
    // because the swing divides by this product.
    const float rate = (1 - e.physicalAttackSpeedBoost) * (1 - groupDAtkRate);
    defaultAtkRate = rate;
    // The swing takes the boosts twice: once through the rate and once more on its own.
    swingSpeed = 1 / (defaultAtkRate * rate);
    bleedTime = Pick(e.orcBleedDuration, 5, 3);
    dotDamage = DefaultDamage() * 0.2f;
    UnitAtkType = AtkTypes::Circle;
    UnitProperty = Properties::Physics;
    UnitEffect = Effects::Bleed;
}

DetectionArea Orc::GetDetectionProperties()
{
    // These are radii, while the square areas are given by their side: a square of side 3 also
    // reaches 1.5 to the left and right, but covers the corners as well.
    const float radius = Pick(EnforceManager::Instance().orcSwordScaleIncrease, 2.5f, 1.5f);
    return {Position().xy(), {radius, radius}, true};
}

Fishman::Fishman() : FamilyUnit(UnitGroups::Fishman, 5) {}

void Fishman::SetLevel(int level)
{
    CharacterBase::SetLevel(level);
    const EnforceState& e = EnforceManager::Instance();
    UnitLevelDamage = FromSecondLevel(unitPieceLevel, 2, 1);
    Type = Types::Character;
    unitGroup = UnitGroups::Fishman;
    SetDefaultDamage(UnitLevelDamage + 17 * (1 + e.water2DamageBoost) * F5(level));
    defaultAtkRate = 1;
    projectileSpeed = 1;
    defaultAtkDistance = 9;
    // The duration grows by the amount of its boost, while the strength below switches between two
    // set values.
    slowTime = 1.5f + e.water2SlowTimeBoost;
    freezeTime = Pick(e.fishmanFreezeTimeBoost, 1.5f, 1);
    slowPower = Pick(e.fishmanSlowPowerBoost, 0.6f, 0.7f);
    effectChance = e.fishmanFreezeChanceBoost ? 20 : 10;
    UnitAtkType = AtkTypes::Projectile;
    UnitProperty = Properties::Water;
    UnitEffect = Effects::Slow;
}

DetectionArea Fishman::GetDetectionProperties()
{
    return Box(*this, {DetectionWidth, 2 * defaultAtkDistance});
}

Skeleton::Skeleton() : FamilyUnit(UnitGroups::Skeleton, 5) {}

void Skeleton::SetLevel(int level)
{
    CharacterBase::SetLevel(level);
    const EnforceState& e = EnforceManager::Instance();
    // Unlike the others, the bonus counts from the first collection level.
    UnitLevelDamage = 5 * static_cast<float>(unitPieceLevel) + 1;
    Type = Types::Character;
    unitGroup = UnitGroups::Skeleton;
    // The three raises multiply: a group bonus of 0.25 with the damage boost gives 32 * 1.25 *
    // 1.16 = 46.4 at board level 1, before the collection bonus.
    SetDefaultDamage(UnitLevelDamage +
                     32 * (1 + groupFDamage) * Pick(e.skeletonDamageBoost, 1.16f, 1) * F5(level));
    defaultAtkRate = (1 - e.poisonAttackSpeedIncrease) * 1.2f;
    projectileSpeed = 1;
    // The two enhancements add up: 0 without either, 2 or 3 with one and 5 with both. The effect
    // below is Poison in each case.
    poisonTime = Pick(e.skeletonPerHitEffect, 3, 0) + Pick(e.skeletonDurationBoost, 2, 0);
    dotDamage = DefaultDamage() * Pick(e.skeletonDotDamageBoost, 0.3f, 0.2f);
    UnitAtkType = AtkTypes::GuideProjectile;
    UnitProperty = Properties::Poison;
    UnitEffect = Effects::Poison;
}

DetectionArea Skeleton::GetDetectionProperties()
{
    return Square(*this, 3);
}

Phoenix::Phoenix() : FamilyUnit(UnitGroups::Phoenix, 6) {}

void Phoenix::SetLevel(int level)
{
    CharacterBase::SetLevel(level);
    const EnforceState& e = EnforceManager::Instance();
    // This bonus also counts from the first collection level: 5 at level 1, 8 at level 2.
    UnitLevelDamage = 3 * static_cast<float>(unitPieceLevel) + 2;
    Type = Types::Character;
    unitGroup = UnitGroups::Phoenix;
    // The property change trades the burn for damage: it raises this product by half and sets the
    // effect below to None. The burn time and the damage over time are computed either way.
    SetDefaultDamage(UnitLevelDamage +
                     29 * (1 + e.fire2DamageBoost) * Pick(e.phoenixChangeProperty, 1.5f, 1) * F6(level));
    defaultAtkRate = Pick(e.phoenixRateBoost, 0.85f, 1);
    projectileSpeed = 1;
    effectStack = 1;
    burnTime = Pick(e.phoenixBurnDurationBoost, 5, 3);
    dotDamage = DefaultDamage() * 0.2f;
    UnitAtkType = AtkTypes::Projectile;
    UnitProperty = Properties::Fire;
    UnitEffect = e.phoenixChangeProperty ? Effects::None : Effects::Burn;
}

DetectionArea Phoenix::GetDetectionProperties()
{
    return Square(*this, Pick(EnforceManager::Instance().phoenixRangeBoost, 5, 3));
}

Beholder::Beholder() : FamilyUnit(UnitGroups::Beholder, 5) {}

void Beholder::SetLevel(int level)
{
    // The base 27 times the factors of F6, for example 27 * 2.3 = 62.1 at level 5. Level 7 throws.
    static constexpr std::array<float, 6> damage = {27, 27, 45.9f, 54, 62.1f, 70.2f};
    CharacterBase::SetLevel(level);
    const EnforceState& e = EnforceManager::Instance();
    UnitLevelDamage = FromSecondLevel(unitPieceLevel, 2, 3);
    Type = Types::Character;
    unitGroup = UnitGroups::Beholder;
    SetDefaultDamage(UnitLevelDamage + FromTable(damage, level));
    defaultAtkRate = 1 - e.fireAttackSpeedBoost;
    projectileSpeed = Pick(e.beholderProjectileSpeedIncrease, 2, 1);
    defaultAtkDistance = 9;
    effectStack = e.beholderStackOverlap ? 4 : 1;
    burnTime = 5;
    dotDamage = DefaultDamage() * 0.1f;
    UnitAtkType = AtkTypes::Projectile;
    UnitProperty = Properties::Fire;
    UnitEffect = Effects::Burn;
}

DetectionArea Beholder::GetDetectionProperties()
{
    return Square(*this, 3);
}

Cobra::Cobra() : FamilyUnit(UnitGroups::Cobra, 6) {}

void Cobra::SetLevel(int level)
{
    // The base 42 times the factors of F6; no enhancement scales the damage set here.
    static constexpr std::array<float, 6> damage = {42, 42, 71.4f, 84, 96.6f, 109.2f};
    CharacterBase::SetLevel(level);
    const EnforceState& e = EnforceManager::Instance();
    // Level 1 already gives 5, and level 2 gives 11.
    UnitLevelDamage = 6 * static_cast<float>(unitPieceLevel) - 1;
    Type = Types::Character;
    unitGroup = UnitGroups::Cobra;
    SetDefaultDamage(UnitLevelDamage + FromTable(damage, level));
    defaultAtkRate = Pick(e.cobraRateBoost, 0.96f, 1.2f);
    projectileSpeed = 1;
    effectChance = e.cobraStunChanceBoost ? 100 : 50;
    poisonTime = 5;
    stunTime = 0.4f + e.poison2StunTimeBoost;
    dotDamage = DefaultDamage() * Pick(e.cobraDotDamageBoost, 0.2f, 0.1f);
    UnitAtkType = AtkTypes::GuideProjectile;
    UnitProperty = Properties::Poison;
    UnitEffect = Effects::Poison;
}

DetectionArea Cobra::GetDetectionProperties()
{
    return Square(*this, Pick(EnforceManager::Instance().cobraRangeBoost, 5, 3));
}

Berserker::Berserker() : FamilyUnit(UnitGroups::Berserker, 6) {}

void Berserker::SetLevel(int level)
{
    CharacterBase::SetLevel(level);
    const EnforceState& e = EnforceManager::Instance();
    UnitLevelDamage = FromSecondLevel(unitPieceLevel, 6, 0);
    Type = Types::Character;
    unitGroup = UnitGroups::Berserker;
    // The boosted base 63.7 is 49 raised by 30 percent. The same flag also widens the detection
    // square below.
    SetDefaultDamage(UnitLevelDamage + Pick(e.berserkerCastleCrushStatBoost, 63.7f, 49) * F6(level));
    defaultAtkRate = 1 - e.physical2RateBoost;
    projectileSpeed = 1;
    defaultAtkDistance = 9;
    bleedTime = Pick(e.berserkerBleedTimeBoost, 5, 3);
    dotDamage = DefaultDamage() * 0.2f;
    UnitAtkType = AtkTypes::Projectile;
    UnitProperty = Properties::Physics;
    UnitEffect = Effects::Bleed;
}

DetectionArea Berserker::GetDetectionProperties()
{
    const EnforceState& e = EnforceManager::Instance();
    // The two boosts add to the side of the square: 3 plain, 4 with the range boost, 5 with the
    // castle boost and 6 with both.
    return Square(*this, Pick(e.berserkerCastleCrushStatBoost, 5, 3) + Pick(e.berserkerRangeBoost, 1, 0));
}

DarkElf::DarkElf() : FamilyUnit(UnitGroups::DarkElf, 7) {}

void DarkElf::SetLevel(int level)
{
    // The base 34 times the level factors, up to 34 * 2.9 = 98.6 at level 7. This SetLevel reads
    // no enhancements itself, so the values it sets follow from the two levels alone.
    static constexpr std::array<float, 7> damage = {34, 34, 57.8f, 68, 78.2f, 88.4f, 98.6f};
    CharacterBase::SetLevel(level);
    UnitLevelDamage = FromSecondLevel(unitPieceLevel, 5, -1);
    Type = Types::Character;
    unitGroup = UnitGroups::DarkElf;
    SetDefaultDamage(UnitLevelDamage + FromTable(damage, level));
    defaultAtkRate = 1;
    projectileSpeed = 1;
    defaultAtkDistance = 9;
    poisonTime = 3;
    dotDamage = DefaultDamage() * 0.2f;
    UnitAtkType = AtkTypes::Projectile;
    UnitProperty = Properties::Darkness;
    UnitEffect = Effects::None;
}

DetectionArea DarkElf::GetDetectionProperties()
{
    return Box(*this, {DetectionWidth, 2 * defaultAtkDistance});
}

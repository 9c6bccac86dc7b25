/*
 * Holds the constant data of normal and boss enemies and builds complete enemy objects from it.
 * MakeEnemy finds the row for a class, creates a RosterEnemy tied to that row, and adds its
 * collider, picture and health bar. RosterEnemy copies the row into the enemy's fields at each
 * Initialize, so a reused object starts every spawn from its table values.
 */
#include "enemies/enemy_roster.h"

#include "enemies/enemy_art.h"
#include "platform/physics.h"
#include "platform/render.h"

#include <array>

namespace
{
using Classes = EnemyBase::EnemyClasses;
using Types = EnemyBase::EnemyTypes;
using Reg = EnemyBase::RegistryTypes;

// Shared by the Dryad and Druid rows.
constexpr const char* kDruidDesc =
    "The Druids have remained neutral, not participating in the war, until their home was demolished.";

// The array size is fixed by kEnemyClassCount. Too many rows do not compile, but too few do, and
// leave default rows at the end, so a new class needs both the count and a row.
constexpr std::array<EnemyRosterRow, EnemyBase::kEnemyClassCount> kNormal{{
    {Classes::Farmer, "Farmer", Types::Normal, Reg::None, 160, 1,
     "The peasant was mobilized by order of the nobleman, but failed to bring his weapon."},
    {Classes::SwordMan, "SwordMan", Types::Normal, Reg::None, 200, 1,
     "Swordsmen make up the largest portion of a noble's standing army."},
    {Classes::Magician, "Magician", Types::Normal, Reg::Water, 200, 1,
     "Magicians never use teleport again after getting stuck in a wall."},
    {Classes::Archer, "Archer", Types::Normal, Reg::Water, 160, 1,
     "Elven archers are very good with bows and are said to be able to shoot with their feet."},
    {Classes::Dryad, "Dryad", Types::Normal, Reg::None, 160, 1, kDruidDesc},
    {Classes::WarDancer, "WarDancer", Types::Normal, Reg::Poison, 130, 1,
     "The dance of the WarDancers is said to be very beautiful, but no one who saw it survived."},
    {Classes::Marauder, "Marauder", Types::Normal, Reg::Physics, 160, 1,
     "The Marauders came here in the employ of the nobles, but it is doubtful whether they will return the "
     "castle to them."},
    {Classes::Scout, "Scout", Types::Normal, Reg::None, 160, 1,
     "Scouts perform dangerous missions but are paid less for it."},
    {Classes::Pirate, "Pirate", Types::Normal, Reg::None, 160, 1,
     "The pirate got tired of being on the ship and started a new *business* on land."},
    {Classes::Militia, "Militia", Types::Normal, Reg::None, 160, 1,
     "Militias were simply mobilized at the behest of the nobility."},
    {Classes::SpearMan, "SpearMan", Types::Normal, Reg::None, 130, 1,
     "Elven Spearman trained for over a millennium could probably beat tanks.."},
    {Classes::Pilgrim, "Pilgrim", Types::Normal, Reg::Darkness, 200, 1,
     "Pilgrims get rid of everything that gets in the way of their pilgrimage."},
    {Classes::Engineer, "Engineer", Types::Normal, Reg::Burn, 160, 1,
     "When engineers see a huge object, they want to blow it up."},
    {Classes::Miner, "Miner", Types::Normal, Reg::None, 160, 1,
     "With beer and pickaxes, there's nothing that Dwarves miners can't accomplish."},
    {Classes::Hammerer, "Hammerer", Types::Normal, Reg::None, 160, 1,
     "Hammerers have proven their skill and valor on countless battlefields."},
    {Classes::Quarreller, "Quarreller", Types::Normal, Reg::Physics, 160, 1,
     "Quarrellers claim that their weapons are better than bows, but it is questionable whether they are "
     "better at capturing castles."},
    // Walks in ordinary waves yet counts as a boss: it shows its bar and shrugs off what spares bosses.
    {Classes::RoyalGuard, "RoyalGuard", Types::Boss, Reg::None, 130, 1,
     "The Royal Guard has the best skills and equipment."},
    {Classes::Druid, "Druid", Types::Normal, Reg::Water, 160, 1, kDruidDesc},
    {Classes::Wizard, "Wizard", Types::Normal, Reg::Burn, 160, 1,
     "Due to their long lifespan, wizards have access to many different types of magic."},
    {Classes::Shaman, "Shaman", Types::Normal, Reg::None, 160, 1,
     "Shamans strive to capture the castle according to the prophecy."},
    {Classes::RuneSmith, "RuneSmith", Types::Normal, Reg::None, 160, 1,
     "RuneSmiths can blow up castles by carving runes instead of using hammers."},
    {Classes::Berserker, "Berserker", Types::Normal, Reg::Water, 160, 1,
     "Berserker focus on one thing at a time, and right now that thing is attacking the castle."},
}};

// Bosses differ from one another only in class and name; a change to the other values here reaches
// all of them.
constexpr EnemyRosterRow Boss(Classes cls, const char* name)
{
    return {cls, name, Types::Boss, Reg::None, 10000, 0.7f, ""};
}

// These classes also appear in the normal table, so a class alone does not identify a row: lookups
// need the boss flag as well. RoyalGuard even has the same name in both.
constexpr std::array<EnemyRosterRow, 13> kBosses{{
    Boss(Classes::Berserker, "BossBerserker"),
    Boss(Classes::Dryad, "BossDryad"),
    Boss(Classes::Engineer, "BossEngineer"),
    Boss(Classes::Farmer, "BossFarmer"),
    Boss(Classes::Hammerer, "BossHammerer"),
    Boss(Classes::Marauder, "BossMarauder"),
    Boss(Classes::Pilgrim, "BossPilgrim"),
    Boss(Classes::Pirate, "BossPirate"),
    Boss(Classes::RoyalGuard, "RoyalGuard"),
    Boss(Classes::RuneSmith, "BossRuneSmith"),
    Boss(Classes::Shaman, "BossShaman"),
    Boss(Classes::SpearMan, "BossSpearMan"),
    Boss(Classes::Wizard, "BossWizard"),
}};

// Enemies draw above the board's units and their covers, below the swipe gauge.
constexpr int kEnemySortingOrder = 30;
// The trigger is the body, not the hat: about the picture's width.
constexpr float kNormalRadius = 0.32f;
// The fill is placed half of this, 0.4, to the left of the bar's centre.
constexpr float kBarWidth = 0.8f;

// One class of the roster: its constants, then the common preparation.
class RosterEnemy final : public EnemyBase
{
public:
    // Keeps a reference to the row, not a copy, so the row must outlive the enemy. The rows of the
    // tables above last for the whole program.
    explicit RosterEnemy(const EnemyRosterRow& row) : EnemyBase(row.className, row.enemyClass), _row(row) {}

    // The row's values go in before the base preparation runs, so that it works from this class's
    // speed and type and not from defaults or changes made during an earlier life.
    void Initialize() override
    {
        CrushDamage = _row.crushDamage;
        originSpeed = _row.originSpeed;
        EnemyType = _row.enemyType;
        RegistryType = _row.registryType;
        enemyClass = _row.enemyClass;
        enemyDesc = _row.enemyDesc;
        EnemyBase::Initialize();
    }

private:
    const EnemyRosterRow& _row;
};

// The parent is set before the local position, so the offset counts from the parent.
GameObject* Part(GameObject& parent, const char* name, PictureRef picture, int sortingOrder, Vec3 at)
{
    auto* child = Instantiate<GameObject>(name);
    child->SetParent(&parent);
    child->localPosition = at;
    Sprite& s = child->AddSprite();
    s.picture = std::move(picture);
    s.sortingOrder = sortingOrder;
    return child;
}
} // namespace

// The span points into a table with static lifetime, so callers may keep it and pointers to its
// rows.
std::span<const EnemyRosterRow> NormalEnemyRoster()
{
    return kNormal;
}

std::span<const EnemyRosterRow> BossEnemyRoster()
{
    return kBosses;
}

// Returns null when the chosen table lacks the class: Archer has a normal row but no boss row.
const EnemyRosterRow* FindEnemyRow(EnemyBase::EnemyClasses cls, bool boss)
{
    for (const EnemyRosterRow& row : boss ? BossEnemyRoster() : NormalEnemyRoster())
        if (row.enemyClass == cls)
            return &row;
    return nullptr;
}

EnemyBase* MakeEnemy(EnemyBase::EnemyClasses cls, bool boss)
{
    const EnemyRosterRow* row = FindEnemyRow(cls, boss);
    if (!row)
        return nullptr;
    auto* enemy = Instantiate<RosterEnemy>(*row);
    enemy->layer = Physics::NameToLayer("Enemy");
    // Follows the table asked for, not the row's type: the RoyalGuard of ordinary waves is of type
    // Boss but keeps normal size.
    const float scale = boss ? 2.0f : 1.0f;
    // The radius is 0.32 for a normal enemy and 0.64 for a boss.
    Physics2D().AddCircle(*enemy, CircleColliderSetup{kNormalRadius * scale, {}, true});

    PictureRef picture = EnemyPicture(cls, boss);
    // The name matters: the walking and colour code finds this child by "Sprite". The picture is
    // passed as a copy because its height is still needed for the bar.
    Part(*enemy, "Sprite", picture, kEnemySortingOrder, {});
    // The bar floats just over the head; bosses are twice as tall.
    auto* bar = Instantiate<GameObject>("HpBar");
    bar->SetParent(enemy);
    // Half the picture's height plus a small gap: a picture 1 high puts the bar at 0.56 above the
    // enemy's centre.
    bar->localPosition = {0, picture->Size().y * 0.5f + 0.06f};
    // Only the width grows for a boss; the bar keeps its height.
    bar->localScale = {scale, 1, 1};
    // Back is drawn at 31 and fill at 32, so both cover the enemy's picture at 30 and the fill
    // covers the back.
    Part(*bar, "Back", HpBarBackPicture(), kEnemySortingOrder + 1, {});
    Part(*bar, "Fill", HpBarFillPicture(), kEnemySortingOrder + 2, {-kBarWidth / 2, 0});
    // Runs last, when the children exist and can be found by name. It also has to wait until
    // construction is over, since a virtual call from the EnemyBase constructor would not reach
    // the RosterEnemy override.
    enemy->Initialize();
    return enemy;
}

// The unit model and the families: collection state and its keys, costs, damage by collection
// level, board level and enhancements, pictures, the level-up animation and enemy detection.

#include "core/enforce_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/store.h"
#include "units/families.h"
#include "units/unit_treasure.h"

#include <gtest/gtest.h>

#include <climits>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Properties = CharacterBase::UnitProperties;
using AtkTypes = CharacterBase::UnitAtkTypes;
using Effects = CharacterBase::UnitEffects;

// googletest constructs a new fixture for each test, so the engine and the enforce manager are
// made anew every time. The tests set up the store or the enforce powers, make a unit with
// MakeFamilyUnit, and read its fields back directly. A unit takes its collection state from the
// store while it is being made and its statistics from SetLevel, so keys must be written before
// the unit exists, and powers before the SetLevel that should show them.
class UnitTest : public ::testing::Test
{
protected:
    // Steps the engine at 60 frames a second, so 18 frames are 0.3 seconds. Routines and
    // animations move on only here; no test waits on real time.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(1.0f / 60.0f);
    }

    // A unit at the given collection and board level, statistics computed.
    CharacterBase* Unit(UnitGroups group, int pieceLevel, int boardLevel)
    {
        // Reads the level stored for the family, or the grade's starting level; the next
        // assignment overrides it without touching the store.
        CharacterBase* unit = MakeFamilyUnit(group);
        unit->unitPieceLevel = pieceLevel;
        // Has to follow the piece level: SetLevel computes damage from both levels, so in the
        // other order the collection bonus would still be that of the old level.
        unit->SetLevel(boardLevel);
        return unit;
    }

    // A small round target for the detection tests. The tag also names the physics layer, so
    // "Castle" gives a body that lies in the area but is not an enemy. The radius of 0.05 is half
    // the 0.1 margin the area tests leave at an edge: a body at 3.4 reaches 3.45 and one at 3.6
    // starts at 3.55, on either side of 3.5.
    GameObject* Body(const char* name, Vec2 at, const char* tag = "Enemy")
    {
        auto* obj = Instantiate<GameObject>(name);
        obj->tag = tag;
        obj->layer = Physics::NameToLayer(tag); // as the game puts enemies and the castle
        obj->SetPosition(Vec3(at));
        Physics2D().AddCircle(*obj, CircleColliderSetup{.radius = 0.05f});
        return obj;
    }

    // Must stay the first member. Members are initialised in the order they are declared, and the
    // two below call Prefs() and Instantiate, which work on a running engine.
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    Store& store = Prefs();
    // The units read their powers from this manager, so a test changes a power by writing to its
    // fields.
    EnforceManager* enforce = Instantiate<EnforceManager>();
};

// Passes only when the call throws std::invalid_argument with exactly the text "level". A call
// that returns is reported by the ADD_FAILURE after it, and an exception of another type goes
// through to googletest, which fails the test. The text in what tells the cases of a loop apart.
void ExpectLevelError(const std::function<void()>& call, const std::string& what)
{
    try
    {
        call();
        ADD_FAILURE() << what << ": no error";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "level") << what;
    }
}

// Checks the fixed data of each family in the table, then the parts MakeFamilyUnit hangs on a
// unit: picture, trigger collider, line and cover. A new family needs a row here.
TEST_F(UnitTest, EachFamilyHasItsIdentityAndItsUnitParts)
{
    struct Case
    {
        UnitGroups group;
        UnitGrades grade;
        Properties property;
        AtkTypes atkType;
        Effects effect;
        // Follows the grade in every row: 5 for G, 6 for B and 7 for P, with one board picture for
        // each level.
        int maxBoardLevel;
        size_t pictures;
    };
    const Case cases[] = {
        {UnitGroups::Octopus, UnitGrades::B, Properties::Darkness, AtkTypes::Projectile, Effects::None, 6, 6},
        {UnitGroups::Ogre, UnitGrades::G, Properties::Darkness, AtkTypes::Projectile, Effects::None, 5, 5},
        {UnitGroups::DeathChiller, UnitGrades::P, Properties::Water, AtkTypes::Projectile, Effects::Slow, 7,
         7},
        {UnitGroups::Orc, UnitGrades::G, Properties::Physics, AtkTypes::Circle, Effects::Bleed, 5, 5},
        {UnitGroups::Fishman, UnitGrades::G, Properties::Water, AtkTypes::Projectile, Effects::Slow, 5, 5},
        {UnitGroups::Skeleton, UnitGrades::G, Properties::Poison, AtkTypes::GuideProjectile, Effects::Poison,
         5, 5},
        {UnitGroups::Phoenix, UnitGrades::B, Properties::Fire, AtkTypes::Projectile, Effects::Burn, 6, 6},
        {UnitGroups::Beholder, UnitGrades::G, Properties::Fire, AtkTypes::Projectile, Effects::Burn, 5, 5},
        {UnitGroups::Cobra, UnitGrades::B, Properties::Poison, AtkTypes::GuideProjectile, Effects::Poison, 6,
         6},
        {UnitGroups::Berserker, UnitGrades::B, Properties::Physics, AtkTypes::Projectile, Effects::Bleed, 6,
         6},
        {UnitGroups::DarkElf, UnitGrades::P, Properties::Darkness, AtkTypes::Projectile, Effects::None, 7, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(UnitGroupName(c.group)));
        // The cast is needed for PictureCount, which is reached through FamilyUnit in these tests.
        // It is unchecked, so it holds only for real families; UnitGroups::None makes a
        // UnitTreasure instead.
        auto* unit = static_cast<FamilyUnit*>(MakeFamilyUnit(c.group));
        EXPECT_EQ(unit->unitGroup, c.group);
        EXPECT_EQ(unit->UnitGrade, c.grade);
        EXPECT_EQ(unit->UnitProperty, c.property);
        EXPECT_EQ(unit->UnitAtkType, c.atkType);
        EXPECT_EQ(unit->UnitEffect, c.effect);
        EXPECT_EQ(unit->Type, CharacterBase::Types::Character);
        EXPECT_EQ(unit->MaxPuzzleLevel(), c.maxBoardLevel);
        EXPECT_EQ(static_cast<size_t>(unit->PictureCount()), c.pictures);
        EXPECT_FALSE(unit->UnitDesc.empty());
        EXPECT_EQ(unit->unitPuzzleLevel, 1);

        EXPECT_EQ(unit->tag, "Character");
        EXPECT_EQ(unit->layer, Physics::NameToLayer("Character"));
        // ASSERT rather than EXPECT because the next lines dereference the pointer. A failure here
        // leaves the whole test, so the families after this one are not checked in that run.
        ASSERT_NE(unit->sprite(), nullptr);
        EXPECT_EQ(unit->sprite()->picture, unit->GetSprite(1));
        EXPECT_EQ(unit->sprite()->sortingOrder, 10);
        ASSERT_NE(unit->collider(), nullptr);
        EXPECT_TRUE(unit->collider()->IsTrigger());
        EXPECT_EQ(unit->collider()->Size(), Vec2(1, 1));
        GameObject* line = unit->FindChild("Yellow_Line");
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->ActiveSelf());
        // The line sits one step below the unit's own order of 10 and the cover, at 20, above it.
        // Changing one of the three numbers can change what hides what.
        EXPECT_EQ(line->sprite()->sortingOrder, 9);
        ASSERT_NE(unit->cover, nullptr);
        EXPECT_EQ(unit->cover->Parent(), unit);
        EXPECT_FALSE(unit->cover->ActiveSelf());
        EXPECT_EQ(unit->cover->sprite()->sortingOrder, 20);
    }
    EXPECT_EQ(MakeFamilyUnit(UnitGroups::Ogre)->UnitDesc,
              "The ogre throws rocks to push back enemies. \nSometimes they throw larger boulders.");
}

// Damage is the collection bonus plus the family's base times the board-level factor, cut to an
// int. The factor does not touch the bonus: Phoenix at collection 1 and board 4 gives 5 + 29 x 2 =
// 63, and at collection 7 and board 1 it gives 23 + 29 = 52.
TEST_F(UnitTest, DamageFollowsCollectionAndBoardLevel)
{
    struct Case
    {
        UnitGroups group;
        int pieceLevel, boardLevel;
        float unitLevelDamage;
        int baseDamage;
        // Where a family has one, it is a share of the final base damage: a tenth for Cobra and
        // Beholder (59 gives 5.9) and a fifth for the others (80 gives 16). A change to a row's
        // baseDamage therefore changes this column too.
        float dotDamage; // < 0: the family sets none
    };
    const Case cases[] = {
        // The worked examples.
        {UnitGroups::Octopus, 4, 3, 19, 80, 16},
        {UnitGroups::Cobra, 3, 2, 17, 59, 5.9f},
        {UnitGroups::DarkElf, 5, 7, 24, 122, 24.4f},
        {UnitGroups::Skeleton, 1, 1, 6, 38, 7.6f},
        {UnitGroups::Ogre, 1, 1, 0, 38, -1},
        // The board-level factor of each family, at collection level 1.
        {UnitGroups::Octopus, 1, 1, 0, 36, 7.2f},
        {UnitGroups::Octopus, 1, 6, 0, 93, 18.6f},
        {UnitGroups::Ogre, 1, 4, 0, 76, -1},
        {UnitGroups::Ogre, 1, 5, 0, 87, -1},
        {UnitGroups::DeathChiller, 1, 3, 0, 18, -1},
        {UnitGroups::DeathChiller, 1, 7, 0, 31, -1},
        {UnitGroups::Orc, 1, 3, 0, 39, 7.8f},
        {UnitGroups::Orc, 1, 5, 0, 52, 10.4f},
        {UnitGroups::Fishman, 1, 4, 0, 34, -1},
        {UnitGroups::Fishman, 1, 6, 0, 39, -1}, // past the merge's reach: the top factor again
        {UnitGroups::Skeleton, 1, 3, 6, 60, 12},
        {UnitGroups::Skeleton, 1, 5, 6, 79, 15.8f},
        {UnitGroups::Phoenix, 1, 4, 5, 63, 12.6f},
        {UnitGroups::Phoenix, 1, 6, 5, 80, 16},
        {UnitGroups::Beholder, 1, 3, 0, 45, 4.5f},
        {UnitGroups::Beholder, 1, 5, 0, 62, 6.2f},
        {UnitGroups::Cobra, 1, 3, 5, 76, 7.6f},
        {UnitGroups::Cobra, 1, 6, 5, 114, 11.4f},
        {UnitGroups::Berserker, 1, 5, 0, 112, 22.4f},
        {UnitGroups::Berserker, 1, 6, 0, 127, 25.4f},
        {UnitGroups::DarkElf, 1, 4, 0, 68, 13.6f},
        // Collection-level bonuses.
        {UnitGroups::Ogre, 2, 1, 12, 50, -1},
        {UnitGroups::DeathChiller, 6, 1, 15, 26, -1},
        {UnitGroups::Orc, 14, 1, 42, 65, 13},
        {UnitGroups::Fishman, 10, 1, 21, 38, -1},
        {UnitGroups::Phoenix, 7, 1, 23, 52, 10.4f},
        {UnitGroups::Beholder, 2, 1, 7, 34, 3.4f},
        {UnitGroups::Berserker, 3, 1, 18, 67, 13.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(UnitGroupName(c.group)) + " collection " + std::to_string(c.pieceLevel) +
                     " board " + std::to_string(c.boardLevel));
        CharacterBase* unit = Unit(c.group, c.pieceLevel, c.boardLevel);
        EXPECT_FLOAT_EQ(unit->UnitLevelDamage, c.unitLevelDamage);
        EXPECT_EQ(unit->baseDamage, c.baseDamage);
        // Equal to the base damage only because no battle bonus is set in this test; DefaultDamage
        // adds that bonus when it is read.
        EXPECT_FLOAT_EQ(unit->DefaultDamage(), static_cast<float>(c.baseDamage));
        // Turns the table's -1 into the value such a unit really holds, which is 0.
        EXPECT_FLOAT_EQ(unit->dotDamage, c.dotDamage < 0 ? 0 : c.dotDamage);
        EXPECT_EQ(unit->unitPuzzleLevel, c.boardLevel);
        EXPECT_EQ(unit->sprite()->picture, unit->GetSprite(c.boardLevel));
    }
}

// The table takes the first level above the top for each family that refuses it, such as 7 for a B
// family and 8 for a P one, and Orc at 0 for the lower end. The four starters differ at the upper
// end only: their GetSprite keeps giving the last picture.
TEST_F(UnitTest, BoardLevelsPastTheTablesAreErrorsExceptForTheStarterPictures)
{
    struct Case
    {
        UnitGroups group;
        int boardLevel;
    };
    const Case errors[] = {
        {UnitGroups::Octopus, 7},  {UnitGroups::DeathChiller, 8}, {UnitGroups::Phoenix, 7},
        {UnitGroups::Beholder, 6}, {UnitGroups::Cobra, 7},        {UnitGroups::Berserker, 7},
        {UnitGroups::DarkElf, 8},  {UnitGroups::Orc, 0},
    };
    for (const Case& c : errors)
    {
        CharacterBase* unit = MakeFamilyUnit(c.group);
        const std::string what = std::string(UnitGroupName(c.group)) + " " + std::to_string(c.boardLevel);
        // SetLevel and GetSprite are checked apart because each has to refuse the level itself; a
        // caller may ask for a picture without setting a level.
        ExpectLevelError([&] { unit->SetLevel(c.boardLevel); }, what + " SetLevel");
        ExpectLevelError([&] { unit->GetSprite(c.boardLevel); }, what + " GetSprite");
    }
    for (UnitGroups group : {UnitGroups::Ogre, UnitGroups::Orc, UnitGroups::Fishman, UnitGroups::Skeleton})
    {
        auto* unit = static_cast<FamilyUnit*>(MakeFamilyUnit(group));
        // Level 6 is the first past the starters' five pictures and 9 is well beyond, so the two
        // together show a clamp and not one extra table entry.
        EXPECT_EQ(unit->GetSprite(6), unit->BoardPicture(5)) << UnitGroupName(group);
        EXPECT_EQ(unit->GetSprite(9), unit->BoardPicture(5)) << UnitGroupName(group);
    }
}

// A unit already on the board takes up a new power when its level is set again, even to the same
// level. Each case makes the unit first, then takes the power, then calls SetLevel(2) once more
// and looks at the result.
TEST_F(UnitTest, EnhancementsChangeTheStatisticsAtTheNextSetLevel)
{
    struct Case
    {
        const char* what;
        UnitGroups group;
        int pieceLevel; // at board level 2
        std::function<void(EnforceManager&)> take;
        std::function<void(const CharacterBase&)> check;
    };
    const Case cases[] = {
        {"orc attack speed", UnitGroups::Orc, 1,
         [](EnforceManager& e) { e.physicalAttackSpeedBoost = 0.09f; },
         [](const CharacterBase& u)
         {
             // The boost is taken off the attack interval, 1 - 0.09 = 0.91, so a larger boost
             // means a smaller rate value while the swing speed goes up. The swing speed is given
             // to four decimals, hence the looser comparison.
             EXPECT_FLOAT_EQ(u.defaultAtkRate, 0.91f);
             EXPECT_NEAR(u.swingSpeed, 1.2076f, 1e-4);
         }},
        {"cobra dot", UnitGroups::Cobra, 3, [](EnforceManager& e) { e.cobraDotDamageBoost = true; },
         [](const CharacterBase& u) { EXPECT_FLOAT_EQ(u.dotDamage, 11.8f); }},
        {"skeleton poison", UnitGroups::Skeleton, 1,
         [](EnforceManager& e) { e.skeletonPerHitEffect = e.skeletonDurationBoost = true; },
         [](const CharacterBase& u) { EXPECT_FLOAT_EQ(u.poisonTime, 5); }},
        {"phoenix change", UnitGroups::Phoenix, 1, [](EnforceManager& e) { e.phoenixChangeProperty = true; },
         [](const CharacterBase& u)
         {
             // Without the power the Phoenix burns, so None shows that the effect was taken away.
             // The sum below is 48.5 before it is cut to 48.
             EXPECT_EQ(u.UnitEffect, Effects::None);
             EXPECT_EQ(u.baseDamage, 48); // 5 + 29 x 1.5
         }},
        {"octopus damage", UnitGroups::Octopus, 1, [](EnforceManager& e) { e.octopusDamageBoost = true; },
         [](const CharacterBase& u) { EXPECT_EQ(u.baseDamage, 42); }},
        {"deathchiller slow", UnitGroups::DeathChiller, 1,
         [](EnforceManager& e)
         {
             e.deathChillerSlowCPowerBoost = e.deathChillerFreezeChance = true;
             e.waterSlowDurationBoost = 0.5f;
         },
         [](const CharacterBase& u)
         {
             EXPECT_FLOAT_EQ(u.slowPower, 0.55f);
             EXPECT_EQ(u.effectChance, 35) << "the power raises the freeze chance";
             EXPECT_FLOAT_EQ(u.slowTime, 1.5f);
         }},
        {"beholder stacks", UnitGroups::Beholder, 1,
         [](EnforceManager& e) { e.beholderStackOverlap = e.beholderProjectileSpeedIncrease = true; },
         [](const CharacterBase& u)
         {
             EXPECT_EQ(u.effectStack, 4);
             EXPECT_FLOAT_EQ(u.projectileSpeed, 2);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Assigns only the EnforceState part, so the manager object stays alive and registered
        // while its powers are cleared. Without this the powers of one case would still be on in
        // the next. It comes before Unit() so that the first SetLevel sees no power.
        static_cast<EnforceState&>(*enforce) = {}; // every power back at its default
        CharacterBase* unit = Unit(c.group, c.pieceLevel, 2);
        c.take(*enforce);
        unit->SetLevel(2);
        c.check(*unit);
    }
}

// The fraction is lost when the damage is written, so 45.9 is stored as 45. The bonus is a
// percentage applied on each read, 45 x 1.2 = 54, and so it works at once, without another
// SetLevel.
TEST_F(UnitTest, DefaultDamageTruncatesOnWriteAndTakesTheBattleBonusOnRead)
{
    CharacterBase* unit = MakeFamilyUnit(UnitGroups::Ogre);
    unit->SetDefaultDamage(45.9f);
    EXPECT_EQ(unit->baseDamage, 45);
    EXPECT_FLOAT_EQ(unit->DefaultDamage(), 45);
    enforce->increaseAtkDamage = 20;
    EXPECT_FLOAT_EQ(unit->DefaultDamage(), 54);
}

// Starts from a store without family keys and without a tutorial key. Making a starter has a side
// effect: it writes the starter's Unlock and Select keys. A family that is not a starter stays
// locked and gets no Unlock key.
TEST_F(UnitTest, FreshInstallDeploysTheFourStarters)
{
    for (int i = 0; i < CharacterBase::kFamilyCount; ++i)
    {
        // Relies on the families having the enum values 0 to kFamilyCount - 1 without a gap.
        const auto group = static_cast<UnitGroups>(i);
        SCOPED_TRACE(std::string(UnitGroupName(group)));
        CharacterBase* unit = MakeFamilyUnit(group);
        const bool starter = group == UnitGroups::Ogre || group == UnitGroups::Orc ||
                             group == UnitGroups::Fishman || group == UnitGroups::Skeleton;
        EXPECT_EQ(unit->unLock, starter);
        EXPECT_EQ(unit->selected, starter);
        EXPECT_EQ(store.HasKey(CharacterBase::Key(group, "Unlock")), starter);
        if (starter)
        {
            EXPECT_EQ(store.GetString(CharacterBase::Key(group, "Unlock")), "true");
            EXPECT_EQ(store.GetString(CharacterBase::Key(group, "Select")), "true");
        }
    }
}

// Octopus stands for the families that are not starters. While the tutorial runs, which a missing
// key also means, its stored "true" values are ignored; once the tutorial key reads false, they
// count. The comparison ignores case, as "False" and "TRUE" show.
TEST_F(UnitTest, CollectionStateComesFromTheKeys)
{
    struct Case
    {
        const char* what;
        const char* tutorial; // nullptr: no key
        const char* unlock;
        const char* select;
        bool unLock, selected;
    };
    const Case cases[] = {
        {"tutorial running locks a non-starter", nullptr, "true", "true", false, false},
        {"tutorial running, stored true", "true", "true", "true", false, false},
        {"tutorial done reads the keys, any case", "False", "TRUE", "false", true, false},
        {"tutorial done, selected", "false", "true", "true", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the keys of the case before, which the row without a tutorial key depends on. The
        // new keys then go in before MakeFamilyUnit, because the unit reads them while it is made.
        store.DeleteAll();
        if (c.tutorial)
            store.SetString("TutorialKey", c.tutorial);
        store.SetString("OctopusUnlock", c.unlock);
        store.SetString("OctopusSelect", c.select);
        CharacterBase* unit = MakeFamilyUnit(UnitGroups::Octopus);
        EXPECT_EQ(unit->unLock, c.unLock);
        EXPECT_EQ(unit->selected, c.selected);
    }
    store.DeleteAll();
    store.SetString("TutorialKey", "false");
    // The suffix is a lower-case "level" beside an upper-case "Piece"; the keys must be spelled
    // exactly so. Cobra has a level and pieces but no Unlock key, and stays locked: progress alone
    // does not unlock a family.
    store.SetInt("Cobralevel", 9);
    store.SetInt("CobraPiece", 33);
    CharacterBase* cobra = MakeFamilyUnit(UnitGroups::Cobra);
    EXPECT_EQ(cobra->unitPieceLevel, 9);
    EXPECT_EQ(cobra->UnitPieceCount, 33);
    EXPECT_FALSE(cobra->unLock);
}

// The price of the next collection level depends on the grade and the current level. Level 14 is
// the top, so both costs are 0 there. Each grade's starting level costs 5 pieces, but the coins
// differ: 100 for G, 500 for B and 2500 for P.
TEST_F(UnitTest, CostsFollowCollectionLevelAndGrade)
{
    struct Case
    {
        UnitGroups group; // its grade picks the column
        int level;        // 0: the grade's starting level, no key stored
        int pieces, coins;
    };
    const Case cases[] = {
        {UnitGroups::Phoenix, 0, 5, 500},  // B starts at 3
        {UnitGroups::Ogre, 0, 5, 100},     // G starts at 1
        {UnitGroups::DarkElf, 0, 5, 2500}, // P starts at 5
        {UnitGroups::Orc, 7, 500, 7500},       {UnitGroups::Orc, 13, 8000, 15000},
        {UnitGroups::Cobra, 12, 3200, 54000},  {UnitGroups::DeathChiller, 10, 160, 20000},
        {UnitGroups::DarkElf, 13, 480, 50000}, {UnitGroups::Orc, 14, 0, 0},
        {UnitGroups::Cobra, 14, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(UnitGroupName(c.group)) + " " + std::to_string(c.level));
        // Removes the level key of an earlier row. Orc and Cobra come up more than once, and a row
        // with level 0 needs the key to be absent.
        store.DeleteAll();
        if (c.level > 0)
            store.SetInt(CharacterBase::Key(c.group, "level"), c.level);
        CharacterBase* unit = MakeFamilyUnit(c.group);
        EXPECT_EQ(unit->UnitPieceMaxPiece(), c.pieces);
        EXPECT_EQ(unit->CharacterLevelUpCoin(), c.coins);
    }
    store.DeleteAll();
    EXPECT_EQ(MakeFamilyUnit(UnitGroups::Phoenix)->unitPieceLevel, 3)
        << "grade B starts at collection level 3";
    // A level outside 1..14 reads as the grade's starting level: a huge one gave negative damage.
    for (int bad : {0, 15, 1000000, INT_MIN})
    {
        // 0 and 15 are the values just outside the range and the other two are extremes. Each
        // write replaces the one before, so the store needs no clearing in between.
        store.SetInt("Phoenixlevel", bad);
        CharacterBase* phoenix = MakeFamilyUnit(UnitGroups::Phoenix);
        EXPECT_EQ(phoenix->unitPieceLevel, 3) << bad;
        EXPECT_GT(phoenix->UnitLevelDamage, 0) << bad;
    }
}

// Going from level 3 to 4 costs the Orc 25 pieces and 500 coins: 30 pieces become 5, 1000 coins
// become 500, and the running total of coins spent rises from 40 to 540.
TEST_F(UnitTest, UnitLevelUpPaysAndStoresTheNewLevel)
{
    store.SetInt("Orclevel", 3);
    store.SetInt("OrcPiece", 30);
    store.SetInt("Coins", 1000);
    store.SetInt("UseCoinValue", 40);
    CharacterBase* orc = MakeFamilyUnit(UnitGroups::Orc);
    EXPECT_FLOAT_EQ(orc->UnitLevelDamage, 9);

    // StartRoutine runs the routine up to its first wait before it returns, so payment, new level
    // and stored keys can all be checked without a frame. Only the end of the routine needs the
    // next frame, which is why the handle still reports it as running further down.
    RoutineHandle run = orc->StartRoutine(orc->UnitLevelUp(orc->unitGroup));
    EXPECT_EQ(orc->unitPieceLevel, 4);
    EXPECT_EQ(orc->UnitPieceCount, 5);
    EXPECT_FLOAT_EQ(orc->UnitLevelDamage, 12) << "initialised again with the new level";
    EXPECT_EQ(store.GetInt("Orclevel"), 4);
    EXPECT_EQ(store.GetInt("OrcPiece"), 5);
    EXPECT_EQ(store.GetInt("Coins"), 500);
    EXPECT_EQ(store.GetInt("UseCoinValue"), 540);
    EXPECT_TRUE(run.IsRunning());
    Frames(1);
    EXPECT_FALSE(run.IsRunning());
}

// Each table gives the picture number for collection levels 1 to 14: Ogre at level 7 is index 6,
// so picture 4. The steps belong to the family and not to the grade: Phoenix and Cobra are both B,
// yet at level 6 they show pictures 3 and 4.
TEST_F(UnitTest, PortraitsFollowTheCollectionLevel)
{
    struct Case
    {
        UnitGroups group;
        std::vector<int> boardPictureByCollectionLevel; // index 0 is collection level 1
    };
    const Case cases[] = {
        {UnitGroups::Ogre, {2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5}},
        {UnitGroups::Beholder, {2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5}},
        {UnitGroups::Phoenix, {2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6}},
        {UnitGroups::Cobra, {2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 6}},
        {UnitGroups::DarkElf, {2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7}},
    };
    for (const Case& c : cases)
    {
        auto* unit = static_cast<FamilyUnit*>(MakeFamilyUnit(c.group));
        // The portraits are the board pictures without the board level's numeral.
        for (int level = 1; level <= unit->PictureCount(); ++level)
            EXPECT_NE(unit->PortraitPicture(level), unit->BoardPicture(level));
        // Portrait 1 appears in none of the tables, since they start at 2; it is reached through
        // GetBasicSprite.
        EXPECT_EQ(unit->GetBasicSprite(), unit->PortraitPicture(1));
        for (size_t i = 0; i < c.boardPictureByCollectionLevel.size(); ++i)
            EXPECT_EQ(unit->GetSpriteForLevel(static_cast<int>(i) + 1),
                      unit->PortraitPicture(c.boardPictureByCollectionLevel[i]))
                << UnitGroupName(c.group) << " collection level " << i + 1;
    }
}

TEST_F(UnitTest, LevelUpScaleRaisesAtOnceAndAnimatesForSixTenths)
{
    CharacterBase* fishman = MakeFamilyUnit(UnitGroups::Fishman);
    fishman->SetLevel(2);
    const int before = fishman->baseDamage;
    fishman->LevelUpScale(fishman);
    EXPECT_EQ(fishman->unitPuzzleLevel, 3);
    EXPECT_GT(fishman->baseDamage, before);
    EXPECT_EQ(fishman->sprite()->picture, fishman->GetSprite(3));
    Frames(18);
    EXPECT_NEAR(fishman->localScale.x, 1.3f, 0.01f);
    Frames(19);
    EXPECT_EQ(fishman->localScale, Vec3(1, 1, 1));
}

// UnitGroups::None makes a treasure instead of a family unit. Its GetSprite throws for none of the
// levels tried: 4, 7 and even 0 all give the last picture, where a family refuses 0.
TEST_F(UnitTest, TreasurePieceShowsItsFourPictures)
{
    auto* treasure = static_cast<UnitTreasure*>(MakeFamilyUnit(UnitGroups::None));
    EXPECT_EQ(treasure->Type, CharacterBase::Types::Treasure);
    EXPECT_EQ(treasure->unitGroup, UnitGroups::None);
    EXPECT_TRUE(treasure->DetectEnemies().empty());
    const std::pair<int, size_t> pictures[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {7, 3}, {0, 3}};
    for (auto [level, index] : pictures)
        EXPECT_EQ(treasure->GetSprite(level), treasure->levelSprites[index]) << level;
    // Two steps from board level 1 lead to level 3, whose picture is index 2. CharacterReset then
    // takes the level back to 1 but leaves the piece a treasure.
    treasure->LevelUp();
    treasure->LevelUp();
    EXPECT_EQ(treasure->sprite()->picture, treasure->levelSprites[2]);
    treasure->CharacterReset();
    EXPECT_EQ(treasure->unitPuzzleLevel, 1);
    EXPECT_EQ(treasure->Type, CharacterBase::Types::Treasure);
}

// With the unit at (2, 3) and a reach of 3.5 to each side, each body left out has its own reason:
// "hidden" is inside but inactive, "castle" is inside but no enemy, and "far" is 4 units to the
// right. The two that remain have to come back in this order.
TEST_F(UnitTest, DetectionKeepsShownEnemiesInQueryOrder)
{
    CharacterBase* octopus = MakeFamilyUnit(UnitGroups::Octopus);
    octopus->SetPosition({2, 3, 0});
    GameObject* first = Body("first", {4, 5});
    Body("hidden", {2, 4})->SetActive(false);
    Body("castle", {2, 2}, "Castle");
    Body("far", {6, 3});
    GameObject* last = Body("last", {0, 1});
    const std::vector<GameObject*> found = octopus->DetectEnemies();
    EXPECT_EQ(found, (std::vector<GameObject*>{first, last}));
    // DetectedEnemies is static, so all units share one list that holds the result of the latest
    // detection. Code that needs its own result later should keep the returned vector.
    EXPECT_EQ(CharacterBase::DetectedEnemies, found);

    CharacterBase* alone = MakeFamilyUnit(UnitGroups::Skeleton);
    // Far from every body, so this detection finds nothing and must empty the shared list rather
    // than leave the earlier result in it.
    alone->SetPosition({20, 20, 0});
    alone->DetectEnemies();
    EXPECT_EQ(found.size(), 2u) << "a returned list never changes";
    EXPECT_TRUE(CharacterBase::DetectedEnemies.empty()) << "each detection replaces the shared list";
}

TEST_F(UnitTest, DetectionAreasFollowFamilyAndEnhancements)
{
    struct Case
    {
        const char* what;
        UnitGroups group;
        std::function<void(EnforceManager&)> take;
        Vec2 inside, outside; // enemy offsets from the unit
    };
    const auto none = [](EnforceManager&) {};
    const Case cases[] = {
        {"octopus 7 x 7", UnitGroups::Octopus, none, {3.4f, -3.4f}, {3.6f, 0}},
        {"ogre 3 x 3", UnitGroups::Ogre, none, {1.4f, 1.4f}, {1.6f, 0}},
        {"ogre 5 x 5",
         UnitGroups::Ogre,
         [](EnforceManager& e) { e.ogreRangeIncrease = true; },
         {2.4f, 0},
         {2.6f, 0}},
        {"orc circle 1.5", UnitGroups::Orc, none, {1.0f, 1.0f}, {1.2f, 1.2f}},
        {"orc circle 2.5",
         UnitGroups::Orc,
         [](EnforceManager& e) { e.orcSwordScaleIncrease = true; },
         {0, 2.4f},
         {1.9f, 1.9f}},
        {"fishman strip", UnitGroups::Fishman, none, {0.3f, 8.9f}, {0.5f, 0}},
        {"darkelf strip", UnitGroups::DarkElf, none, {0.2f, -8.9f}, {0.35f, 0}},
        {"deathchiller strip", UnitGroups::DeathChiller, none, {0.4f, 8.9f}, {0, 9.1f}},
        {"phoenix 5 x 5",
         UnitGroups::Phoenix,
         [](EnforceManager& e) { e.phoenixRangeBoost = true; },
         {2.4f, 2.4f},
         {2.6f, 0}},
        {"cobra 3 x 3", UnitGroups::Cobra, none, {1.4f, 0}, {0, 1.6f}},
        {"berserker 4 x 4",
         UnitGroups::Berserker,
         [](EnforceManager& e) { e.berserkerRangeBoost = true; },
         {1.9f, 1.9f},
         {2.1f, 0}},
        {"berserker 6 x 6",
         UnitGroups::Berserker,
         [](EnforceManager& e) { e.berserkerCastleCrushStatBoost = e.berserkerRangeBoost = true; },
         {2.9f, -2.9f},
         {3.1f, 0}},
    };
    // Away from the origin, so an area that did not move with the unit would fail.
    const Vec2 at{2, 3};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        static_cast<EnforceState&>(*enforce) = {}; // every power back at its default
        c.take(*enforce);
        CharacterBase* unit = MakeFamilyUnit(c.group);
        unit->SetPosition(Vec3(at));
        GameObject* in = Body("in", at + c.inside);
        GameObject* out = Body("out", at + c.outside);
        // Comparing with a list of one checks both bodies at once: a missed inner one and a
        // wrongly found outer one both fail.
        EXPECT_EQ(unit->DetectEnemies(), std::vector<GameObject*>{in});
        // Every case uses the same spot, so its bodies must be gone before the next one. Hiding
        // them is enough, as detection skips inactive objects.
        for (GameObject* obj : {static_cast<GameObject*>(unit), in, out})
            obj->SetActive(false);
    }
}
} // namespace

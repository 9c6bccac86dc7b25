/*
 * Holds what the units share: collection progress read from and written to the store, the price of
 * the next collection level, and the board level with its picture. Initialize loads the progress,
 * and UnitLevelUp pays, stores the new values and then runs Initialize again, so the store has to
 * be written first. Board level and collection level are separate numbers, and only the latter is
 * saved here. Detection and pictures are plain defaults for derived classes to override.
 */
#include "units/character_base.h"

#include "core/enforce_manager.h"
#include "core/wallet.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/tween.h"

#include <array>

std::vector<GameObject*> CharacterBase::DetectedEnemies;

namespace
{
constexpr int kTopCostLevel = 13;

// Pieces and coins for the next collection level, by level (1 to 13) and grade; 0 where a grade
// never stands at that level.
constexpr std::array<std::array<int, 3>, kTopCostLevel> kPieceTable = {{
    {5, 0, 0},
    {10, 0, 0},
    {25, 5, 0},
    {50, 10, 0},
    {100, 25, 5},
    {200, 50, 10},
    {500, 100, 20},
    {1000, 200, 40},
    {2000, 400, 80},
    {4000, 800, 160},
    {6000, 1600, 320},
    {8000, 3200, 480},
    {8000, 3200, 480},
}};
// Read the same way as the piece table: row is level minus one, column is grade. Going up from
// level 3 at grade B takes 5 pieces and 500 coins.
constexpr std::array<std::array<int, 3>, kTopCostLevel> kCoinTable = {{
    {100, 0, 0},
    {250, 0, 0},
    {500, 500, 0},
    {1000, 1000, 0},
    {2500, 1500, 2500},
    {5000, 3000, 7500},
    {7500, 6000, 13000},
    {10000, 12000, 26000},
    {12500, 24000, 40000},
    {15000, 36000, 20000},
    {15000, 48000, 30000},
    {15000, 54000, 40000},
    {15000, 66000, 50000},
}};

// The grade is used as the column, so G, B and P must keep the values 0, 1 and 2. A level outside
// 1 to 13 costs 0 instead of reading past the table.
int Cost(const std::array<std::array<int, 3>, kTopCostLevel>& table, int level, UnitGrades grade)
{
    if (level < 1 || level > kTopCostLevel)
        return 0;
    return table[level - 1][static_cast<int>(grade)];
}

// These are the levels at which each grade's column in the tables stops being 0.
int StartingPieceLevel(UnitGrades grade)
{
    switch (grade)
    {
    case UnitGrades::G:
        return 1;
    case UnitGrades::B:
        return 3;
    case UnitGrades::P:
        return 5;
    }
    return 1;
}

bool IsStarter(UnitGroups group)
{
    return group == UnitGroups::Ogre || group == UnitGroups::Orc || group == UnitGroups::Fishman ||
           group == UnitGroups::Skeleton;
}

} // namespace

CharacterBase::CharacterBase(std::string name_) : GameObject(std::move(name_)) {}

std::string CharacterBase::Key(UnitGroups group, std::string_view suffix)
{
    return SaveKeys::FamilyKey(group, suffix);
}

int CharacterBase::UnitPieceMaxPiece() const
{
    return Cost(kPieceTable, unitPieceLevel, UnitGrade);
}

int CharacterBase::CharacterLevelUpCoin() const
{
    return Cost(kCoinTable, unitPieceLevel, UnitGrade);
}

float CharacterBase::DefaultDamage() const
{
    return static_cast<float>(baseDamage) * (1 + EnforceManager::Instance().increaseAtkDamage / 100);
}

// The battle percentage is not taken out again, so passing back what DefaultDamage returned would
// count the bonus twice.
void CharacterBase::SetDefaultDamage(float value)
{
    baseDamage = static_cast<int>(value);
}

int CharacterBase::MaxPuzzleLevel() const
{
    switch (UnitGrade)
    {
    case UnitGrades::G:
        return 5;
    case UnitGrades::B:
        return 6;
    case UnitGrades::P:
        return 7;
    }
    return 5;
}

void CharacterBase::Initialize()
{
    Store& store = Prefs();
    const bool tutorial = TutorialRuns(store);
    // In the tutorial a treasure piece enters neither branch and keeps the flags it has.
    if (!tutorial)
    {
        selected = ParseStoredBool(store.GetString(Key(unitGroup, SelectKey), "false"), false);
        unLock = ParseStoredBool(store.GetString(Key(unitGroup, UnLockKey), "false"), false);
    }
    else if (unitGroup != UnitGroups::None)
    {
        // The tutorial battle is played with the four starters, whatever the store says.
        unLock = selected = IsStarter(unitGroup);
        // Just the starters are written. Another family gets false in memory, but its stored keys
        // stay as they were.
        if (unLock)
        {
            store.SetString(Key(unitGroup, SelectKey), "true");
            store.SetString(Key(unitGroup, UnLockKey), "true");
        }
    }
    // A family with no stored level begins at its grade's own start, for example 3 for B.
    unitPieceLevel =
        ReadRangedInt(store, Key(unitGroup, LevelKey), StartingPieceLevel(UnitGrade), SaveKeys::LevelRange);
    UnitPieceCount = store.GetInt(Key(unitGroup, PieceKey), 0);
}

void CharacterBase::LevelUp()
{
    unitPuzzleLevel += 1;
}

void CharacterBase::CharacterReset()
{
    unitPuzzleLevel = 1;
}

const std::vector<GameObject*>& CharacterBase::DetectEnemies()
{
    return _detected;
}

PictureRef CharacterBase::GetSpriteForLevel(int /*characterObjectLevel*/)
{
    return nullptr;
}

PictureRef CharacterBase::GetSprite(int /*level*/)
{
    return nullptr;
}

PictureRef CharacterBase::GetBasicSprite()
{
    return nullptr;
}

// Takes the level as given, without holding it to MaxPuzzleLevel. GetSprite is virtual, and a
// class that does not override it ends up with an empty picture.
void CharacterBase::SetLevel(int level)
{
    unitPuzzleLevel = level;
    PictureRef picture = GetSprite(level);
    if (Sprite* s = sprite())
        s->picture = std::move(picture);
}

void CharacterBase::LevelUpScale(GameObject* levelUpObject)
{
    NewSequence()
        .Append(DoScale(*levelUpObject, _levelUpScale, 0.3f))
        .Append(DoScale(*levelUpObject, _initialScale, 0.3f));
    LevelUp();
}

Routine CharacterBase::UnitLevelUp(UnitGroups unitGroups)
{
    // Both prices depend on unitPieceLevel, so they are taken before it rises. Nothing below
    // checks that the player can pay; that is up to the caller.
    const int cost = CharacterLevelUpCoin();
    const int need = UnitPieceMaxPiece();
    UnitPieceCount -= need;
    Wallet::AddCoins(-cost);
    unitPieceLevel += 1;

    Store& store = Prefs();
    // Written under the family passed in, while Initialize reads back under the unit's own
    // unitGroup. The two must match, or the old level and piece count return.
    store.SetInt(Key(unitGroups, LevelKey), unitPieceLevel);
    store.SetInt(Key(unitGroups, PieceKey), UnitPieceCount);
    store.Save();
    // Reloads level and pieces from the store, so running it before the writes above would undo
    // the purchase in memory.
    Initialize();
    AddToCounter(store, SaveKeys::UseCoinValue, cost);
    co_await NextFrame();
}

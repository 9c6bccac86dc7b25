// The store keys are the saved format: each constant and each built key must read exactly as a
// player's save has it, and no two constants may name the same entry.

#include "core/save_keys.h"

#include "platform/store.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Pairs keys from SaveKeys with the text a save holds, written out a second time by hand, so that
// changing a constant alone makes the two disagree. Constants are compared directly and passed
// through a set that finds duplicates, while keys made from a family or a stage and a suffix are
// built first and then compared. The last test turns from spelling to meaning and reads the
// tutorial flag from an in-memory store, emptied before each value.
struct Constant
{
    std::string_view key;
    std::string_view stored;
};

// The mixed capitals are part of the format: "castleHP" and "level" must stay as they are, or the
// values already saved under them are no longer found. A new constant is checked only once it has
// a row here.
const std::vector<Constant> kConstants = {
    {SaveKeys::Music, "Music"},
    {SaveKeys::Sound, "Sound"},
    {SaveKeys::TutorialKey, "TutorialKey"},
    {SaveKeys::UnitState, "unitState"},
    {SaveKeys::MoveCount, "moveCount"},
    {SaveKeys::GridHeight, "GridHeight"},
    {SaveKeys::EnforceData, "EnforceData"},
    {SaveKeys::CastleHp, "castleHP"},
    {SaveKeys::EnemyClassList, "EnemyClassList"},
    {SaveKeys::InGameLevel, "inGameLevel"},
    {SaveKeys::LevelUpPoint, "levelUpPoint"},
    {SaveKeys::ExpPoint, "expPoint"},
    {SaveKeys::Retry, "Retry"},
    {SaveKeys::LatestStage, "LatestStage"},
    {SaveKeys::ProgressWaveSuffix, "Stage_ProgressWave"},
    {SaveKeys::ClearWaveSuffix, "Stage_ClearWave"},
    {SaveKeys::MaxWaveSuffix, "Stage_MaxWave"},
    {SaveKeys::UnlockSuffix, "Unlock"},
    {SaveKeys::SelectSuffix, "Select"},
    {SaveKeys::LevelSuffix, "level"},
    {SaveKeys::PieceSuffix, "Piece"},
    {SaveKeys::DpsSuffix, "DPS"},
    {SaveKeys::Coins, "Coins"},
    {SaveKeys::Gems, "Gems"},
    {SaveKeys::Stamina, "Stamina"},
    {SaveKeys::KillEnemyValue, "KillEnemyValue"},
    {SaveKeys::KillBossValue, "KillBossValue"},
    {SaveKeys::VictoryValue, "VictoryValue"},
    {SaveKeys::UseCoinValue, "UseCoinValue"},
    {SaveKeys::MergeBoxValue, "MergeBoxValue"},
    {SaveKeys::DemoLaunches, "DemoLaunches"},
    {SaveKeys::DemoPresses, "DemoPresses"},
};

TEST(SaveKeys, ConstantsReadAsStoredAndNoTwoShareAString)
{
    std::set<std::string_view> seen;
    for (const Constant& c : kConstants)
    {
        EXPECT_EQ(c.key, c.stored);
        // insert reports false in second when the string is already in the set.
        EXPECT_TRUE(seen.insert(c.key).second) << '"' << c.key << "\" is used twice";
    }
}

TEST(SaveKeys, BuiltKeysReadAsStored)
{
    struct Case
    {
        // Owns its text, since the key is put together at run time and a view of a temporary would
        // dangle.
        std::string built;
        std::string_view stored;
    };
    // Name or number comes first and the suffix follows with no separator, so DeathChiller and
    // "level" give "DeathChillerlevel". None and stage 0 build keys like the others.
    const std::vector<Case> cases = {
        {SaveKeys::FamilyKey(UnitGroups::Ogre, SaveKeys::UnlockSuffix), "OgreUnlock"},
        {SaveKeys::FamilyKey(UnitGroups::DarkElf, SaveKeys::SelectSuffix), "DarkElfSelect"},
        {SaveKeys::FamilyKey(UnitGroups::DeathChiller, SaveKeys::LevelSuffix), "DeathChillerlevel"},
        {SaveKeys::FamilyKey(UnitGroups::Octopus, SaveKeys::PieceSuffix), "OctopusPiece"},
        {SaveKeys::FamilyKey(UnitGroups::Berserker, SaveKeys::DpsSuffix), "BerserkerDPS"},
        {SaveKeys::FamilyKey(UnitGroups::None, SaveKeys::LevelSuffix), "Nonelevel"},
        {SaveKeys::StageKey(1, SaveKeys::ProgressWaveSuffix), "1Stage_ProgressWave"},
        {SaveKeys::StageKey(20, SaveKeys::ClearWaveSuffix), "20Stage_ClearWave"},
        {SaveKeys::StageKey(6, SaveKeys::MaxWaveSuffix), "6Stage_MaxWave"},
        {SaveKeys::StageKey(0, SaveKeys::ProgressWaveSuffix), "0Stage_ProgressWave"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.stored);
}

// The board, the units and the move counter all read the tutorial flag through this one reader.
TEST(SaveKeys, TheTutorialRunsUnlessTheKeySaysFalse)
{
    struct Case
    {
        // nullopt stands for a key that is not in the store, a separate case from an empty string,
        // though both let the tutorial run.
        std::optional<std::string> stored;
        bool runs;
    } cases[] = {{std::nullopt, true}, {"true", true}, {"TRUE", true}, {"false", false},
                 {"False", false},     {"", true},     {"maybe", true}};
    std::unique_ptr<Store> store = Store::OpenInMemory();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored.value_or("(missing)"));
        // The store is shared by the cases, so without this the missing-key case would depend on
        // its place in the table.
        store->DeleteAll();
        if (c.stored)
            store->SetString(SaveKeys::TutorialKey, *c.stored);
        EXPECT_EQ(TutorialRuns(*store), c.runs);
    }
}
} // namespace

// The battle's unit pool: the deck it copies, the hidden copies, the two lists and the draw, and
// how a unit goes back.

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/rng.h"
#include "platform/store.h"
#include "units/character_pool.h"
#include "units/families.h"
#include "units/selected_unit_holder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Fixture for the pool tests. Each test gets a fresh engine on the headless backend, and the
// helpers build a deck, then a pool, and step time by hand.
class PoolTest : public ::testing::Test
{
protected:
    // Steps the engine in sixtieths of a second, so 17 frames are about 0.283 s and 20 frames
    // about 0.333 s.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(1.0f / 60.0f);
    }

    // Only adds "true" keys and never clears one, so a test that wants a smaller deck than the one
    // before has to empty the store first.
    void Deck(const std::vector<UnitGroups>& families)
    {
        // While the tutorial runs, CharacterBase::Initialize takes the four starters and ignores
        // the select keys, so the flag is switched off before a deck is chosen.
        store.SetString("TutorialKey", "false");
        for (UnitGroups group : families)
            store.SetString(CharacterBase::Key(group, CharacterBase::SelectKey), "true");
        // The holder is a shared instance, so it has to read the new keys again before anything
        // asks it for the deck.
        SelectedUnitHolder::Instance().Refresh();
    }

    // The order matters: the deck is set before the manager builds its templates, and the pool
    // copies those templates. Copies of one template lie side by side, so with poolSize 3 the
    // Octopus copies are 0 to 2, Orc 3 to 5, Cobra 6 to 8, DarkElf 9 to 11 and the treasure 12 to
    // 14.
    CharacterPool* Pool(int poolSize)
    {
        Deck({UnitGroups::Octopus, UnitGroups::Orc, UnitGroups::Cobra, UnitGroups::DarkElf});
        auto* manager = Instantiate<CharacterManager>();
        manager->Build();
        auto* pool = Instantiate<CharacterPool>(poolSize);
        pool->Fill(*manager);
        return pool;
    }

    // Positions in the pool, to compare lists by order.
    static std::vector<size_t> Indices(const CharacterPool& pool, const std::vector<CharacterBase*>& units)
    {
        // A unit that is not in the pool gets the index one past the end, for instance 15 in a
        // pool of 15, so it fails a comparison instead of being skipped.
        std::vector<size_t> indices;
        for (CharacterBase* unit : units)
            indices.push_back(static_cast<size_t>(
                std::find(pool.pooledCharacters.begin(), pool.pooledCharacters.end(), unit) -
                pool.pooledCharacters.begin()));
        return indices;
    }

    // Members are initialised in declaration order, so the engine exists by the time Prefs() is
    // called for the reference below it.
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    Store& store = Prefs();
};

TEST_F(PoolTest, TheDeckIsTheSelectedFamiliesOrElseTheStarters)
{
    using G = UnitGroups;
    const std::vector<G> starters = {G::Ogre, G::Orc, G::Fishman, G::Skeleton};
    struct Case
    {
        const char* what;
        std::vector<G> selected;
        std::vector<G> deck;
    };
    // The second case is selected out of family order on purpose: the deck must follow the enum,
    // not the order in which the keys were written.
    const Case cases[] = {
        {"nothing stored", {}, starters},
        {"four, in family order",
         {G::DarkElf, G::Cobra, G::Octopus, G::Phoenix},
         {G::Octopus, G::Phoenix, G::Cobra, G::DarkElf}},
        {"three are not a deck", {G::Octopus, G::Cobra, G::DarkElf}, starters},
    };
    for (const Case& c : cases)
    {
        // Without this the Phoenix key of the second case would survive into the third, make its
        // three families four, and hide the fall back to the starters.
        store.DeleteAll();
        Deck(c.selected);
        EXPECT_EQ(SelectedUnitHolder::Instance().selectedUnit, c.deck) << c.what;
    }
}

TEST_F(PoolTest, EditingTheDeckKeepsItsOrderFlagsAndSelectKeysTogether)
{
    using G = UnitGroups;
    SelectedUnitHolder& holder = SelectedUnitHolder::Instance();
    // Positions used below: 0 Octopus, 1 Ogre, 2 Orc, 3 Cobra, 4 DarkElf.
    std::vector<CharacterBase*> families;
    for (G family : {G::Octopus, G::Ogre, G::Orc, G::Cobra, G::DarkElf})
        families.push_back(MakeFamilyUnit(family));
    auto key = [](G family) { return CharacterBase::Key(family, CharacterBase::SelectKey); };
    // Starts from an empty list without calling Deck, which leaves the DarkElf key unwritten for
    // the HasKey check further down.
    holder.selectedUnit.clear();
    for (CharacterBase* family : {families[3], families[0], families[1], families[2]})
        holder.Add(*family);
    EXPECT_EQ(holder.selectedUnit, (std::vector<G>{G::Cobra, G::Octopus, G::Ogre, G::Orc}))
        << "in added order";
    EXPECT_TRUE(holder.IsFull());
    EXPECT_TRUE(families[3]->selected);
    EXPECT_EQ(store.GetString(key(G::Cobra), ""), "true");

    holder.Add(*families[4]);
    holder.Add(*families[0]);
    EXPECT_EQ(holder.selectedUnit, (std::vector<G>{G::Cobra, G::Octopus, G::Ogre, G::Orc}))
        << "a fifth family and a second copy are refused";
    // A refused add must leave no trace, neither in the unit's flag nor as a key in the store.
    EXPECT_FALSE(families[4]->selected);
    EXPECT_FALSE(store.HasKey(key(G::DarkElf)));

    holder.Remove(*families[0]);
    // DarkElf was never in the deck, yet removing it still writes "false" where there was no key.
    // The list keeps its order and loses just Octopus.
    holder.Remove(*families[4]);
    EXPECT_EQ(holder.selectedUnit, (std::vector<G>{G::Cobra, G::Ogre, G::Orc}));
    EXPECT_FALSE(families[0]->selected);
    EXPECT_EQ(store.GetString(key(G::Octopus), ""), "false");
    EXPECT_EQ(store.GetString(key(G::DarkElf), ""), "false") << "out of the deck, whatever it held";
    EXPECT_TRUE(holder.Contains(G::Orc));
    EXPECT_FALSE(holder.Contains(G::Octopus));
}

TEST_F(PoolTest, FillMakesHiddenCopiesOfEachTemplateTreasureLast)
{
    CharacterPool* pool = Pool(3);
    EXPECT_EQ(CharacterPool::Instance, pool);
    EXPECT_EQ(CharacterManager::Instance->characterList,
              (std::vector<UnitGroups>{UnitGroups::Octopus, UnitGroups::Orc, UnitGroups::Cobra,
                                       UnitGroups::DarkElf, UnitGroups::None}));
    // Five templates with three copies each give 15 entries, in the order of the manager's list.
    const std::vector<UnitGroups> expected = {
        UnitGroups::Octopus, UnitGroups::Octopus, UnitGroups::Octopus, UnitGroups::Orc,   UnitGroups::Orc,
        UnitGroups::Orc,     UnitGroups::Cobra,   UnitGroups::Cobra,   UnitGroups::Cobra, UnitGroups::DarkElf,
        UnitGroups::DarkElf, UnitGroups::DarkElf, UnitGroups::None,    UnitGroups::None,  UnitGroups::None,
    };
    std::vector<UnitGroups> groups;
    for (CharacterBase* unit : pool->pooledCharacters)
    {
        groups.push_back(unit->unitGroup);
        EXPECT_FALSE(unit->ActiveSelf());
        EXPECT_EQ(unit->Parent(), pool);
        EXPECT_EQ(unit->unitPuzzleLevel, 1);
        // The treasure has no family, so the damage check leaves it out.
        if (unit->unitGroup != UnitGroups::None)
        {
            EXPECT_GT(unit->baseDamage, 0) << "statistics of board level 1";
        }
    }
    EXPECT_EQ(groups, expected);
    EXPECT_TRUE(pool->UsePoolCharacterList().empty());
}

TEST_F(PoolTest, ShownCopiesAreInUseAndTheFirstDrawTakesEveryFreeOne)
{
    CharacterPool* pool = Pool(3);
    // Shown in reverse order, treasure copy 13 before Octopus copy 2, so the expected {2, 13}
    // proves that the list follows the pool and not the time of showing.
    pool->pooledCharacters[13]->SetActive(true);
    pool->pooledCharacters[2]->SetActive(true);
    EXPECT_EQ(Indices(*pool, pool->UsePoolCharacterList()), (std::vector<size_t>{2, 13}));

    std::vector<size_t> free;
    for (size_t i = 0; i < 15; ++i)
        if (i != 2 && i != 13)
            free.push_back(i);
    EXPECT_EQ(Indices(*pool, pool->NotUsePoolCharacterList()), free);
    // The flag turns true once the full draw has been made. Later draws pick a random part of the
    // free copies, so the next one is expected to return fewer than 13.
    EXPECT_TRUE(pool->theFirst);
    EXPECT_LT(pool->NotUsePoolCharacterList().size(), free.size());

    // As after a stage clear or a board restore.
    pool->theFirst = false;
    // Clearing the flag makes the next draw a full one again.
    EXPECT_EQ(Indices(*pool, pool->NotUsePoolCharacterList()), free);
}

TEST_F(PoolTest, LaterDrawsTakeTreasureFirstAndAboutTheirShares)
{
    constexpr int kCopies = 40;
    constexpr int kDraws = 100;
    CharacterPool* pool = Pool(kCopies);
    // The four families fill indices 0 to 159, so the treasure starts at 160.
    const size_t firstTreasure = 4 * kCopies;
    // Uses up the full first draw, which would otherwise count towards the shares.
    pool->NotUsePoolCharacterList();
    // Seeded after the pool is built, so the counted draws repeat from run to run.
    Rng().Seed(2024);
    int families = 0, treasures = 0;
    for (int draw = 0; draw < kDraws; ++draw)
    {
        const std::vector<size_t> drawn = Indices(*pool, pool->NotUsePoolCharacterList());
        // Finds the first family copy. A draw such as {161, 170, 3, 9} splits before the 3, and
        // each side is then checked to be in rising order.
        const auto split =
            std::find_if(drawn.begin(), drawn.end(), [&](size_t i) { return i < firstTreasure; });
        ASSERT_TRUE(std::all_of(split, drawn.end(), [&](size_t i) { return i < firstTreasure; }))
            << "treasure copies come first";
        ASSERT_TRUE(std::is_sorted(drawn.begin(), split) && std::is_sorted(split, drawn.end()))
            << "each part keeps pool order";
        treasures += static_cast<int>(split - drawn.begin());
        families += static_cast<int>(drawn.end() - split);
    }
    // Out of 100 draws from 160 family copies, 0.23 is about 3680 of 16000. For the 40 treasure
    // copies 0.08 is about 320 of 4000.
    EXPECT_NEAR(families / double(4 * kCopies * kDraws), 0.23, 0.02);
    EXPECT_NEAR(treasures / double(kCopies * kDraws), 0.08, 0.02);
}

TEST_F(PoolTest, AReturnedUnitShrinksThenResetsAndHides)
{
    CharacterPool* pool = Pool(2);
    CharacterBase* unit = pool->pooledCharacters[2]; // an Orc
    unit->SetActive(true);
    unit->SetLevel(4);
    // Copy 3 is the other Orc and stays at level 1, so its damage is the value the returned unit
    // must come back to.
    const int levelOneDamage = pool->pooledCharacters[3]->baseDamage;

    CharacterPool::ReturnToPool(unit);
    // A null unit is accepted and changes nothing.
    CharacterPool::ReturnToPool(nullptr);
    // After about 0.28 s the unit is still shrinking, and until that ends it keeps its level and
    // counts as in use. The three frames further down carry it past the end, where reset and
    // hiding have both happened.
    Frames(17);
    EXPECT_EQ(unit->unitPuzzleLevel, 4);
    EXPECT_TRUE(unit->ActiveSelf());
    EXPECT_EQ(pool->UsePoolCharacterList(), std::vector<CharacterBase*>{unit});
    EXPECT_LT(unit->localScale.x, 1);

    Frames(3);
    EXPECT_EQ(unit->unitPuzzleLevel, 1);
    EXPECT_EQ(unit->baseDamage, levelOneDamage);
    EXPECT_FALSE(unit->ActiveSelf());
    EXPECT_TRUE(pool->UsePoolCharacterList().empty());
    EXPECT_NEAR(unit->localScale.x, 0.3f, 1e-6) << "the spawner scales it back when it shows it again";
}
} // namespace

/*
 * Drives the visible and audible results of a hit through a headless engine: floating damage
 * numbers, pooled death effects, damage totals on the result rows and in the console, and attack
 * sounds. A typical test builds its objects, starts a routine or calls a method, steps the engine
 * by a fixed number of frames and then looks at what is shown. Time moves through those stepped
 * frames alone, so the expected heights and visibility follow from how many frames have run since
 * a routine began. The console test works in a battle scene built by its own fixture, and the
 * number format test needs no engine.
 */
#include "core/enforce_manager.h"
#include "core/sound_manager.h"
#include "enemies/enemy_base.h"
#include "fight/damage_popup.h"
#include "fight/dps.h"
#include "fight/fx_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/time.h"
#include "tests/support/battle_fixture.h"
#include "units/character_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace
{
// One frame at 60 frames a second. Frame counts below are seconds times 60 with a few frames added
// to get past a deadline: 61 for one second, 80 for the 1.2 s a damage number lasts.
constexpr float kStep = 1.0f / 60.0f;

// The constructor builds the engine before a test body runs, because the free calls in the tests,
// such as Instantiate, Prefs and GameAudio, name no engine and need one to exist.
class FeedbackTest : public ::testing::Test
{
protected:
    FeedbackTest() { _engine = std::make_unique<Engine>(EngineSetup{}, std::make_unique<HeadlessBackend>()); }

    // Runs the frames one after another before it returns, so a check right after it sees the
    // state at that exact time; 30 frames are half a second.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            _engine->Frame(kStep);
    }
    // The boss flag matters to the damage numbers: it changes their starting height and their
    // scale.
    EnemyBase* Enemy(Vec3 at, bool boss = false)
    {
        auto* enemy = Instantiate<EnemyBase>("Enemy", EnemyBase::EnemyClasses::Farmer);
        enemy->SetPosition(at);
        enemy->EnemyType = boss ? EnemyBase::EnemyTypes::Boss : EnemyBase::EnemyTypes::Normal;
        return enemy;
    }
    // The deck, each family with one pooled copy.
    void Deck(std::vector<UnitGroups> deck)
    {
        // The deck goes to both managers. The pool is filled from the character manager, so that
        // list has to be set before Fill.
        Instantiate<EnforceManager>()->characterList = deck;
        auto* characters = Instantiate<CharacterManager>();
        characters->characterList = deck;
        Instantiate<CharacterPool>(1)->Fill(*characters);
    }

    std::unique_ptr<Engine> _engine;
};

// The first step already rises by one frame's share when the hit lands after the first frame.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    // A number rises by 0.2 in a second, about 0.0033 a frame when spread evenly. The tolerance of
    // 0.004 lets one such step through but not two, which would be 0.0067.
    EXPECT_NEAR(actual.y, expected.y, 0.004f) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
}

// The shown ones of a list of objects, in its order.
template <class List> std::vector<typename List::value_type> ShownIn(const List& list)
{
    std::vector<typename List::value_type> shown;
    // Entries are used without a null check, so the list must hold real objects.
    for (auto* object : list)
        if (object->ActiveSelf())
            shown.push_back(object);
    return shown;
}

std::vector<DamageNumber*> Shown(const DamagePopup& popups)
{
    return ShownIn(popups.Popups());
}

// 1005 is the telling case for rounding: 1.005 has no exact binary form and lies just below its
// written value, so plain two-place formatting would give 1.00K instead of 1.01K. 999994 stays in
// thousands as 999.99K, and the largest int stays in millions because no larger unit follows.
TEST(UnitDpsTranslate, FormatsWholeNumbersHalfUp)
{
    const struct
    {
        int damage;
        const char* text;
    } cases[] = {
        {0, "0"},           {999, "999"},
        {1000, "1.00K"},    {1005, "1.01K"},
        {13145, "13.15K"},  {15320, "15.32K"},
        {12345, "12.35K"},  {999994, "999.99K"},
        {1000000, "1.00M"}, {1500000, "1.50M"},
        {2345678, "2.35M"}, {1004999, "1.00M"},
        {1005000, "1.01M"}, {2147483647, "2147.48M"},
    };
    for (const auto& c : cases)
    {
        // The result row and the console have a function each, and both are held to the same table
        // so that they show equal text for equal damage.
        EXPECT_EQ(Dps::UnitDpsTranslate(c.damage), c.text) << c.damage;
        EXPECT_EQ(DpsConsole::UnitDpsTranslate(c.damage), c.text) << c.damage;
    }
}

TEST_F(FeedbackTest, PopupRisesOverTheEnemyInItsStateColourThenHides)
{
    auto* popups = Instantiate<DamagePopup>();
    ASSERT_EQ(popups->Popups().size(), size_t(DamagePopup::kPoolSize));
    EXPECT_TRUE(Shown(*popups).empty());

    // The rows set overlapping flags to fix the priority: bleeding wins over poison and burn,
    // poison wins over burn, and white is left for an enemy with none of the three.
    const struct
    {
        const char* what;
        bool bleed, poison, burn;
        Color color;
    } cases[] = {
        {"plain", false, false, false, Color::White()},
        {"bleeding", true, true, true, Color{0.82f, 0.089f, 0.089f, 1}},
        {"poisoned", false, true, true, Color{0.0264f, 0.8018f, 0.1808f, 1}},
        {"burning", false, false, true, Color{1, 0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        EnemyBase* enemy = Enemy({2, 5, 0.3f});
        enemy->isBleed = c.bleed;
        enemy->isPoison = c.poison;
        enemy->isBurn = c.burn;
        // No frame runs between this call and the check that follows, so the routine has to show
        // its number as soon as it is started.
        popups->StartRoutine(popups->DamageTextPopup(enemy, 42));
        std::vector<DamageNumber*> shown = Shown(*popups);
        ASSERT_EQ(shown.size(), 1u) << c.what;
        DamageNumber* popup = shown[0];
        // A normal enemy's number starts 0.5 above it, 5 + 0.5 = 5.5, and at depth 0 although the
        // enemy stands at 0.3.
        ExpectNear(popup->Position(), {2, 5.5f, 0}, c.what);
        const std::vector<GameObject*> glyphs = ShownIn(popup->Glyphs());
        ASSERT_EQ(glyphs.size(), 2u) << c.what; // "42"
        for (const GameObject* glyph : glyphs)
        {
            EXPECT_EQ(glyph->sprite()->color, c.color) << c.what;
            EXPECT_TRUE(glyph->sprite()->picture) << c.what;
        }

        Frames(61); // a second of game time: risen by 0.2
        EXPECT_NEAR(popup->Position().y, 5.7f, 1e-4f) << c.what;
        EXPECT_TRUE(popup->ActiveSelf()) << c.what;
        // 61 and 13 frames make 74, about 1.23 s, just past the 1.2 s at which the number has to
        // be hidden and free again.
        Frames(13); // then 0.2 s of real time
        EXPECT_FALSE(popup->ActiveSelf()) << c.what;
        EXPECT_TRUE(popup->IsFree()) << c.what;
    }
}

TEST_F(FeedbackTest, NewValuesReuseTheCharacterPicturesLaidOutCentred)
{
    auto* number = Instantiate<DamageNumber>();
    std::map<char, const Picture*> pictureOf;
    // The extremes are the longest texts an int can give. The smallest int is written as a
    // subtraction because 2147483648 by itself does not fit an int.
    std::vector<int> values{-7, 2147483647, -2147483647 - 1};
    for (int value = 1; value <= 20000; value += 7)
        values.push_back(value);
    for (int value : values)
    {
        number->Show(value, Color::White());
        const std::string text = std::to_string(value);
        const std::vector<GameObject*> glyphs = ShownIn(number->Glyphs());
        // One DamageNumber shows the whole series, so glyphs left over from a longer value must be
        // hidden: -2147483648 needs eleven, and the 1 right after it needs one.
        ASSERT_EQ(glyphs.size(), text.size()) << value;
        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            const Picture* picture = glyphs[i]->sprite()->picture.get();
            ASSERT_TRUE(picture) << value;
            // emplace keeps an entry that is already there, so the map holds the first picture
            // seen for a character and later glyphs are compared with that one. A picture made
            // anew for each value would fail here.
            const auto known = pictureOf.emplace(text[i], picture);
            EXPECT_EQ(known.first->second, picture) << "a new picture for '" << text[i] << "' in " << value;
            if (i > 0)
            {
                EXPECT_GT(glyphs[i]->localPosition.x, glyphs[i - 1]->localPosition.x) << value;
            }
        }
        // The line's outer edges are as far left of the number's centre as right of it.
        const float left = glyphs.front()->localPosition.x - glyphs.front()->sprite()->picture->Size().x / 2;
        const float right = glyphs.back()->localPosition.x + glyphs.back()->sprite()->picture->Size().x / 2;
        EXPECT_NEAR(left, -right, 1e-5f) << value;
    }
    EXPECT_EQ(pictureOf.size(), 11u) << "ten digits and the minus sign";
}

TEST_F(FeedbackTest, BossPopupStartsHigherAndLargerAndTheNextNormalOneIsNormalSize)
{
    auto* popups = Instantiate<DamagePopup>();
    EnemyBase* boss = Enemy({3, 6, 0}, true);
    popups->StartRoutine(popups->DamageTextPopup(boss, 500));
    DamageNumber* popup = Shown(*popups).at(0);
    // Exact comparison works because no frame has run yet. The boss offset is 1.7, so 6 becomes
    // 7.7, against 0.5 for a normal enemy.
    EXPECT_EQ(popup->Position(), (Vec3{3, 7.7f, 0}));
    EXPECT_EQ(popup->localScale, (Vec3{1.5f, 1.5f, 0}));
    Frames(80);

    popups->StartRoutine(popups->DamageTextPopup(Enemy({1, 1, 0}), 5));
    ASSERT_EQ(Shown(*popups).at(0), popup); // the same pooled number, reused
    // The reused number still carried the boss scale of 1.5, 1.5, 0, so showing it for a normal
    // enemy has to set the three axes again.
    EXPECT_EQ(popup->localScale, (Vec3{1, 1, 1}));
}

TEST_F(FeedbackTest, NumberHiddenByANewerHitIsNotHandedOutWhileItsRoutineRuns)
{
    auto* popups = Instantiate<DamagePopup>();
    EnemyBase* first = Enemy({1, 4, 0});
    EnemyBase* other = Enemy({4, 4, 0});
    popups->StartRoutine(popups->DamageTextPopup(first, 10));
    DamageNumber* older = Shown(*popups).at(0);
    Frames(30);

    popups->StartRoutine(popups->DamageTextPopup(first, 11));
    std::vector<DamageNumber*> shown = Shown(*popups);
    ASSERT_EQ(shown.size(), 1u);
    DamageNumber* newer = shown[0];
    EXPECT_NE(newer, older);
    EXPECT_FALSE(older->ActiveSelf());
    // Hidden is not the same as free. The first routine still moves this number, and handing it
    // out now would let two routines drive one object, with the older one hiding it too early.
    EXPECT_FALSE(older->IsFree());

    // A hit on another enemy gets a third number, never the hidden one still moving.
    popups->StartRoutine(popups->DamageTextPopup(other, 12));
    shown = Shown(*popups);
    ASSERT_EQ(shown.size(), 2u);
    // Picks out the number that is not the newer one, so the test does not depend on the order in
    // which the pool lists them.
    DamageNumber* third = shown[0] == newer ? shown[1] : shown[0];
    EXPECT_NE(third, older);
    ExpectNear(third->Position(), {4, 4.5f, 0});

    // The older routine ends (1.2 s after its start) without touching the others.
    Frames(45);
    // The older routine is now 75 frames old, 1.25 s, and has ended; the other two are 45 frames
    // old, 0.75 s, and still rise.
    EXPECT_TRUE(older->IsFree());
    EXPECT_TRUE(newer->ActiveSelf());
    EXPECT_TRUE(third->ActiveSelf());
    // After 0.75 s the rise is about 0.15, which puts the third number near 4.65, inside the two
    // bounds.
    EXPECT_GT(third->Position().y, 4.6f);
    EXPECT_LT(third->Position().y, 4.7f) << "still rising";
}

TEST_F(FeedbackTest, ZeroDamageShowsNothingAndHidesTheEarlierNumber)
{
    auto* popups = Instantiate<DamagePopup>();
    EnemyBase* enemy = Enemy({2, 3, 0});
    popups->StartRoutine(popups->DamageTextPopup(enemy, 7));
    DamageNumber* earlier = Shown(*popups).at(0);
    // A zero hit still acts on the enemy's earlier number: it takes down the 7 and puts nothing in
    // its place.
    popups->StartRoutine(popups->DamageTextPopup(enemy, 0));
    EXPECT_TRUE(Shown(*popups).empty());
    EXPECT_FALSE(earlier->ActiveSelf());

    enemy->SetActive(false);
    popups->StartRoutine(popups->DamageTextPopup(enemy, 9));
    EXPECT_TRUE(Shown(*popups).empty()) << "no number over a hidden enemy";
}

TEST_F(FeedbackTest, AllNumbersInUseShowNoMore)
{
    auto* popups = Instantiate<DamagePopup>();
    std::vector<EnemyBase*> enemies;
    // Makes one enemy more than there are numbers. They have to be different enemies, since a
    // second hit on the same one would hide its first number and the pool would not fill up.
    for (int i = 0; i <= DamagePopup::kPoolSize; ++i)
        enemies.push_back(Enemy({float(i % 6), float(i / 6), 0}));
    for (int i = 0; i < DamagePopup::kPoolSize; ++i)
        popups->StartRoutine(popups->DamageTextPopup(enemies[size_t(i)], i + 1));
    EXPECT_EQ(Shown(*popups).size(), size_t(DamagePopup::kPoolSize));
    // The hit that finds no free number is dropped; it takes none from the numbers already shown.
    popups->StartRoutine(popups->DamageTextPopup(enemies.back(), 1));
    EXPECT_EQ(Shown(*popups).size(), size_t(DamagePopup::kPoolSize));
    Frames(80);
    EXPECT_TRUE(Shown(*popups).empty());
}

TEST_F(FeedbackTest, DeathEffectsArePooledAndLastHalfASecondOfRealTime)
{
    auto* fx = Instantiate<FxManager>();
    ASSERT_EQ(fx->bornPoolList.size(), size_t(FxManager::kPoolSize));
    Time().timeScale = 0; // a reward panel stops the clock; the puffs still end
    // Asks for one effect more than the pool holds. The extra call must leave the earlier ones in
    // place, which the position of entry 3 confirms below.
    for (int i = 0; i < FxManager::kPoolSize + 1; ++i)
        fx->DeadEffect({float(i), 2, 0});
    const auto shownCount = [&]
    {
        return std::count_if(fx->bornPoolList.begin(), fx->bornPoolList.end(),
                             [](GameObject* e) { return e->ActiveSelf(); });
    };
    EXPECT_EQ(shownCount(), FxManager::kPoolSize);
    EXPECT_EQ(fx->bornPoolList[3]->Position(), (Vec3{3, 2, 0}));
    // 29 frames are 0.483 s, still inside the half second; two more make 0.517 s and pass it.
    Frames(29);
    EXPECT_EQ(shownCount(), FxManager::kPoolSize);
    Frames(2);
    EXPECT_EQ(shownCount(), 0);
}

TEST_F(FeedbackTest, ResultRowsShowEachFamilysDamageAndClearTheRecord)
{
    Deck({UnitGroups::Orc, UnitGroups::Fishman, UnitGroups::Octopus, UnitGroups::DeathChiller});
    Store& store = Prefs();
    // Octopus and DeathChiller get no stored value, so their rows have to fall back to 0.
    store.SetInt("OrcDPS", 12345);
    store.SetInt("FishmanDPS", 800);

    auto* row = Instantiate<Dps>();
    row->SetActive(false); // the template
    auto* grid = Instantiate<Widget>("DpsGrid");
    Text* total = MakeText("TotalDps", "", nullptr, {0, 0}, {200, 50}, {});
    // Adds one row per deck family to the grid, in deck order, which is why the expected values
    // below can be matched by index.
    row->UnitDps(total, grid);

    ASSERT_EQ(grid->Children().size(), 4u);
    const struct
    {
        const char* text;
        PictureRef back;
    } expected[] = {
        {"12.35K", row->greenBack}, {"800", row->greenBack}, {"0", row->blueBack}, {"0", row->purpleBack}};
    for (size_t i = 0; i < 4; ++i)
    {
        auto* r = dynamic_cast<Dps*>(grid->Children()[i]);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->unitDps->text, expected[i].text) << i;
        EXPECT_EQ(r->unitBack->picture, expected[i].back) << i;
        EXPECT_TRUE(r->unitSprite->picture) << i;
    }
    // The total is 12345 + 800 = 13145, shown as 13.15K.
    EXPECT_EQ(total->text, "13.15K");
    // The keys are removed rather than set to 0, so the shown damage is not carried into the next
    // count.
    EXPECT_FALSE(store.HasKey("OrcDPS"));
    EXPECT_FALSE(store.HasKey("FishmanDPS"));
}

// The console in its battle scene, not started, among the screen's other buttons.
struct ConsoleScene : ::testing::Test, BattleFixture
{
};

TEST_F(ConsoleScene, ShowsTheRecordAndClosesOnATouchElsewhere)
{
    // Octopus is third in the deck built below, so its value has to turn up in the console's third
    // slot.
    Prefs().SetInt("OctopusDPS", 2345678);
    Build({.deck = {UnitGroups::Orc, UnitGroups::Fishman, UnitGroups::Octopus, UnitGroups::DeathChiller,
                    UnitGroups::Cobra},
           .emptyBoard = EmptyBoard{}});
    auto* console = dynamic_cast<DpsConsole*>(Objects().Find("DpsConsole"));
    ASSERT_TRUE(console);
    Frames(1);
    EXPECT_EQ(console->unit3DpsText->text, "2.35M");
    EXPECT_EQ(console->unit1DpsText->text, "0");
    EXPECT_EQ(console->unit3BackSprite->picture, console->blueBack);
    EXPECT_EQ(console->unit4BackSprite->picture, console->purpleBack);
    Prefs().SetInt("OrcDPS", 1500);
    Frames(1);
    EXPECT_EQ(console->unit1DpsText->text, "1.50K") << "read every frame";

    console->ToggleDps();
    EXPECT_TRUE(console->dpsPanel->ActiveSelf());
    // The panel is active at once but has no height yet; it unfolds over the following frames and
    // is at full height after 20 of them, a third of a second.
    EXPECT_EQ(console->dpsPanel->localScale.y, 0);
    Frames(20);
    EXPECT_FLOAT_EQ(console->dpsPanel->localScale.y, 1);

    // A touch on the panel keeps it; one on the field closes it.
    const auto touch = [&](Vec2 at)
    {
        // The press lasts one frame. The 25 frames after the release give a closing panel time to
        // fold up and become inactive.
        Backend().SetPointer({true, at});
        Frames(1);
        Backend().SetPointer({false, at});
        Frames(25);
    };
    touch(console->dpsPanel->ViewRect().Center());
    EXPECT_TRUE(console->dpsPanel->ActiveSelf());
    touch({400, 900});
    EXPECT_FALSE(console->dpsPanel->ActiveSelf());
}

TEST_F(FeedbackTest, AttackSoundsPlayOneAtATimeOnTheAttackChannel)
{
    auto* sounds = Instantiate<SoundManager>();
    for (const char* clip :
         {SoundManager::iagAttackMotion, SoundManager::bcjAttackMotion, SoundManager::cAttackMotion,
          SoundManager::dAttackMotion, SoundManager::kfeAttackMotion})
    {
        const AudioClip* c = GameAudio().Clip(clip);
        ASSERT_TRUE(c) << clip;
        EXPECT_GT(c->Length(), 0.05f) << clip;
        EXPECT_LT(c->Length(), 0.5f) << clip;
        // One sample other than zero is enough to show that the clip is not silent.
        EXPECT_TRUE(std::any_of(c->Samples().begin(), c->Samples().end(), [](int16_t s) { return s != 0; }))
            << clip;
        sounds->AttackSoundEffect(clip);
        // No frame runs between the clips, so the earlier sound has had no time to end. The same
        // named source must switch to the new clip, which keeps attack sounds from piling up.
        AudioSource* source = GameAudio().Source("AttackSound");
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Clip(), c);
        EXPECT_TRUE(source->IsPlaying());
    }
}
} // namespace

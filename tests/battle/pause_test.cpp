// The pause panel: the stopped clock, Continue and Home, the music switch, and the deck's skill
// tiles read from a small skill table, on a headless engine.

#include "battle/pause_manager.h"

#include "battle/game_manager.h"
#include "battle/stage_manager.h"
#include "board/spawn_manager.h"
#include "core/enforce_manager.h"
#include "core/sound_manager.h"
#include "core/sound_switches.h"
#include "growth/enforce_powers.h"
#include "growth/power_art.h"
#include "growth/skill_art.h"
#include "lobby/select_scene.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "tests/support/battle_fixture.h"
#include "tests/support/expect_error_log.h"
#include "units/character_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Two Ogre skills per level 1 to 13 would crowd the grid; one each, in a shuffled order, with the
// three kinds of line end.
const char* kSkillTable = "Family,Level,Code,Type,Grade,Note,EngDesc,PopupDesc,Values\r\n"
                          "Ogre,11,6,OgreAttackSpeedBoost,P,-,Eleven,Club eleven,5\n"
                          "Ogre,1,1,OgreThirdAttackDamageBoost,G,-,One,Club one,5\r"
                          "Ogre,13,7,OgreKnockBackChance,P,-,Thirteen,Club thirteen,5\r\n"
                          "Ogre,5,3,OgreRangeIncrease,B,-,Five,Club five||second line,5\n"
                          "Ogre,3,2,OgreStatusAilmentSlowEffect,G,-,Three,Club three,5\n"
                          "Ogre,9,5,OgreStatusAilmentDamageBoost,B,-,Nine,Club nine,5\n"
                          "Ogre,7,4,OgreAttackPowerBoost,G,-,Seven,Club seven,5\n"
                          "Orc,1,8,OrcSwordScaleIncrease,G,-,One,Blade one,5\n";

// A copy of the stage table beside the small skill table, in a folder of the test's own.
fs::path SkillAssets()
{
    // The process id keeps test binaries running side by side apart, and the test name keeps tests
    // within one process apart. The path has to come out the same on every call during a test,
    // because the set-up and the fixture's member each work it out for themselves.
    return fs::temp_directory_path() / ("tilekeep_pause_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Runs while the fixture's base class is still being constructed, before the assets member exists,
// which is why it asks for the path again instead of reading that member.
EngineSetup SkillAssetsSetup()
{
    const fs::path assets = SkillAssets();
    // Clears whatever an earlier run may have left: copy_file without options throws when its
    // target already exists.
    fs::remove_all(assets);
    fs::create_directories(assets / "tables");
    fs::copy_file(fs::path(TILEKEEP_SOURCE_ASSETS) / "tables" / "StageData.csv",
                  assets / "tables" / "StageData.csv");
    // Binary mode keeps the mixed line ends exactly as written. The stream is a temporary, so it
    // is closed at the end of this statement and the table is complete on disk before an engine is
    // set up on the folder.
    std::ofstream(assets / "tables" / "SkillData.csv", std::ios::binary) << kSkillTable;
    EngineSetup setup;
    setup.assetsDir = assets.string();
    return setup;
}

// Gives each test its own engine on its own copy of the tables, so a test may delete or change a
// table without touching the source assets. A test stores its preferences first, then calls Build,
// then Open; pause is null until Build has run.
struct PauseTest : ::testing::Test, BattleFixture
{
    fs::path assets = SkillAssets();
    PauseManager* pause = nullptr;

    PauseTest() : BattleFixture(SkillAssetsSetup())
    {
        // The lobby is an empty scene here, so loading it adds nothing to the store, which the
        // Home test compares as a whole.
        Scenes().Register(kSelectScene, [] {});
        Prefs().SetString("TutorialKey", "false");
        Prefs().SetInt("LatestStage", 3);
    }
    ~PauseTest() override { fs::remove_all(assets); }

    // The battle scene, not started: the panel is looked at, not the board.
    void Build()
    {
        BattleFixture::Build({.deck = kDeck, .poolSize = 1, .emptyBoard = EmptyBoard{}});
        // Taken only after the scene is built, since the scene brings the panel's manager with it.
        pause = PauseManager::Instance;
    }

    void Tap(const DescribedTile& tile) { Tap(*tile.button); }
    // Moves the real pointer to the widget's centre. Down and up each get a frame of their own:
    // set both before a single frame and the press would be overwritten before anything saw it. It
    // works with the clock stopped as well.
    void Tap(const Widget& widget)
    {
        const Vec2 at = widget.ViewRect().Center();
        Backend().SetPointer({true, at});
        Frames(1);
        Backend().SetPointer({false, at});
        Frames(1);
    }
    // Thirty frames outlast the opening, which is done within 25. A failed assertion here leaves
    // only this helper, so the calling test still runs on.
    void Open()
    {
        pause->OnPausePanel();
        Frames(30);
        ASSERT_EQ(Time().timeScale, 0.0f);
    }
    // The cast gives null when the object found is of another type, so a caller that is not sure
    // of the name or type checks the result first.
    template <class T> static T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(Objects().Find(name, false));
    }
};

TEST_F(PauseTest, TheClockStopsOnlyOnceThePanelHasOpened)
{
    Build();
    EXPECT_FALSE(pause->pausePanel->ActiveSelf());
    pause->OnPausePanel();
    Frames(1);
    EXPECT_TRUE(pause->pausePanel->ActiveSelf());
    // With the frame above this makes 15, still inside the opening; the ten that follow make 25,
    // by when the panel has its full size and the clock stands.
    Frames(14);
    EXPECT_LT(pause->pausePanel->localScale.x, 1.2f);
    EXPECT_EQ(Time().timeScale, 1.0f) << "still opening";
    Frames(10);
    EXPECT_FLOAT_EQ(pause->pausePanel->localScale.x, 1.0f);
    EXPECT_EQ(Time().timeScale, 0.0f);
}

TEST_F(PauseTest, ContinueRunsTheClockAtOnceAtTheBattlesSpeed)
{
    // The double speed needs both flags: a speed-up chosen in the puzzle phase still gives 1
    // there. The cases share one battle, so each also shows that the panel can be opened again
    // after the last Continue.
    struct Case
    {
        bool battle, speedUp;
        float scale;
    } cases[] = {{false, false, 1}, {false, true, 1}, {true, false, 1}, {true, true, 2}};
    Build();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.battle ? "battle" : "puzzle") + (c.speedUp ? " x2" : " x1"));
        game->IsBattle = c.battle;
        game->speedUp = c.speedUp;
        Open();
        pause->Continue();
        // Checked before any frame runs, so Continue itself must set the scale; the second check
        // shows that the closing animation does not change it afterwards.
        EXPECT_EQ(Time().timeScale, c.scale);
        Frames(30);
        EXPECT_FALSE(pause->pausePanel->ActiveSelf());
        EXPECT_EQ(Time().timeScale, c.scale);
    }
}

TEST_F(PauseTest, ContinuePressedWhileThePanelOpensLeavesTheClockRunning)
{
    Build();
    pause->OnPausePanel();
    // Five frames leave the panel partly open with the clock not yet stopped. The 40 after
    // Continue run well past the point where the opening would have stopped it, so a stop still
    // pending would show up as a scale of 0.
    Frames(5);
    pause->Continue();
    Frames(40);
    EXPECT_EQ(Time().timeScale, 1.0f);
    EXPECT_FALSE(pause->pausePanel->ActiveSelf());
}

TEST_F(PauseTest, ThePauseButtonDoesNothingInTheTutorial)
{
    Build();
    spawn->isTutorial = true;
    // The press itself must succeed: the button is there and takes it, and it is the pause request
    // that is ignored. The 30 frames would be enough for a panel to open fully.
    ASSERT_TRUE(Press("PauseButton"));
    Frames(30);
    EXPECT_FALSE(pause->pausePanel->ActiveSelf());
    EXPECT_EQ(Time().timeScale, 1.0f);
}

TEST_F(PauseTest, HomeDiscardsExactlyTheBattleAndShowsTheLobby)
{
    Build();
    Store& store = Prefs();
    // Written after Build, so the scene is not set up from these dummy values. The list mixes keys
    // that Home removes with keys it must leave alone, such as DarkElfDPS, castleHP and Music.
    for (const char* key : {"unitState", "moveCount", "GridHeight", "OgreDPS", "OrcDPS", "FishmanDPS",
                            "SkeletonDPS", "DarkElfDPS", "EnforceData", "castleHP", "Music"})
        store.SetString(key, "x");
    // Stage 3 is the one being played, so its wave goes from 7 back to 1, while stage 2 keeps its
    // 4.
    store.SetInt("3Stage_ProgressWave", 7);
    store.SetInt("2Stage_ProgressWave", 4);
    Open();
    ASSERT_TRUE(Press("HomeButton"));
    Frames(1);
    EXPECT_EQ(Scenes().ActiveScene(), kSelectScene);
    EXPECT_EQ(Time().timeScale, 1.0f);

    // The whole store is compared, so a key wrongly kept fails the test just as one wrongly
    // removed does. A value that is neither an int nor a string makes std::get throw, which also
    // ends the test as a failure.
    std::map<std::string, std::string> left;
    for (const StoreEntry& e : store.Entries())
        left[e.key] = std::holds_alternative<int>(e.value) ? std::to_string(std::get<int>(e.value))
                                                           : std::get<std::string>(e.value);
    const std::map<std::string, std::string> expected{
        {"2Stage_ProgressWave", "4"}, {"3Stage_ProgressWave", "1"},
        {"DarkElfDPS", "x"},          {"EnforceData", "x"},
        {"LatestStage", "3"},         {"Music", "x"},
        {"TutorialKey", "false"},     {"castleHP", "x"}};
    EXPECT_EQ(left, expected);
}

TEST_F(PauseTest, TheMusicSwitchIsStoredAndStartsTheStageMusicMutedOrNot)
{
    // Stored before Build because the scene starts the music as it is built. The switches store
    // "True" and "False" with a capital, unlike the tutorial key.
    Prefs().SetString("Music", "False");
    Build();
    AudioSource& bgm = *GameAudio().Source("Bgm");
    // Stage 3 plays the second battle music, muted because the switch is off.
    EXPECT_EQ(bgm.Clip(), GameAudio().Clip(SoundManager::stageVwSound));
    // Muted music still plays: the switch changes only the mute, so turning it on lets the running
    // clip be heard without starting it.
    EXPECT_TRUE(bgm.IsPlaying());
    EXPECT_TRUE(bgm.Mute());
    EXPECT_EQ(pause->musicBtn->picture, MusicSwitchPicture(false));

    Open();
    ASSERT_TRUE(Press("MusicButton"));
    EXPECT_EQ(Prefs().GetString("Music"), "True");
    EXPECT_FALSE(bgm.Mute());
    EXPECT_TRUE(bgm.IsPlaying());
    EXPECT_EQ(pause->musicBtn->picture, MusicSwitchPicture(true));

    // This test stores nothing for the sound switch, and the first press turns it off, so a switch
    // without a stored value counts as on.
    ASSERT_TRUE(Press("SoundButton"));
    EXPECT_EQ(Prefs().GetString("Sound"), "False");
    EXPECT_TRUE(GameAudio().Source("Effect")->Mute());
    EXPECT_EQ(pause->soundBtn->picture, SoundSwitchPicture(false));
}

TEST_F(PauseTest, TheSkillTableIsReadWhateverItsLineEndsAndSortedByLevelThenGrade)
{
    // Four of the eight rows survive. The family matches in any letter case and the last row needs
    // no line end; the Orc row, the level "x", the row cut short after its type and the empty line
    // are dropped.
    const std::string table = "Family,Level,Code,Type,Grade,Note,EngDesc,PopupDesc,Values\r"
                              "ogre,5,1,TypeA,P,-,Eng a,Pop a,1\r\n"
                              "Orc,1,2,TypeB,G,-,Eng b,Pop b,1\n"
                              "OGRE,5,3,TypeC,B,-,Eng c,Pop c,1\n"
                              "Ogre,1,4,TypeD,G,-,Eng d,Pop d,1\r"
                              "Ogre,x,5,TypeE,G,-,Eng e,Pop e,1\n"
                              "Ogre,3,6,TypeF\n"
                              "\n"
                              "Ogre,5,7,TypeG,G,-,Eng g,Pop g,1";
    const std::vector<UnitSkill> skills = PauseManager::ParseUnitSkills(table, UnitGroups::Ogre);
    std::vector<std::string> got;
    for (const UnitSkill& s : skills)
        got.push_back(std::to_string(s.level) + " " + s.grade + " " + s.type + " " + s.engDesc + " " +
                      s.popupDesc);
    // Level 5 arrives as P, B, G and leaves as B, G, P: within a level the grades go by letter,
    // which is not the order of the grade backgrounds, where G comes before B.
    EXPECT_EQ(got, (std::vector<std::string>{"1 G TypeD Eng d Pop d", "5 B TypeC Eng c Pop c",
                                             "5 G TypeG Eng g Pop g", "5 P TypeA Eng a Pop a"}));
}

TEST_F(PauseTest, WithoutTheSkillTableNoFamilyHasSkills)
{
    // Removed before Build, which is when the table is read; only this test's copy is touched.
    fs::remove(assets / "tables" / "SkillData.csv");
    {
        ExpectErrorLog catalogueMissing; // the power catalogue reports it
        Build();
    }
    for (GameObject* skillGrid : pause->unitSkillGrid)
        EXPECT_TRUE(skillGrid->Children().empty());
}

TEST_F(PauseTest, EachFamilyShowsTheSkillsItsCollectionLevelUnlocked)
{
    Prefs().SetInt("Ogrelevel", 9);
    Build();
    Open();
    std::vector<int> levels;
    // Tiles already marked destroyed are passed over, so a set that has just been replaced is not
    // counted twice.
    for (GameObject* child : pause->unitSkillGrid[0]->Children())
        if (!child->IsDestroyed())
            levels.push_back(dynamic_cast<UnitSkillObject*>(child)->skillLevel);
    // Level 9 is itself included, while the table's 11 and 13 stay locked. The rows come shuffled
    // in the file, so this checks the sorting too.
    EXPECT_EQ(levels, (std::vector<int>{1, 3, 5, 7, 9})) << "one tile each, also after opening again";
    EXPECT_EQ(pause->unitImage[0]->picture,
              CharacterPool::Instance->pooledCharacters[0]->GetSpriteForLevel(9));
    EXPECT_EQ(pause->unitBack[0]->picture, pause->gradeBack[0]) << "the Ogre is of grade G";
    // No power of this battle switched a skill on yet: grey backgrounds.
    auto* tile = Find<UnitSkillObject>("OgreSkill5");
    ASSERT_TRUE(tile);
    // Index 3 is the background of a skill that is off, whatever its grade; this one is of grade B
    // and would have index 1 when lit.
    EXPECT_EQ(tile->skillBackground->picture, pause->gradeBack[3]);
    EXPECT_EQ(pause->unitSkillGrid[1]->Children().size(), 1u) << "the Orc has one skill in the table";
    EXPECT_TRUE(pause->unitSkillGrid[2]->Children().empty());
}

TEST_F(PauseTest, ASkillShowsWhatItsPowerDoesLitOnlyWhenThisBattleTookIt)
{
    Prefs().SetInt("Ogrelevel", 9);
    Build();
    // The power is matched to a tile by the table's Type column: OgreRangeIncrease is the level 5
    // row, so that tile alone is lit among the cases. Taken before Open, so that the tiles are
    // made with it.
    ASSERT_TRUE(EnforceManager::Instance().TakeFamilyPower(PowerTypes::OgreRangeIncrease));
    Open();
    const Color dimmed = Color::Hex(0xa8b0ba, 0.85f);
    struct Case
    {
        int level;
        PictureRef icon;
        bool on;
        // Index into gradeBack: 1 for the lit skill of grade B, 3 for the ones that are off.
        int back;
    } const cases[] = {
        {1, DamageIconPicture(), false, 3},
        {3, SkillIconPicture(PowerKind::Status), false, 3},
        {5, AttackRangeIconPicture(), true, 1},
        {9, DamageIconPicture(), false, 3},
    };
    for (const Case& c : cases)
    {
        auto* tile = Find<UnitSkillObject>("OgreSkill" + std::to_string(c.level));
        ASSERT_TRUE(tile) << c.level;
        EXPECT_EQ(tile->skillIcon->picture, c.icon) << c.level;
        EXPECT_EQ(tile->skillIcon->color, c.on ? Color::White() : dimmed) << c.level;
        EXPECT_EQ(tile->skillBackground->picture, pause->gradeBack[c.back]) << c.level;
    }
}

TEST_F(PauseTest, ATapOnASkillTileTogglesTheDescriptionOnItsSide)
{
    // The side follows the level: 1 and 3 use the right panel, 5 the centre, 7 and above the left.
    // The level 5 text also shows that "||" in the table becomes a line break.
    struct Case
    {
        int level;
        const char* panel;
        const char* text;
    } cases[] = {{1, "DescRight", "Club one"},
                 {3, "DescRight", "Club three"},
                 {5, "DescCenter", "Club five\nsecond line"},
                 {7, "DescLeft", "Club seven"},
                 {11, "DescLeft", "Club eleven"},
                 {13, "DescLeft", "Club thirteen"}};
    // Above the highest level in the table, 13, so that all seven Ogre skills have a tile.
    Prefs().SetInt("Ogrelevel", 14);
    Build();
    Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        auto* tile = Find<UnitSkillObject>("OgreSkill" + std::to_string(c.level));
        ASSERT_TRUE(tile);
        Tap(*tile);
        Panel* shown = tile->activeSkillInfoPanel;
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->name, c.panel);
        // Being active itself is not enough to be seen; this also needs every parent to be active.
        EXPECT_TRUE(shown->ActiveInHierarchy());
        for (Panel* other : {tile->descLeft, tile->descCenter, tile->descRight})
            EXPECT_EQ(other->ActiveSelf(), other == shown);
        EXPECT_EQ(dynamic_cast<Text*>(shown->Children().front())->text, c.text);
        Tap(*shown);
        EXPECT_TRUE(shown->ActiveSelf()) << "a tap on the description keeps it";
        Tap(*tile);
        EXPECT_FALSE(shown->ActiveSelf()) << "a second tap on the tile closes it";
        // The pointer must be cleared together with the panel, and each case then starts with all
        // descriptions closed.
        EXPECT_EQ(tile->activeSkillInfoPanel, nullptr);
    }
}

TEST_F(PauseTest, APressAnywhereElseHidesAnOpenDescription)
{
    Prefs().SetInt("Ogrelevel", 14);
    Build();
    Open();
    auto* eleven = Find<UnitSkillObject>("OgreSkill11");
    auto* one = Find<UnitSkillObject>("OgreSkill1");
    Tap(*eleven);
    ASSERT_TRUE(eleven->descLeft->ActiveSelf());
    // One press does two things: it closes the description of the other tile and opens this tile's
    // own.
    Tap(*one);
    EXPECT_FALSE(eleven->descLeft->ActiveSelf()) << "another tile";
    EXPECT_TRUE(one->descRight->ActiveSelf());
    Tap(*Find<Widget>("PauseTitle"));
    EXPECT_FALSE(one->descRight->ActiveSelf()) << "the panel's background";
}

TEST_F(PauseTest, ATakenPowerShowsItsDescriptionByItsPlaceInTheGrid)
{
    Build();
    Open();
    auto* tile = Instantiate<PauseSkillObjectScript>();
    tile->SetParent(pause->skillGrid);
    // Places count from 1, six to a row. Place 9 is column 8 % 6 = 2 and row 8 / 6 = 1, so x is
    // 132, y is -62 and the centre panel is used. Four rows make 24 places; 25 and 26 lie beyond
    // them, are still positioned, but have no description.
    for (int count = 1; count <= 26; ++count)
    {
        SCOPED_TRACE("place " + std::to_string(count));
        tile->SetInstanceCount(count);
        const int column = (count - 1) % 6;
        Panel* expected = count > 24   ? nullptr
                          : column < 2 ? tile->descPanelLeft
                          : column < 4 ? tile->descPanelCenter
                                       : tile->descPanelRight;
        EXPECT_EQ(tile->DescriptionPanel(), expected);
        EXPECT_FLOAT_EQ(tile->localPosition.x, column * 66.0f);
        EXPECT_FLOAT_EQ(tile->localPosition.y, -((count - 1) / 6) * 62.0f);
    }
    // The loop ends on place 26, which has no panel, so the tile goes back to one that has.
    tile->SetInstanceCount(9);
    tile->centerDesc->text = "Damage +10%";
    Tap(*tile);
    EXPECT_TRUE(tile->descPanelCenter->ActiveSelf());
    EXPECT_EQ(tile->activeSkillInfoPanel, tile->descPanelCenter);
}

TEST_F(PauseTest, TheGridShowsEveryTakenPowerWithItsPictureValueAndDescription)
{
    Build();
    // One shared damage icon, then one icon per further power: 25 in all.
    std::vector<std::unique_ptr<Data>> entries;
    // Each entry lives on the heap, so the reference handed out stays valid when the vector grows,
    // and it lasts to the end of the test.
    auto entry = [&](PowerTypes type, std::string desc) -> Data&
    {
        return *entries.emplace_back(std::make_unique<GreenData>(UnitGroups::None, 1, 1, type, PictureRef{},
                                                                 std::move(desc), "", std::vector<int>{5}));
    };
    // The two group damage powers share one icon and add up: 5 and 10 give 15, which fills the {p}
    // in its description.
    EnforcePowers::Instance->IncreaseGroupDamage(entry(PowerTypes::GroupDamage1, "Damage {p}%||all units"),
                                                 5);
    EnforcePowers::Instance->IncreaseGroupDamage(entry(PowerTypes::GroupDamage2, "Damage {p}%||all units"),
                                                 10);
    EnforcePowers::Instance->SlowCount(entry(PowerTypes::Slow, "Enemies slower"));
    // Walks 23 consecutive enum values, which with the damage and slow icons makes 25. The
    // expected texts "Power 22" to "Power 43" contain the enum's numbers, so a new value placed
    // before this range changes them.
    for (int t = static_cast<int>(PowerTypes::OctopusThirdAttackBoost);
         t < static_cast<int>(PowerTypes::OctopusThirdAttackBoost) + 23; ++t)
        EnforcePowers::Instance->SkillInstance(
            entry(static_cast<PowerTypes>(t), "Power " + std::to_string(t)), std::nullopt);
    ASSERT_EQ(EnforcePowers::Instance->Icons().size(), 25u);

    // Opened twice: the second opening replaces the tiles rather than adding to them.
    for (int opening = 0; opening < 2; ++opening)
    {
        Open();
        pause->Continue();
        // Lets the panel finish closing before it is opened again.
        Frames(30);
    }
    Open();
    // Destroyed tiles are not filtered out here, so the replaced ones must have left the grid by
    // the time Open returns.
    ASSERT_EQ(pause->skillGrid->Children().size(), 25u);

    // The slots follow the grid's columns: index 2 is in column 2 and uses the centre, 5 and 23
    // are both in column 5 and use the right. Index 24 is place 25, one past the last place with a
    // description. Powers added without a value show an empty one.
    struct Case
    {
        std::size_t index;
        std::string value;
        DescSlot slot;
        std::string desc;
    } cases[] = {
        {0, "15%", DescSlot::Left, "Damage 15%\nall units"},
        {1, "15%", DescSlot::Left, "Enemies slower"},
        {2, "", DescSlot::Center, "Power 22"},
        {5, "", DescSlot::Right, "Power 25"},
        {23, "", DescSlot::Right, "Power 43"},
        {24, "", DescSlot::None, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("icon " + std::to_string(c.index + 1));
        const SkillIcon& icon = EnforcePowers::Instance->Icons()[c.index];
        // Tiles stand in the order of the icons, so one index serves for both lists.
        auto* tile = dynamic_cast<PauseSkillObjectScript*>(pause->skillGrid->Children()[c.index]);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->instanceCount, static_cast<int>(c.index) + 1);
        EXPECT_EQ(tile->skillIcon->picture, icon.picture);
        EXPECT_EQ(tile->value->text, c.value);
        const Text* desc[] = {tile->leftDesc, tile->centerDesc, tile->rightDesc};
        // Uses the slot as an index, which needs Left, Center and Right to be 0, 1 and 2. The
        // texts of the unused slots must be empty, and for None that means all three.
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(desc[s]->text, s == static_cast<int>(c.slot) ? c.desc : "") << "slot " << s;
    }
}
} // namespace

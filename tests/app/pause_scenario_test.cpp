// Scenario tests of the pause panel and the lobby's settings panel through `tilekeep sim`: the
// stopped clock, Continue, Home, the music and sound switches, and how both panels look.

#include "core/family_powers.h"
#include "tests/app/scenario.h"

#include <cstdlib>
#include <string>

using namespace scenario;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
using PauseScenario = Scenario;

// Returns a pointer into the dump, so the dump must outlive it; null means that no channel has the
// name. Tests use it to compare a channel's clip, playing and mute states with the stored
// switches. The same scripts open a panel, press its buttons and follow the clock through
// timeScale. The picture tests at the end run on a copy of the assets with a skill table written
// for them.
const json* Channel(const json& dump, const std::string& name)
{
    for (const json& source : dump["audio"])
        if (source["name"] == name)
            return &source;
    return nullptr;
}

// The 30 frames matter: after 5 the clock still runs because the panel is opening, and after 30 it
// stands still.
const std::string kOpenPause = "press PauseButton\nframes 30\n";

TEST_F(PauseScenario, MusicStoredOffStartsTheBattleMutedAndTheSwitchTurnsItOnAtOnce)
{
    // The first dump is taken before the panel opens, so it shows that the stored setting alone
    // muted the music.
    RunResult r = Run("set Music string False\n" + Setup(QuietBoard()) + "dump\n" + kOpenPause +
                      "press MusicButton\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    const json* before = Channel(r.dumps[0], "Bgm");
    // Stops the test here if the channel is missing, since the next lines dereference the pointer.
    ASSERT_TRUE(before);
    EXPECT_EQ((*before)["clip"], "stageFdsSound");
    // A muted channel keeps playing, so turning the music on just lifts the mute and the same clip
    // goes on.
    EXPECT_EQ((*before)["playing"], true);
    EXPECT_EQ((*before)["mute"], true);

    const json* after = Channel(r.dumps[1], "Bgm");
    ASSERT_TRUE(after);
    EXPECT_EQ(r.dumps[1]["store"]["Music"], "True");
    EXPECT_EQ((*after)["clip"], "stageFdsSound");
    EXPECT_EQ((*after)["playing"], true);
    EXPECT_EQ((*after)["mute"], false);
}

TEST_F(PauseScenario, TheSoundSwitchSilencesEveryEffectChannel)
{
    RunResult r = Run(Setup(QuietBoard()) + kOpenPause + "press SoundButton\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["store"]["Sound"], "False");
    // All four effect channels must follow the one switch, while Bgm, checked after the loop, must
    // not.
    for (const char* name : {"Effect", "ClearSound", "AttackSound", "Match"})
    {
        const json* channel = Channel(r.dumps[0], name);
        ASSERT_TRUE(channel) << name;
        EXPECT_EQ((*channel)["mute"], true) << name;
    }
    EXPECT_EQ((*Channel(r.dumps[0], "Bgm"))["mute"], false);
}

TEST_F(PauseScenario, TheClockStopsOnceThePanelIsOpenAndContinueRunsItAgain)
{
    // The dumps fall at 5 frames, at 30, right after Continue, and 30 frames later. The clock is
    // back at once, before the panel has had time to close.
    RunResult r = Run(
        Setup(QuietBoard()) +
        "press PauseButton\nframes 5\ndump\nframes 25\ndump\npress ContinueButton\ndump\nframes 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_EQ(r.dumps[0]["timeScale"], 1.0) << "still opening";
    EXPECT_TRUE(Has(r.dumps[0]["panels"], "PausePanel"));
    EXPECT_EQ(r.dumps[1]["timeScale"], 0.0);
    EXPECT_EQ(r.dumps[2]["timeScale"], 1.0);
    EXPECT_EQ(r.dumps[3]["timeScale"], 1.0);
    EXPECT_FALSE(Has(r.dumps[3]["panels"], "PausePanel"));
    EXPECT_EQ(r.dumps[3]["phase"], "puzzle");
}

TEST_F(PauseScenario, ContinueInASpedUpBattlePhaseRunsTheClockAtDoubleSpeed)
{
    // Double speed is chosen before the battle phase begins. The 40 frames after it starts let the
    // phase set its speed, so the pause interrupts a battle already running fast.
    RunResult r =
        Run(Setup(QuietBoard(), 1) + "press SpeedButton\nswipe 0 3 left\nuntil battle 30\nframes 40\n" +
            kOpenPause + "dump\npress ContinueButton\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["phase"], "battle");
    EXPECT_EQ(r.dumps[0]["timeScale"], 0.0);
    // Continue goes back to the chosen speed, not to the plain 1.0 it restores in the puzzle
    // phase.
    EXPECT_EQ(r.dumps[1]["timeScale"], 2.0);
}

// Pause is pressed as soon as the phase changes, before its delayed speed setting. The 60 frames
// then let both the opening and that delay pass, and the clock must still read 0.
TEST_F(PauseScenario, APauseAsTheBattlePhaseStartsIsNotUndoneByItsStart)
{
    // The battle phase sets its speed half a second of real time after the moves run out.
    RunResult r =
        Run(Setup(QuietBoard(), 1) + "swipe 0 3 left\nuntil battle 30\npress PauseButton\nframes 60\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["phase"], "battle");
    EXPECT_EQ(r.dumps[0]["timeScale"], 0.0);
}

TEST_F(PauseScenario, HomeDiscardsTheBattleAndShowsTheLobby)
{
    // DarkElf isn't in the deck, so its damage total shows that Home clears the deck's families
    // and not every stored total.
    RunResult r = Run("set OgreDPS int 500\nset DarkElfDPS int 7\n" + Setup(QuietBoard()) + "dump\n" +
                      kOpenPause + "press HomeButton\nuntil scene SelectScene 5\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    // Makes sure there was a saved battle to discard; otherwise its absence later would prove
    // nothing.
    ASSERT_TRUE(r.dumps[0]["store"].contains("unitState"));
    const json& lobby = r.dumps[1];
    EXPECT_EQ(lobby["scene"], "SelectScene");
    EXPECT_EQ(lobby["timeScale"], 1.0);
    for (const char* key : {"unitState", "moveCount", "GridHeight", "OgreDPS"})
        EXPECT_FALSE(lobby["store"].contains(key)) << key;
    EXPECT_EQ(lobby["store"]["DarkElfDPS"], 7) << "not in the deck";
    EXPECT_EQ(lobby["store"]["1Stage_ProgressWave"], 1);
    EXPECT_FALSE(Has(lobby["buttons"], "ContinueButton")) << "nothing left to resume";
    EXPECT_EQ((*Channel(lobby, "Bgm"))["clip"], "bgmClip") << "the lobby music";
}

TEST_F(PauseScenario, TheSettingsSwitchesShowTheirStateAndAreStored)
{
    scene = "SelectScene";
    // The four dumps show the panel open, both switches off, the music on again, and the panel
    // closed.
    RunResult r = Run("press SettingButton\nframes 30\ndump\npress MusicOnButton\npress SoundOnButton\ndump\n"
                      "press MusicOffButton\ndump\npress PrivacyPolicyButton\npress TermsOfServiceButton\n"
                      "press SettingCloseButton\nframes 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    const json& open = r.dumps[0];
    EXPECT_TRUE(Has(open["panels"], "SettingPanel"));
    EXPECT_TRUE(Has(open["buttons"], "MusicOnButton"));
    // Each switch is a pair of buttons, and just the one for the current state can be pressed.
    EXPECT_FALSE(Has(open["buttons"], "MusicOffButton"));
    EXPECT_EQ((*Channel(open, "Effect"))["clip"], "popupOpen");

    const json& off = r.dumps[1];
    EXPECT_EQ(off["store"]["Music"], "False");
    EXPECT_EQ(off["store"]["Sound"], "False");
    EXPECT_TRUE(Has(off["buttons"], "MusicOffButton"));
    EXPECT_TRUE(Has(off["buttons"], "SoundOffButton"));
    EXPECT_FALSE(Has(off["buttons"], "SoundOnButton"));
    EXPECT_EQ((*Channel(off, "Bgm"))["mute"], true);

    const json& on = r.dumps[2];
    // The stored values are the words "True" and "False", not JSON booleans.
    EXPECT_EQ(on["store"]["Music"], "True");
    EXPECT_EQ((*Channel(on, "Bgm"))["mute"], false);
    EXPECT_EQ((*Channel(on, "Bgm"))["clip"], "bgmClip");
    EXPECT_EQ((*Channel(on, "Bgm"))["playing"], true);

    // Headless, the two pages are only named in the log: the build's addresses reach the opener.
    EXPECT_NE(r.err.find("https://example.com/tilekeep/privacy"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("https://example.com/tilekeep/terms"), std::string::npos) << r.err;
    EXPECT_FALSE(Has(r.dumps[3]["panels"], "SettingPanel"));
}

// The pictures use a skill table of their own, so they stay as they are whatever the game's table
// says; the deck's families stand at different collection levels.
class PanelGolden : public Scenario
{
protected:
    fs::path assets;

    // The base fixture is set up first because the copy goes into its dir. The whole asset tree is
    // copied so that the table can be replaced without touching the source assets.
    void SetUp() override
    {
        Scenario::SetUp();
        assets = dir / "assets";
        fs::copy(fs::path(TILEKEEP_SOURCE_ASSETS), assets, fs::copy_options::recursive);
        // Nine columns, and each row built below must fill them in this order.
        std::string table = "Family,Level,Code,Type,Grade,Note,EngDesc,PopupDesc,Values\n";
        // Each family's own powers, so that the icons show what they do.
        int code = 1;
        // Keeps just the powers of the deck's four families, in table order. The code goes up for
        // kept rows only, so the codes run from 1 without gaps.
        for (const FamilyPower& power : FamilyPowers())
            if (power.family == UnitGroups::Ogre || power.family == UnitGroups::Orc ||
                power.family == UnitGroups::Fishman || power.family == UnitGroups::Skeleton)
                table += std::string(UnitGroupName(power.family)) + "," + std::to_string(power.levelKey) +
                         "," + std::to_string(code++) + "," + std::string(PowerTypeName(power.type)) +
                         ",G,-,Power,Stronger attacks,5\n";
        // Overwrites the copied table. The unnamed stream closes at the end of this statement, so
        // the text is on disk before a test starts a run.
        std::ofstream(assets / "tables" / "SkillData.csv") << table;
        setenv("TILEKEEP_ASSETS", assets.c_str(), 1);
    }
    // The variable belongs to the whole test process, so it is cleared here to keep later tests
    // off this fixture's copy. The base is torn down last, the reverse of SetUp.
    void TearDown() override
    {
        unsetenv("TILEKEEP_ASSETS");
        Scenario::TearDown();
    }
};

// Levels 14, 7 and 3, with Skeleton's left unset, put the four families at different points of
// their skill rows.
TEST_F(PanelGolden, ThePausePanel)
{
    const fs::path shot = dir / "pause.png";
    // Two skills switched on in this battle, lit among the dimmed ones.
    RunResult r = Run("set Ogrelevel int 14\nset Orclevel int 7\nset Fishmanlevel int 3\n" +
                          Setup(QuietBoard()) + "grant OgreRangeIncrease\ngrant OrcSwordScaleIncrease\n" +
                          kOpenPause + "screenshot " + shot.string() + "\n",
                      "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "pause_panel");
}

// Sound is stored off and music left alone, so one picture shows a switch in each state. The scene
// is loaded again because the lobby reads Loading as it opens.
TEST_F(PanelGolden, TheSettingsPanel)
{
    scene = "SelectScene";
    const fs::path shot = dir / "settings.png";
    // Without the loading overlay over the lobby.
    RunResult r = Run("set Sound string False\nset Loading string false\nload SelectScene\nframes 2\npress "
                      "SettingButton\nframes 30\n"
                      "screenshot " +
                          shot.string() + "\n",
                      "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "settings_panel");
}
} // namespace

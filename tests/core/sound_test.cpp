// The sound player: its channels, the music and sound switches, the stage music, the boss horn
// and its life across scene loads, on a headless engine whose silent device keeps time.

#include "core/sound_manager.h"

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Exercises SoundManager through what can be seen on the engine's audio channels: which clip each
// holds, and whether it plays, loops or is muted. Each test starts with its own engine, creates
// the player with Instantiate and then calls it directly; where length matters, Frames moves time
// on by sixtieths of a second. Switches stored in the preferences must be written before the
// player is created, since it takes them up at its start. Music, boss horn and stage music share
// the "Bgm" channel, so several tests follow which of them holds it.
constexpr float kFrame = 1.0f / 60.0f;
// The channels the sound switch governs; "Bgm" is the fifth and follows the music switch.
const std::vector<std::string> kEffectChannels{"Effect", "ClearSound", "AttackSound", "Match"};

struct SoundTest : ::testing::Test
{
    std::unique_ptr<Engine> engine = NewEngine();

    static std::unique_ptr<Engine> NewEngine()
    {
        return std::make_unique<Engine>(EngineSetup{}, std::make_unique<HeadlessBackend>());
    }
    // A fresh start: new store, no player, no channels.
    void Restart()
    {
        // Assignment alone would build the new engine while the old one still lives; resetting
        // first keeps the two from overlapping.
        engine.reset();
        engine = NewEngine();
    }

    static AudioSource& Channel(const std::string& name)
    {
        AudioSource* source = GameAudio().Source(name);
        EXPECT_TRUE(source) << name;
        return *source;
    }
    static const AudioClip* Clip(const char* name) { return GameAudio().Clip(name); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine->Frame(kFrame);
    }
    static int LiveSoundManagers()
    {
        int count = 0;
        // The cast gives null for objects of other types, and the whole condition adds 1 or 0.
        // Players already marked destroyed do not count.
        for (GameObject* o : Objects().All())
            count += dynamic_cast<SoundManager*>(o) && !o->IsDestroyed();
        return count;
    }
};

TEST_F(SoundTest, TheChannelsExistAndTheLobbyMusicLoopsAtHalfVolume)
{
    Instantiate<SoundManager>();
    for (const char* name : {"Bgm", "Effect", "ClearSound", "AttackSound", "Match"})
        EXPECT_TRUE(GameAudio().Source(name)) << name;
    AudioSource& bgm = Channel("Bgm");
    // No call asked for it: creating the player is enough to start the lobby music.
    EXPECT_EQ(bgm.Clip(), Clip(SoundManager::bgmClip));
    EXPECT_TRUE(bgm.IsPlaying());
    EXPECT_TRUE(bgm.Loop());
    EXPECT_FLOAT_EQ(bgm.Volume(), 0.5f);
}

TEST_F(SoundTest, TheStoredSwitchesMuteTheirChannelsFromTheStart)
{
    // Only "false", in whatever capitals, turns a switch off; a missing key, an empty string or
    // "maybe" leaves it on.
    struct Case
    {
        std::optional<std::string> music, sound;
        bool musicOn, soundOn;
    } cases[] = {
        {std::nullopt, std::nullopt, true, true},
        {"False", "True", false, true},
        {"true", "FALSE", true, false},
        {"false", "false", false, false},
        {"maybe", "", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.music.value_or("(none)") + " / " + c.sound.value_or("(none)"));
        // Each row needs a new player and an empty store, or the row before would still be stored
        // and a missing key could not be tested.
        Restart();
        if (c.music)
            Prefs().SetString("Music", *c.music);
        if (c.sound)
            Prefs().SetString("Sound", *c.sound);
        auto* sounds = Instantiate<SoundManager>();
        EXPECT_EQ(sounds->music, c.musicOn);
        EXPECT_EQ(sounds->sound, c.soundOn);
        EXPECT_EQ(Channel("Bgm").Mute(), !c.musicOn);
        EXPECT_TRUE(Channel("Bgm").IsPlaying()) << "muted music still runs, to be heard when switched on";
        for (const std::string& name : kEffectChannels)
            EXPECT_EQ(Channel(name).Mute(), !c.soundOn) << name;
    }
}

TEST_F(SoundTest, TheSoundSwitchSilencesEveryEffectChannelAndTheMusicSwitchOnlyTheMusic)
{
    auto* sounds = Instantiate<SoundManager>();
    sounds->SetSoundEnabled(false);
    EXPECT_FALSE(sounds->IsSoundEnabled());
    EXPECT_FALSE(Channel("Bgm").Mute());
    for (const std::string& name : kEffectChannels)
        EXPECT_TRUE(Channel(name).Mute()) << name;

    // What still plays with sound off plays at volume 0.
    sounds->ClearSoundEffect(SoundManager::stageClearSound);
    // Playing a sound must not lift the mute, so both channels are looked at again after the
    // calls.
    sounds->AttackSoundEffect(SoundManager::iagAttackMotion);
    EXPECT_TRUE(Channel("ClearSound").Mute());
    EXPECT_TRUE(Channel("AttackSound").Mute());

    sounds->SetSoundEnabled(true);
    // Sound is back on by now, so the mute on "Bgm" can come only from the music switch.
    sounds->SetMusicEnabled(false);
    EXPECT_FALSE(sounds->IsMusicEnabled());
    EXPECT_TRUE(Channel("Bgm").Mute());
    for (const std::string& name : kEffectChannels)
        EXPECT_FALSE(Channel(name).Mute()) << name;
}

TEST_F(SoundTest, EachSoundGoesToItsChannel)
{
    auto* sounds = Instantiate<SoundManager>();
    struct Case
    {
        const char* what;
        std::function<void()> play;
        const char* channel;
        const char* clip;
    } cases[] = {
        {"interface", [&] { sounds->PlaySound(SoundManager::popupOpen); }, "Effect", SoundManager::popupOpen},
        {"attack", [&] { sounds->AttackSoundEffect(SoundManager::cAttackMotion); }, "AttackSound",
         SoundManager::cAttackMotion},
        {"result", [&] { sounds->ClearSoundEffect(SoundManager::stageFailSound); }, "ClearSound",
         SoundManager::stageFailSound},
        {"merge of 4", [&] { sounds->MatchSound(4); }, "Match", SoundManager::match4Sound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.play();
        EXPECT_EQ(Channel(c.channel).Clip(), Clip(c.clip));
        EXPECT_TRUE(Channel(c.channel).IsPlaying());
    }
    // Checked after the loop: the result sound stopped the music in the third case, and the merge
    // after it did not start it again.
    EXPECT_FALSE(Channel("Bgm").IsPlaying()) << "the result sound stops the music";
}

TEST_F(SoundTest, MergesPlayTheirSizesSoundOnlyWithSoundOn)
{
    auto* sounds = Instantiate<SoundManager>();
    struct Case
    {
        int n;
        bool sound;
        // For 3, 4 and 5 the clip goes by the size; a size of 0 starts nothing even with sound on.
        const char* clip; // null: nothing starts
    } cases[] = {{3, true, SoundManager::match3Sound},
                 {4, true, SoundManager::match4Sound},
                 {5, true, SoundManager::match5Sound},
                 {0, true, nullptr},
                 {3, false, nullptr},
                 {5, false, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.n) + (c.sound ? " sound on" : " sound off"));
        AudioSource& match = Channel("Match");
        // Clearing both playback and clip keeps the row before from passing for this one, above
        // all where nothing should start.
        match.Stop();
        match.SetClip(nullptr);
        // The field is set directly, leaving the channel unmuted, so the test shows that
        // MatchSound itself looks at it and does not rely on the mute.
        sounds->sound = c.sound;
        sounds->MatchSound(c.n);
        EXPECT_EQ(match.Clip(), c.clip ? Clip(c.clip) : nullptr);
        EXPECT_EQ(match.IsPlaying(), c.clip != nullptr);
    }
}

TEST_F(SoundTest, AClipThatDoesNotExistChangesNothing)
{
    auto* sounds = Instantiate<SoundManager>();
    // Gives "Effect" a real clip first, so that an unknown name replacing or clearing it would
    // show.
    sounds->PlaySound(SoundManager::touchUnitSound);
    sounds->BGM("noSuchMusic");
    sounds->PlaySound("noSuchSound");
    // An unknown result sound also leaves the music running, where a known one stops it.
    sounds->ClearSoundEffect("noSuchResult");
    sounds->StartRoutine(sounds->BossWave("noSuchHorn"));
    EXPECT_EQ(Channel("Bgm").Clip(), Clip(SoundManager::bgmClip));
    EXPECT_TRUE(Channel("Bgm").IsPlaying());
    EXPECT_EQ(Channel("Effect").Clip(), Clip(SoundManager::touchUnitSound));
    EXPECT_EQ(Channel("ClearSound").Clip(), nullptr);
}

TEST_F(SoundTest, EachStageHasItsBattleMusicAndOtherStagesKeepWhatPlays)
{
    auto* sounds = Instantiate<SoundManager>();
    const std::vector<int> vw{3, 5, 9, 10, 13, 15, 16, 20};
    // Runs past both ends of the stages with music of their own, 1 to 20, to take in -1, 0, 21 and
    // 22.
    for (int stage = -1; stage <= 22; ++stage)
    {
        SCOPED_TRACE("stage " + std::to_string(stage));
        // Back to the lobby music each time, or a stage that changes nothing would show the music
        // of the stage before.
        sounds->BGM(SoundManager::bgmClip);
        sounds->StageSound(stage, false);
        // Stage 0 keeps the lobby music, stage 3 is in the list and gets stageVwSound, and stage 4
        // is not and gets stageFdsSound.
        const char* expected = stage < 1 || stage > 20                   ? SoundManager::bgmClip
                               : std::count(vw.begin(), vw.end(), stage) ? SoundManager::stageVwSound
                                                                         : SoundManager::stageFdsSound;
        EXPECT_EQ(Channel("Bgm").Clip(), Clip(expected));
        EXPECT_TRUE(Channel("Bgm").IsPlaying());
    }
}

TEST_F(SoundTest, WithTheMusicOffOnlyAForcedStageMusicStartsAndItStartsMuted)
{
    auto* sounds = Instantiate<SoundManager>();
    sounds->music = false;
    sounds->SetMusicEnabled(false);
    // Stage 3 would bring in stageVwSound with the music on, so the lobby clip staying put shows
    // that the request was dropped.
    sounds->StageSound(3, false);
    EXPECT_EQ(Channel("Bgm").Clip(), Clip(SoundManager::bgmClip));
    // Forcing gets the clip started but leaves the mute alone, so the right music is already
    // running when the switch goes back on.
    sounds->StageSound(3, true);
    EXPECT_EQ(Channel("Bgm").Clip(), Clip(SoundManager::stageVwSound));
    EXPECT_TRUE(Channel("Bgm").IsPlaying());
    EXPECT_TRUE(Channel("Bgm").Mute());
}

TEST_F(SoundTest, TheBossHornLastsItsLengthInRealTimeWhateverTheClock)
{
    // At scale 0 a wait in game time would not end, and at 2 it would take half as long; the horn
    // must last the same at each.
    for (float scale : {0.0f, 1.0f, 2.0f})
    {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        Restart();
        auto* sounds = Instantiate<SoundManager>();
        const AudioClip* horn = Clip(SoundManager::bossWaveClip);
        ASSERT_TRUE(horn);
        // Rounded up to whole frames: a horn of 1.51 s would be 90.6 frames and count as 91.
        const int hornFrames = static_cast<int>(std::ceil(horn->Length() * 60));
        // Gives the horn a battle music to return to, one that differs from the lobby music.
        sounds->StageSound(1, false);
        Time().timeScale = scale;
        // The routine runs up to its first wait at once, so the horn is on the channel before a
        // frame has passed.
        sounds->StartRoutine(sounds->BossWave(SoundManager::bossWaveClip));
        AudioSource& bgm = Channel("Bgm");
        EXPECT_EQ(bgm.Clip(), horn);
        EXPECT_FALSE(bgm.Loop()) << "the horn sounds once";
        // Two frames short of the end and then two past it, which leaves room for rounding: for 91
        // frames the checks fall at 89 and 93.
        Frames(hornFrames - 2);
        EXPECT_EQ(bgm.Clip(), horn) << "not cut short";
        Frames(4);
        EXPECT_EQ(bgm.Clip(), Clip(SoundManager::stageFdsSound)) << "the battle music is back";
        EXPECT_TRUE(bgm.IsPlaying());
        EXPECT_TRUE(bgm.Loop());
    }
}

TEST_F(SoundTest, MusicPutOnDuringTheHornIsNotReplacedWhenItEnds)
{
    auto* sounds = Instantiate<SoundManager>();
    sounds->StageSound(1, false);
    sounds->StartRoutine(sounds->BossWave(SoundManager::bossWaveClip));
    Frames(10);
    // Takes the channel while the horn's routine is still waiting; on waking, the routine must see
    // that the horn is gone and leave the channel alone.
    sounds->BGM(SoundManager::bgmClip); // back in the lobby
    // Counted from here, a whole horn length and 10 frames more take the test well past the
    // routine's end.
    Frames(static_cast<int>(Clip(SoundManager::bossWaveClip)->Length() * 60) + 10);
    EXPECT_EQ(Channel("Bgm").Clip(), Clip(SoundManager::bgmClip));
}

TEST_F(SoundTest, TheFirstPlayerSurvivesSceneLoadsAndEveryLaterOneRemovesItself)
{
    // Both scenes make a player of their own, so each load after the first brings a surplus one.
    Scenes().Register("A", [] { Instantiate<SoundManager>(); });
    Scenes().Register("B", [] { Instantiate<SoundManager>(); });
    Scenes().LoadScene("A");
    Frames(1);
    SoundManager* first = SoundManager::Instance;
    ASSERT_TRUE(first);
    // Stage 2 plays stageFdsSound, so a later player that started the lobby music would be
    // noticed.
    first->StageSound(2, false);
    // Goes to another scene and then back to the first, whose setup runs a second time.
    for (const char* scene : {"B", "A"})
    {
        SCOPED_TRACE(scene);
        Scenes().LoadScene(scene);
        // Leaves time for the load and for the surplus player to remove itself before the players
        // are counted.
        Frames(2);
        EXPECT_EQ(SoundManager::Instance, first);
        EXPECT_FALSE(first->IsDestroyed());
        EXPECT_EQ(LiveSoundManagers(), 1);
        EXPECT_EQ(GameAudio().Sources().size(), 5u) << "no second set of channels";
        EXPECT_EQ(Channel("Bgm").Clip(), Clip(SoundManager::stageFdsSound)) << "the music plays on";
        EXPECT_TRUE(Channel("Bgm").IsPlaying());
    }
}
} // namespace

/*
 * Plays every sound through five named audio channels: one for music and four for effects. Each
 * play looks its clip up by name and cuts what that same channel was playing, while other channels
 * go on. The music and sound fields hold the player's choice, and muting the channels is a
 * separate step, so a flip is heard only after the matching Set call. The constructor loads the
 * clips and switches and starts the lobby music.
 */
#include "core/sound_manager.h"

#include "core/save_keys.h"
#include "core/sound_clips.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/store.h"

#include <algorithm>
#include <array>

namespace
{
constexpr float kMusicVolume = 0.5f;

// The channels outlive the scenes with their player, so a player made again finds them.
AudioSource* Channel(const char* name)
{
    AudioSource* source = GameAudio().Source(name);
    return source ? source : &GameAudio().CreateSource(name);
}

// The stages of each battle music; stage 0 plays none.
constexpr std::array kFdsStages{1, 2, 4, 6, 7, 8, 11, 12, 14, 17, 18, 19};
constexpr std::array kVwStages{3, 5, 9, 10, 13, 15, 16, 20};

// The two lists together hold each stage from 1 to 20 once; stage 6 gives stageFdsSound, and stage
// 0 is in neither, so it gives null.
const char* StageMusic(int stage)
{
    if (std::find(kFdsStages.begin(), kFdsStages.end(), stage) != kFdsStages.end())
        return SoundManager::stageFdsSound;
    if (std::find(kVwStages.begin(), kVwStages.end(), stage) != kVwStages.end())
        return SoundManager::stageVwSound;
    return nullptr;
}

void PlayOn(AudioSource* source, const AudioClip& clip)
{
    source->Stop();
    source->SetClip(&clip);
    source->Play();
}

void Flip(bool& value, std::string_view key)
{
    value = !value;
    Prefs().SetString(key, value ? "True" : "False");
    Prefs().Save();
}
} // namespace

SoundManager::SoundManager() : GameObject("SoundManager")
{
    // Set before the instance test: the methods use these pointers unchecked, and a duplicate
    // lives on until the frame's end.
    _bgm = Channel("Bgm");
    _effect = Channel("Effect");
    _clearSound = Channel("ClearSound");
    _attackSound = Channel("AttackSound");
    _match = Channel("Match");
    if (Instance != this)
    {
        // The one from an earlier scene keeps playing; the removal waits for the frame's end.
        Destroy(this);
        return;
    }
    dontDestroyOnLoad = true;
    // The clips must exist before BGM looks one up, and the switches must be read before the mutes
    // and BGM use them.
    AddSoundClips();
    ReadSwitches();
    SetMusicEnabled(music);
    SetSoundEnabled(sound);
    BGM(bgmClip);
}

SoundManager::~SoundManager() = default;

void SoundManager::ReadSwitches()
{
    music = ParseStoredBool(Prefs().GetString(MusicKey, "true"), true);
    sound = ParseStoredBool(Prefs().GetString(SoundKey, "true"), true);
}

void SoundManager::FlipMusic()
{
    Flip(music, MusicKey);
}

void SoundManager::FlipSound()
{
    Flip(sound, SoundKey);
}

void SoundManager::SetMusicEnabled(bool enabled)
{
    _bgm->SetMute(!enabled);
}

bool SoundManager::IsMusicEnabled() const
{
    return !_bgm->Mute();
}

void SoundManager::SetSoundEnabled(bool enabled)
{
    for (AudioSource* source : {_effect, _clearSound, _attackSound, _match})
        source->SetMute(!enabled);
}

bool SoundManager::IsSoundEnabled() const
{
    // One channel answers for all four, since SetSoundEnabled mutes them together.
    return !_effect->Mute();
}

void SoundManager::BGM(const std::string& clip)
{
    const AudioClip* c = GameAudio().Clip(clip);
    if (!c)
        return;
    _bgm->SetLoop(true);
    _bgm->SetVolume(kMusicVolume);
    // Music started while switched off runs muted, so unmuting the channel later is enough to hear
    // it.
    _bgm->SetMute(!music);
    PlayOn(_bgm, *c);
}

void SoundManager::PlaySound(const std::string& clip)
{
    if (const AudioClip* c = GameAudio().Clip(clip))
        PlayOn(_effect, *c);
}

Routine SoundManager::BossWave(std::string clip)
{
    const AudioClip* horn = GameAudio().Clip(clip);
    if (!horn)
        co_return;
    // Null when the channel had no clip; the end of the routine then leaves it stopped.
    const AudioClip* before = _bgm->Clip();
    _bgm->SetLoop(false);
    PlayOn(_bgm, *horn);
    co_await WaitForSecondsRealtime(horn->Length());
    // A scene load or the music switch may have put other music on meanwhile: that one stays.
    if (_bgm->Clip() != horn)
        co_return;
    _bgm->SetLoop(true);
    _bgm->Stop();
    _bgm->SetClip(before);
    if (before)
        _bgm->Play();
}

void SoundManager::StageSound(int stage, bool forceChange)
{
    // When forced with the music off, the clip is still put on, but BGM mutes it.
    if ((!music && !forceChange) || stage < 0 || stage > 20)
        return;
    if (const char* clip = StageMusic(stage))
        BGM(clip);
}

void SoundManager::ClearSoundEffect(const std::string& clip)
{
    const AudioClip* c = GameAudio().Clip(clip);
    if (!c)
        return;
    // Stopped only once the clip is found, so an unknown name leaves the music playing.
    _bgm->Stop();
    PlayOn(_clearSound, *c);
}

void SoundManager::AttackSoundEffect(const std::string& clip)
{
    if (const AudioClip* c = GameAudio().Clip(clip))
        PlayOn(_attackSound, *c);
}

void SoundManager::MatchSound(int n)
{
    if (!sound)
        return;
    // Any other count, 6 included, gives null and leaves the channel alone.
    const char* clip = n == 3 ? match3Sound : n == 4 ? match4Sound : n == 5 ? match5Sound : nullptr;
    if (!clip)
        return;
    if (const AudioClip* c = GameAudio().Clip(clip))
        PlayOn(_match, *c);
}

#pragma once
// The game's one sound player: the music, the interface and merge sounds, the attack and result
// sounds, and the music and sound switches. The first one made lives across scene loads; every
// scene builder makes one, and a later one removes itself.

#include "core/save_keys.h"
#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"

#include <string>

class AudioSource;

class SoundManager : public GameObject, public SingleInstance<SoundManager, true>
{
public:
    SoundManager();
    ~SoundManager() override;

    static constexpr std::string_view MusicKey = SaveKeys::Music;
    static constexpr std::string_view SoundKey = SaveKeys::Sound;

    static constexpr const char* bgmClip = "bgmClip";             // the lobby's music
    static constexpr const char* stageFdsSound = "stageFdsSound"; // the two battle musics
    static constexpr const char* stageVwSound = "stageVwSound";
    static constexpr const char* reward = "reward";
    static constexpr const char* unitSelect = "unitSelect";
    static constexpr const char* popupOpen = "popupOpen";
    static constexpr const char* popupClose = "popupClose";
    static constexpr const char* levelUpBtnSound = "levelUpBtnSound";
    static constexpr const char* stageClearSound = "stageClearSound";
    static constexpr const char* stageFailSound = "stageFailSound";
    static constexpr const char* touchUnitSound = "touchUnitSound";
    static constexpr const char* match3Sound = "match3Sound";
    static constexpr const char* match4Sound = "match4Sound";
    static constexpr const char* match5Sound = "match5Sound";
    static constexpr const char* bossWaveClip = "bossWaveClip";
    static constexpr const char* strikeCastle = "strikeCastle";
    // The attack sounds, shared by the families (see AtkManager::Attack).
    static constexpr const char* iagAttackMotion = "iagAttackMotion";
    static constexpr const char* bcjAttackMotion = "bcjAttackMotion";
    static constexpr const char* cAttackMotion = "cAttackMotion";
    static constexpr const char* dAttackMotion = "dAttackMotion";
    static constexpr const char* kfeAttackMotion = "kfeAttackMotion";

    // The switches as the player set them; the panels apply them with the setters below.
    bool music = true;
    bool sound = true;

    // "Music" and "Sound" as stored (true when missing).
    void ReadSwitches();
    // A switch pressed on a panel: flipped and stored ("True" or "False") at once; the panel then
    // applies it.
    void FlipMusic();
    void FlipSound();

    // Mutes or unmutes the music channel at once.
    void SetMusicEnabled(bool enabled);
    bool IsMusicEnabled() const;
    // Mutes or unmutes every effect channel: interface, result, attack and merge sounds.
    void SetSoundEnabled(bool enabled);
    bool IsSoundEnabled() const;

    // A clip that does not exist changes nothing in any of these.
    // Replaces the music: the clip loops at half volume, muted while the music is off.
    void BGM(const std::string& clip);
    // On the interface channel, cutting the sound before it.
    void PlaySound(const std::string& clip);
    // Plays the boss clip on the music channel and waits its length in real time (double speed
    // or the pause must not cut or stretch it), then brings the music back unless it was changed.
    Routine BossWave(std::string clip);
    // The stage's battle music; nothing while the music is off (unless forced) or outside
    // stages 0 to 20, so any other stage keeps the music that plays.
    void StageSound(int stage, bool forceChange);
    // Stage cleared or lost: the music stops for the result sound.
    void ClearSoundEffect(const std::string& clip);
    // On the one attack channel: a new attack cuts the one before, so a volley stays one sound.
    void AttackSoundEffect(const std::string& clip);
    // match3Sound, match4Sound or match5Sound for 3, 4 or 5; nothing for 0 or with sound off.
    void MatchSound(int n);

private:
    AudioSource* _bgm = nullptr;
    AudioSource* _effect = nullptr;
    AudioSource* _clearSound = nullptr;
    AudioSource* _attackSound = nullptr;
    AudioSource* _match = nullptr;
};

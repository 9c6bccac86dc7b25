#pragma once
// The battle's sounds, synthesised at start-up: the board's clips, the boss horn, the castle's thud and
// the units' attacks; the channels, music and the sound switches come with the options.

#include "platform/object.h"
#include "platform/routine.h"

#include <string>

class SoundManager : public GameObject
{
public:
    SoundManager();
    static SoundManager* Instance;
    ~SoundManager() override;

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

    void PlaySound(const std::string& clip);
    // match3Sound, match4Sound or match5Sound for 3, 4 or 5.
    void MatchSound(int n);
    // On the one attack channel: a new attack cuts the one before, so a volley stays one sound.
    void AttackSoundEffect(const std::string& clip);
    // Plays the boss clip once and waits its length in real time; the music resumes after it
    // once there is music.
    Routine BossWave(std::string clip);
};

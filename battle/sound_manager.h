#pragma once
// The battle's sounds, synthesised at start-up: the board's clips, the boss horn and the castle's thud; the
// channels, music and the sound switches come with the options.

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

    void PlaySound(const std::string& clip);
    // match3Sound, match4Sound or match5Sound for 3, 4 or 5.
    void MatchSound(int n);
    // Plays the boss clip once and waits its length in real time; the music resumes after it
    // once there is music.
    Routine BossWave(std::string clip);
};

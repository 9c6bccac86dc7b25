#pragma once
// The battle's sounds, synthesised at start-up. The board's clips for now; the channels, music and
// the sound switches come with the options.

#include "platform/object.h"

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

    void PlaySound(const std::string& clip);
    // match3Sound, match4Sound or match5Sound for 3, 4 or 5.
    void MatchSound(int n);
};

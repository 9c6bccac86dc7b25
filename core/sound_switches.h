#pragma once
// The music and sound switches of the pause and settings panels: a button each, whose press flips
// the setting in the sound service and whose picture shows how it stands (a note and a speaker,
// greyed and struck through when off). Without a sound service both show on and do nothing.

#include "platform/ui.h"

#include <functional>
#include <string>

class SoundManager;

struct SoundSwitchesSetup
{
    GameObject* parent = nullptr;
    Vec2 musicAt, soundAt;
    Vec2 size{80, 80};
    // Each button is named for the state it shows; the same name twice gives a name that stays.
    std::string musicOnName = "MusicButton", musicOffName = "MusicButton";
    std::string soundOnName = "SoundButton", soundOffName = "SoundButton";
    // The panel's own music, started again whenever the music switch is shown.
    std::function<void(SoundManager&)> restartMusic;
};

class SoundSwitches
{
public:
    // Makes the two buttons; they show nothing until Show.
    explicit SoundSwitches(SoundSwitchesSetup setup);

    Button* musicButton = nullptr;
    Button* soundButton = nullptr;

    // Reads the stored switches and applies them: the channels, the panel's music, the pictures.
    void Show();

private:
    void ShowMusic();
    void ShowSound();

    SoundSwitchesSetup _setup;
};

PictureRef MusicSwitchPicture(bool on);
PictureRef SoundSwitchPicture(bool on);

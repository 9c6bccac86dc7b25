/*
 * Keeps three things in step for each switch: the manager's setting, the channels' mute, and the
 * button's picture and name. A press flips the setting in SoundManager and then runs the same
 * ShowMusic or ShowSound that Show uses, so there is one path for applying a state. The pictures
 * are painted in code and shared by every panel. The press handlers hold this object's address, so
 * it must stay in place as long as its buttons can be pressed.
 */
#include "core/sound_switches.h"

#include "core/palette.h"
#include "core/sound_manager.h"
#include "platform/art.h"
#include "platform/engine.h"

#include <array>
#include <string>
#include <utility>

namespace
{
// The round badge both switches share; off is grey and struck through, so it reads without colour.
constexpr int kBadgePixels = 160;

Bitmap SwitchBadge(bool on)
{
    Bitmap bmp(kBadgePixels, kBadgePixels);
    Painter p(bmp);
    Color top = on ? Color::Hex(0x58c2ec) : Color::Hex(0x7d858f);
    Color bottom = on ? Color::Hex(0x2a6aa8) : Color::Hex(0x474e57);
    // The circle reaches from 78 - 70 = 8 to 78 + 70 = 148, which are the ends of the gradient;
    // the 12 pixels left below give the shadow room.
    p.FillCircle({80, 78}, 70, Paint::Linear({0, 8}, {0, 148}, top, bottom));
    p.StrokeCircle({80, 78}, 68, 5, on ? Color::Hex(0xd8f2ff) : Color::Hex(0xb4bac1));
    return bmp;
}

void StrikeThrough(Bitmap& bmp)
{
    Painter p(bmp);
    // The wide dark line goes first, so the narrow one on top keeps a dark edge of 5 pixels on
    // both sides.
    p.Line({44, 42}, {116, 114}, 20, kPanelInk);
    p.Line({44, 42}, {116, 114}, 10, Color::Hex(0xff7a66));
}

Bitmap SwitchBitmap(bool isMusic, bool isOn)
{
    Bitmap bmp = SwitchBadge(isOn);
    Painter p(bmp);
    Color ink = isOn ? Color::White() : Color::Hex(0xd3d7dc);
    if (isMusic)
    {
        // Two beamed eighth notes.
        p.FillEllipse({62, 108}, {15, 11}, ink);
        p.FillEllipse({106, 98}, {15, 11}, ink);
        // Each stem ends at the height of its note head's centre: 46 + 62 = 108 and 36 + 62 = 98.
        // The beam runs from the left stem's outer edge at 70 to the right one's at 114 + 7 = 121.
        p.FillRect({70, 46, 7, 62}, ink);
        p.FillRect({114, 36, 7, 62}, ink);
        p.FillPolygon({{70, 46}, {121, 34}, {121, 50}, {70, 62}}, ink);
    }
    else
    {
        // A speaker with its sound waves.
        p.FillRoundRect({38, 64, 22, 32}, 3, ink);
        p.FillPolygon({{58, 64}, {84, 42}, {84, 118}, {58, 96}}, ink);
        p.FillArc({86, 80}, 22, 14, 50, 130, ink);
        p.FillArc({86, 80}, 38, 30, 45, 135, ink);
    }
    if (!isOn)
        StrikeThrough(bmp);
    // Comes last so that the shadow also falls from the strike.
    DropShadow(bmp, {0, 4}, 3, kPanelInk.WithAlpha(0.55f));
    return bmp;
}

// Drawn when first shown: a headless run never draws the switches.
const PictureRef& SwitchPicture(bool music, bool on)
{
    static const std::array<PictureRef, 4> pictures = []
    {
        std::array<PictureRef, 4> made;
        for (int i = 0; i < 4; ++i)
        {
            // This order must match the index in the return below: music on, music off, sound on,
            // sound off. Sound off is 2 + 1 = 3 there, and 3 here is neither below 2 nor even. The
            // lambda copies both flags because it draws after the loop has ended.
            const bool isMusic = i < 2, isOn = i % 2 == 0;
            made[i] = MakeDeferredPicture(
                kBadgePixels, kBadgePixels, [isMusic, isOn] { return SwitchBitmap(isMusic, isOn); }, 2);
        }
        return made;
    }();
    return pictures[(music ? 0 : 2) + (on ? 0 : 1)];
}

Button* SwitchButton(const std::string& name, GameObject* parent, Vec2 at, Vec2 size)
{
    auto* button = Instantiate<Button>(name);
    button->SetParent(parent);
    button->localPosition = {at.x, at.y, 0};
    button->size = size;
    return button;
}
} // namespace

PictureRef MusicSwitchPicture(bool on)
{
    return SwitchPicture(true, on);
}

PictureRef SoundSwitchPicture(bool on)
{
    return SwitchPicture(false, on);
}

SoundSwitches::SoundSwitches(SoundSwitchesSetup setup) : _setup(std::move(setup))
{
    // Read from _setup, since the parameter has already been moved from.
    musicButton = SwitchButton(_setup.musicOnName, _setup.parent, _setup.musicAt, _setup.size);
    soundButton = SwitchButton(_setup.soundOnName, _setup.parent, _setup.soundAt, _setup.size);
    musicButton->onClick.AddListener(
        [this]
        {
            if (SoundManager* sounds = SoundManager::Instance)
            {
                // Flipped first, because ShowMusic reads the new value back from the manager.
                sounds->FlipMusic();
                ShowMusic();
            }
        });
    soundButton->onClick.AddListener(
        [this]
        {
            if (SoundManager* sounds = SoundManager::Instance)
            {
                sounds->FlipSound();
                ShowSound();
            }
        });
}

void SoundSwitches::Show()
{
    if (SoundManager* sounds = SoundManager::Instance)
        sounds->ReadSwitches();
    ShowMusic();
    ShowSound();
}

void SoundSwitches::ShowMusic()
{
    SoundManager* sounds = SoundManager::Instance;
    bool on = !sounds || sounds->music;
    if (sounds)
    {
        sounds->SetMusicEnabled(on);
        // Optional: calling an empty function would throw. It runs with the switch off too, after
        // the mute is set.
        if (_setup.restartMusic)
            _setup.restartMusic(*sounds);
    }
    musicButton->picture = MusicSwitchPicture(on);
    musicButton->name = on ? _setup.musicOnName : _setup.musicOffName;
}

void SoundSwitches::ShowSound()
{
    SoundManager* sounds = SoundManager::Instance;
    bool on = !sounds || sounds->sound;
    if (sounds)
        sounds->SetSoundEnabled(on);
    soundButton->picture = SoundSwitchPicture(on);
    soundButton->name = on ? _setup.soundOnName : _setup.soundOffName;
}

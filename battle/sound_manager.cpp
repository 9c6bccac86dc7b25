#include "battle/sound_manager.h"

#include "platform/audio.h"

#include <vector>

SoundManager* SoundManager::Instance = nullptr;

namespace
{
using Synth::Buffer;
using Synth::Tone;

Buffer Blip()
{
    Tone t;
    t.wave = Synth::Wave::Triangle;
    t.frequency = Synth::MidiToFrequency(79);
    t.endFrequency = Synth::MidiToFrequency(86);
    t.duration = 0.09f;
    t.envelope = {0.002f, 0.03f, 0.4f, 0.05f};
    return Synth::Render(t);
}

// A rising arpeggio of `notes` chimes: longer lines sound brighter and fuller.
Buffer Chime(const std::vector<float>& notes)
{
    Buffer out;
    Tone t;
    t.wave = Synth::Wave::Sine;
    t.duration = 0.32f;
    t.envelope = {0.004f, 0.08f, 0.35f, 0.2f};
    float at = 0;
    for (float midi : notes)
    {
        t.frequency = Synth::MidiToFrequency(midi);
        Synth::MixInto(out, Synth::Chord(t, {t.frequency, t.frequency * 2.0f}), 0.8f, at);
        at += 0.06f;
    }
    Synth::Normalize(out, 0.8f);
    return out;
}

// Two rising horn calls over a low drone, announcing the boss.
Buffer Horn()
{
    Tone t;
    t.wave = Synth::Wave::Saw;
    t.duration = 0.55f;
    t.envelope = {0.06f, 0.1f, 0.8f, 0.2f};
    t.lowPass = 1400;
    t.gain = 0.7f;
    Buffer out;
    t.frequency = Synth::MidiToFrequency(50);
    t.endFrequency = Synth::MidiToFrequency(55);
    Synth::MixInto(out, Synth::Render(t));
    t.duration = 0.9f;
    t.frequency = Synth::MidiToFrequency(55);
    t.endFrequency = 0;
    Synth::MixInto(out, Synth::Render(t), 1.0f, 0.6f);
    Tone drone = t;
    drone.wave = Synth::Wave::Triangle;
    drone.frequency = Synth::MidiToFrequency(38);
    drone.duration = 1.5f;
    drone.lowPass = 0;
    Synth::MixInto(out, Synth::Render(drone), 0.5f);
    return out;
}

// A low pitch drop with a burst of muffled noise: an enemy hitting the wall.
Buffer Thud()
{
    Tone body;
    body.wave = Synth::Wave::Sine;
    body.frequency = 110;
    body.endFrequency = 45;
    body.duration = 0.28f;
    body.envelope = {0.002f, 0.06f, 0.4f, 0.15f};
    Buffer out = Synth::Render(body);
    Tone dust;
    dust.wave = Synth::Wave::Noise;
    dust.duration = 0.15f;
    dust.envelope = {0.001f, 0.04f, 0.2f, 0.08f};
    dust.lowPass = 900;
    dust.lowPassEnd = 200;
    dust.seed = 7;
    Synth::MixInto(out, Synth::Render(dust), 0.6f);
    return out;
}

void AddClip(const char* name, Buffer buffer)
{
    Audio& audio = GameAudio();
    if (!audio.Clip(name))
    {
        Synth::Normalize(buffer, 0.8f);
        audio.AddClip(name, Synth::ToPcm(buffer));
    }
}
} // namespace

SoundManager::SoundManager() : GameObject("SoundManager")
{
    Instance = this;
    AddClip(touchUnitSound, Blip());
    AddClip(match3Sound, Chime({72, 76, 79}));
    AddClip(match4Sound, Chime({72, 76, 79, 84}));
    AddClip(match5Sound, Chime({72, 76, 79, 84, 88}));
    AddClip(bossWaveClip, Horn());
    AddClip(strikeCastle, Thud());
    if (!GameAudio().Source("effects"))
        GameAudio().CreateSource("effects");
}

SoundManager::~SoundManager()
{
    if (Instance == this)
        Instance = nullptr;
}

void SoundManager::PlaySound(const std::string& clip)
{
    const AudioClip* c = GameAudio().Clip(clip);
    AudioSource* source = GameAudio().Source("effects");
    if (c && source)
        source->PlayOneShot(*c);
}

void SoundManager::MatchSound(int n)
{
    PlaySound(n >= 5 ? match5Sound : n == 4 ? match4Sound : match3Sound);
}

Routine SoundManager::BossWave(std::string clip)
{
    PlaySound(clip);
    const AudioClip* c = GameAudio().Clip(clip);
    co_await WaitForSecondsRealtime(c ? c->Length() : 0.0f);
}

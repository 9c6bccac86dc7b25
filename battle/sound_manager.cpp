/*
 * Renders the battle's sound clips in code and plays them by name. The constructor registers each
 * clip and two sources with GameAudio, skipping those already there, so it must run before a play
 * call can be heard. Board and boss sounds go through the "effects" source as one-shots, and
 * attacks through "AttackSound", which holds one clip at a time. A name without a clip, or a
 * missing source, plays nothing.
 */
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
        // Each note is doubled an octave up and starts 0.06 s after the one before, well inside
        // its 0.32 s, so the notes overlap. Five notes start at 0 to 0.24 s.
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
    // Cleared before the drone is copied from t; otherwise the drone would inherit 55 as its end
    // pitch and climb away from 38.
    t.endFrequency = 0;
    // The second call starts at 0.6 s, just after the first's 0.55 s, and ends at 1.5 s, the
    // length of the drone under both.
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
    // The cutoff closes from 900 to 200 as the noise fades, so the burst grows duller.
    dust.lowPass = 900;
    dust.lowPassEnd = 200;
    dust.seed = 7;
    Synth::MixInto(out, Synth::Render(dust), 0.6f);
    return out;
}

// A bright zap that rises and shimmers: a bolt of magic leaving the unit.
Buffer Zap()
{
    Tone t;
    t.wave = Synth::Wave::Square;
    t.frequency = Synth::MidiToFrequency(76);
    t.endFrequency = Synth::MidiToFrequency(91);
    t.duration = 0.16f;
    t.envelope = {0.002f, 0.04f, 0.5f, 0.08f};
    t.lowPass = 3500;
    t.gain = 0.6f;
    Buffer out = Synth::Render(t);
    // The copy keeps the zap's length, envelope and gain; the filter is cleared below so that the
    // high sine is not muffled.
    Tone shimmer = t;
    shimmer.wave = Synth::Wave::Sine;
    shimmer.frequency = Synth::MidiToFrequency(88);
    shimmer.endFrequency = Synth::MidiToFrequency(96);
    shimmer.lowPass = 0;
    Synth::MixInto(out, Synth::Render(shimmer), 0.5f, 0.03f);
    return out;
}

// A heavy throw: a low grunt of a tone under a dull rush of air.
Buffer Heave()
{
    Tone body;
    body.wave = Synth::Wave::Triangle;
    body.frequency = Synth::MidiToFrequency(45);
    body.endFrequency = Synth::MidiToFrequency(38);
    body.duration = 0.22f;
    body.envelope = {0.004f, 0.06f, 0.5f, 0.1f};
    Buffer out = Synth::Render(body);
    Tone air;
    air.wave = Synth::Wave::Noise;
    air.duration = 0.24f;
    air.envelope = {0.03f, 0.08f, 0.4f, 0.1f};
    air.lowPass = 400;
    air.lowPassEnd = 1600;
    air.seed = 11;
    Synth::MixInto(out, Synth::Render(air), 0.7f);
    return out;
}

// Two glassy high notes with their overtones: ice forming.
Buffer Frost()
{
    Tone t;
    t.wave = Synth::Wave::Triangle;
    t.duration = 0.26f;
    t.envelope = {0.001f, 0.05f, 0.3f, 0.18f};
    Buffer out;
    t.frequency = Synth::MidiToFrequency(93);
    // An overtone at 2.76 times the note is no whole multiple, so it rings like glass instead of
    // blending in as Chime's octave does.
    Synth::MixInto(out, Synth::Chord(t, {t.frequency, t.frequency * 2.76f}));
    t.frequency = Synth::MidiToFrequency(98);
    Synth::MixInto(out, Synth::Chord(t, {t.frequency, t.frequency * 2.76f}), 0.7f, 0.05f);
    return out;
}

// A blade through the air: noise whose cutoff sweeps up and falls back.
Buffer Swing()
{
    Tone up;
    up.wave = Synth::Wave::Noise;
    up.duration = 0.12f;
    up.envelope = {0.02f, 0.04f, 0.8f, 0.02f};
    up.lowPass = 500;
    up.lowPassEnd = 4000;
    up.seed = 5;
    Buffer out = Synth::Render(up);
    Tone down = up;
    down.duration = 0.14f;
    down.envelope = {0.001f, 0.04f, 0.5f, 0.09f};
    down.lowPass = 4000;
    down.lowPassEnd = 600;
    down.seed = 6;
    // Appended, not mixed, so the halves follow each other: the cutoff climbs to 4000 in 0.12 s
    // and falls from that same 4000 in the next 0.14 s.
    Synth::Append(out, Synth::Render(down));
    return out;
}

// A short plucked string falling in pitch: a bolt or an arrow let go.
Buffer Twang()
{
    Tone t;
    t.wave = Synth::Wave::Saw;
    t.frequency = Synth::MidiToFrequency(67);
    t.endFrequency = Synth::MidiToFrequency(55);
    t.duration = 0.14f;
    t.envelope = {0.001f, 0.03f, 0.35f, 0.08f};
    t.lowPass = 2500;
    t.lowPassEnd = 700;
    return Synth::Render(t);
}

// Registers a clip once: a name already known keeps its first sound and the new buffer is dropped.
// Normalising here brings the clips to a common level, so gains inside the builders only set the
// balance within one clip.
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
    AddClip(iagAttackMotion, Zap());
    AddClip(bcjAttackMotion, Heave());
    AddClip(cAttackMotion, Frost());
    AddClip(dAttackMotion, Swing());
    AddClip(kfeAttackMotion, Twang());
    // Looked up first, as the sources belong to GameAudio and may be there from an earlier
    // manager.
    if (!GameAudio().Source("effects"))
        GameAudio().CreateSource("effects");
    if (!GameAudio().Source("AttackSound"))
        GameAudio().CreateSource("AttackSound");
}

SoundManager::~SoundManager()
{
    // A newer manager may already have taken Instance; the older one must not clear it.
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
    // Matches longer than 5 share the fullest chime, and values below 4 fall to the smallest.
    PlaySound(n >= 5 ? match5Sound : n == 4 ? match4Sound : match3Sound);
}

void SoundManager::AttackSoundEffect(const std::string& clip)
{
    const AudioClip* c = GameAudio().Clip(clip);
    AudioSource* source = GameAudio().Source("AttackSound");
    if (c && source)
    {
        // Setting the clip and restarting the source is what cuts the earlier attack; the separate
        // source leaves the board's one-shots playing.
        source->SetClip(c);
        source->Play();
    }
}

// The name is taken by value so that the coroutine frame owns it, even if the caller's string is
// gone when the routine runs. An unknown clip waits 0 seconds.
Routine SoundManager::BossWave(std::string clip)
{
    PlaySound(clip);
    const AudioClip* c = GameAudio().Clip(clip);
    co_await WaitForSecondsRealtime(c ? c->Length() : 0.0f);
}

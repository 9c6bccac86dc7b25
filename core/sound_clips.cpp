#include "core/sound_clips.h"

#include "core/sound_manager.h"
#include "platform/audio.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
using Synth::Buffer;
using Synth::Tone;

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The music's instruments. A piece holds hundreds of notes but few distinct pitches per instrument, so
// each pitch is made once, held as long as its longest note, and every note is that sound cut to its own
// length with a release ramp as it is mixed. A note reads a one-cycle table of its harmonics already
// weighed by the voice's low-pass at that pitch, so no filter runs per sample; a filter that closes as the
// note decays is a blend from a brighter table to the resting one.

// A power of two, so harmonic h of entry i is the sine's entry i * h, wrapped.
constexpr int kTableBits = 10;
constexpr int kTableSize = 1 << kTableBits;

// One cycle; the extra last entry repeats the first so reads interpolate without wrapping.
using Wavetable = std::array<float, kTableSize + 1>;

const Wavetable& SineTable()
{
    static const Wavetable sine = []
    {
        Wavetable table{};
        for (int i = 0; i <= kTableSize; ++i)
            table[i] = std::sin(kTwoPi * static_cast<float>(i) / kTableSize);
        return table;
    }();
    return sine;
}

// Harmonics 1, 2, 3... at the given strengths, each through a two-pole low-pass at `cutoff` (0: none).
// Harmonics close to the Nyquist frequency are left out, so high notes do not alias.
void FillTable(Wavetable& table, const std::vector<float>& strengths, float frequency, float cutoff,
               float scale)
{
    const float* sine = SineTable().data();
    float* out = table.data();
    table.fill(0);
    for (size_t h = 1; h <= strengths.size(); ++h)
    {
        const float hz = frequency * static_cast<float>(h);
        if (hz > 0.45f * kSampleRate)
            break;
        const float ratio = cutoff > 0 ? hz / cutoff : 0.0f;
        const float gain = scale * strengths[h - 1] / (1.0f + ratio * ratio);
        if (gain == 0)
            continue;
        for (size_t i = 0; i <= kTableSize; ++i)
            out[i] += gain * sine[(i * h) % kTableSize];
    }
}

// The phase is a 32-bit fraction of a cycle: it wraps by itself, its top bits index the table.
constexpr int kFractionBits = 32 - kTableBits;
constexpr float kFractionScale = 1.0f / (1u << kFractionBits);

// Takes the table's data rather than the array: unoptimised builds would pay a call per element.
float Read(const float* table, uint32_t phase)
{
    const uint32_t i = phase >> kFractionBits;
    const float fraction = static_cast<float>(phase & ((1u << kFractionBits) - 1)) * kFractionScale;
    return table[i] + fraction * (table[i + 1] - table[i]);
}

uint32_t PhaseStep(double frequency)
{
    return static_cast<uint32_t>(frequency / kSampleRate * 4294967296.0);
}

struct Voice
{
    std::vector<float> harmonics; // strengths of harmonics 1, 2, 3...
    float attack = 0.01f;         // seconds to full level
    float decay = 0.3f;           // seconds for the level to fall most of the way (1/e) to sustain
    float sustain = 0.7f;         // 0..1
    float release = 0.2f;         // seconds after the note's hold, down to silence
    float lowPass = 3000;         // resting cutoff, Hz
    float lowPassPeak = 0;        // cutoff at the note's start, closing to lowPass with the decay (0: fixed)
    float detune = 0;             // cents of a second copy of the wave; 0 plays one copy
    float vibrato = 0;            // depth in semitones, fading in after the note has sounded a moment
    float vibratoRate = 5.2f;     // Hz
};

// Every harmonic at 1/n up to `count`: a band-limited saw.
std::vector<float> Saw(int count)
{
    std::vector<float> strengths;
    for (int n = 1; n <= count; ++n)
        strengths.push_back(1.0f / static_cast<float>(n));
    return strengths;
}

// Vibrato and the closing filter move once every this many samples: smooth to the ear, cheap to compute.
constexpr size_t kControlBlock = 32;

// The note from its start, as if held for all of `length`. `scale` brings the unfiltered wave to peak 1.
// The level rises linearly over the attack, then falls towards sustain.
Buffer RenderHeld(const Voice& voice, float scale, float frequency, size_t length)
{
    Wavetable rest, bright;
    FillTable(rest, voice.harmonics, frequency, voice.lowPass, scale);
    const bool sweeps = voice.lowPassPeak > 0;
    if (sweeps)
        FillTable(bright, voice.harmonics, frequency, voice.lowPassPeak, scale);

    // Everything the sample loops read is a local: stores into the buffer could otherwise alias the
    // voice's floats and force reloads.
    Buffer buffer(length);
    float* out = buffer.data();
    const float* resting = rest.data();
    const float* brighter = bright.data();
    const size_t attack =
        std::min(length, static_cast<size_t>(std::max(1, Synth::SampleCount(voice.attack))));
    const double fallPerSample = -1.0 / (std::max(voice.decay, 0.001f) * kSampleRate);
    const bool detuned = voice.detune != 0;
    const double detuneRatio = std::exp2(voice.detune / 1200.0);
    const float depth = voice.vibrato * std::numbers::ln2_v<float> / 12.0f;
    const float rate = voice.vibratoRate;
    const size_t vibratoStart = Synth::SampleCount(0.18f);
    const float vibratoRamp = 0.3f * kSampleRate;

    uint32_t phase = 0, detunedPhase = 0;
    for (size_t block = 0; block < length; block += kControlBlock)
    {
        double wobble = 1.0;
        if (depth > 0 && block > vibratoStart)
        {
            const auto since = static_cast<float>(block - vibratoStart);
            wobble +=
                depth * std::min(1.0f, since / vibratoRamp) * std::sin(kTwoPi * rate * since / kSampleRate);
        }
        const uint32_t step = PhaseStep(frequency * wobble);
        const uint32_t detunedStep = PhaseStep(frequency * wobble * detuneRatio);
        // How far the level still is above sustain: the filter closes with it.
        const auto above = static_cast<float>(
            block < attack ? 1.0 : std::exp(static_cast<double>(block - attack) * fallPerSample));
        const size_t end = std::min(length, block + kControlBlock);
        for (size_t i = block; i < end; ++i)
        {
            float x = Read(resting, phase);
            if (sweeps)
                x += above * (Read(brighter, phase) - x);
            phase += step;
            if (detuned)
            {
                float y = Read(resting, detunedPhase);
                if (sweeps)
                    y += above * (Read(brighter, detunedPhase) - y);
                x = 0.5f * (x + y);
                detunedPhase += detunedStep;
            }
            out[i] = x;
        }
    }

    for (size_t i = 0; i < attack; ++i)
        out[i] *= static_cast<float>(i) / static_cast<float>(attack);
    const float sustain = voice.sustain;
    // The decay over a block, so the level needs no chain of products.
    float fall[kControlBlock];
    for (size_t k = 0; k < kControlBlock; ++k)
        fall[k] = static_cast<float>(std::exp(static_cast<double>(k) * fallPerSample));
    for (size_t block = attack; block < length; block += kControlBlock)
    {
        const auto above = static_cast<float>(std::exp(static_cast<double>(block - attack) * fallPerSample));
        const size_t count = std::min(kControlBlock, length - block);
        for (size_t k = 0; k < count; ++k)
            out[block + k] *= sustain + (1.0f - sustain) * above * fall[k];
    }
    return buffer;
}

// A voice, its wave scaled so the unfiltered cycle peaks at 1.
class Instrument
{
public:
    explicit Instrument(Voice voice) : _voice(std::move(voice))
    {
        Wavetable raw;
        FillTable(raw, _voice.harmonics, 1.0f, 0.0f, 1.0f);
        float peak = 0;
        for (float x : raw)
            peak = std::max(peak, std::abs(x));
        _scale = 1.0f / peak;
    }

    size_t ReleaseSamples() const { return static_cast<size_t>(Synth::SampleCount(_voice.release)); }

    Buffer Held(int midi, size_t length) const
    {
        return RenderHeld(_voice, _scale, Synth::MidiToFrequency(static_cast<float>(midi)), length);
    }

private:
    Voice _voice;
    float _scale = 1;
};

constexpr int kBeatsPerBar = 4;

// Sounds placed by beat. A loop keeps its length and what rings past its end goes on at its start, so the
// piece repeats without a seam; a one-shot (loopBars 0) grows to hold everything. Notes are gathered
// first; Take() makes each pitch of each instrument once, as long as its longest note, mixes every note of
// it as that sound cut to length with a release ramp, and lets it go before the next.
class Arrangement
{
public:
    Arrangement(float tempo, int loopBars, int transpose = 0)
        : _secondsPerBeat(60.0 / tempo), _loop(loopBars > 0), _transpose(transpose)
    {
        _samples.resize(SampleAt(static_cast<double>(loopBars) * kBeatsPerBar));
    }

    void Add(const Buffer& sound, double beat, float gain)
    {
        Mix(sound.data(), sound.size(), SampleAt(beat), gain);
    }

    // Held for `beats` (scaled by legato), then the voice's own release. The instrument must outlive Take().
    void Play(const Instrument& instrument, int midi, double beat, double beats, float gain,
              double legato = 1.0)
    {
        auto known = std::find(_instruments.begin(), _instruments.end(), &instrument);
        if (known == _instruments.end())
            known = _instruments.insert(known, &instrument);
        const int order = static_cast<int>(known - _instruments.begin());
        _notes.push_back({order, midi + _transpose, SampleAt(beat), SampleAt(beats * legato), gain});
    }

    Buffer Take()
    {
        // By instrument in order of first use, then pitch: the mix comes out the same on every run.
        std::stable_sort(_notes.begin(), _notes.end(),
                         [](const Note& a, const Note& b)
                         { return std::pair(a.instrument, a.midi) < std::pair(b.instrument, b.midi); });
        for (auto first = _notes.begin(); first != _notes.end();)
        {
            const auto last = std::find_if(
                first, _notes.end(),
                [&](const Note& n) { return n.instrument != first->instrument || n.midi != first->midi; });
            const Instrument& instrument = *_instruments[first->instrument];
            const size_t fade = instrument.ReleaseSamples();
            size_t longest = 0;
            for (auto note = first; note != last; ++note)
                longest = std::max(longest, note->hold + fade);
            const Buffer held = instrument.Held(first->midi, longest);
            for (auto note = first; note != last; ++note)
            {
                Mix(held.data(), note->hold, note->start, note->gain);
                // The release: down to exactly zero on its last sample.
                const float slope = -note->gain / static_cast<float>(std::max<size_t>(1, fade - 1));
                Mix(held.data() + note->hold, fade, note->start + note->hold, note->gain, slope);
            }
            first = last;
        }
        _notes.clear();
        return std::move(_samples);
    }

private:
    struct Note
    {
        int instrument; // in _instruments
        int midi;
        size_t start; // samples
        size_t hold;
        float gain;
    };

    size_t SampleAt(double beat) const
    {
        return static_cast<size_t>(std::lround(beat * _secondsPerBeat * kSampleRate));
    }

    // Sample k of the sound at gain + slope * k.
    void Mix(const float* sound, size_t count, size_t at, float gain, float slope = 0)
    {
        if (_loop)
            at %= _samples.size();
        else if (_samples.size() < at + count)
            _samples.resize(at + count);
        for (size_t i = 0; i < count;)
        {
            const size_t run = std::min(count - i, _samples.size() - at);
            float* target = _samples.data() + at;
            const float* source = sound + i;
            const float from = gain + slope * static_cast<float>(i);
            // An int counter converts to float in vector registers; a size_t one does not.
            for (int k = 0; k < static_cast<int>(run); ++k)
                target[k] += source[k] * (from + slope * static_cast<float>(k));
            i += run;
            at = 0;
        }
    }

    double _secondsPerBeat;
    bool _loop;
    int _transpose;
    Buffer _samples;
    std::vector<const Instrument*> _instruments;
    std::vector<Note> _notes;
};

// Notes written as text, e.g. "E5/1 D5/.5 r/.5 C4+E4+G4/2": pitches joined by '+' (none for the rest
// 'r'), then '/' and the length in beats.
struct Event
{
    std::vector<int> pitches;
    double beats = 0;
};

int Pitch(std::string_view name)
{
    constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        throw std::logic_error("bad pitch: " + std::string(name));
    int semitone = kSemitones[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b'))
        semitone += name[i++] == '#' ? 1 : -1;
    int octave = 0;
    const auto [end, error] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
    if (error != std::errc{} || end != name.data() + name.size())
        throw std::logic_error("bad pitch: " + std::string(name));
    return 12 * (octave + 1) + semitone;
}

std::vector<Event> Score(std::string_view text)
{
    std::vector<Event> events;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \n", at)) != std::string_view::npos)
    {
        const size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const std::string_view token = text.substr(at, end - at);
        at = end;
        const size_t slash = token.find('/');
        if (slash == std::string_view::npos)
            throw std::logic_error("bad note: " + std::string(token));
        Event event;
        const auto [last, error] =
            std::from_chars(token.data() + slash + 1, token.data() + token.size(), event.beats);
        if (error != std::errc{} || last != token.data() + token.size())
            throw std::logic_error("bad note: " + std::string(token));
        std::string_view pitches = token.substr(0, slash);
        while (pitches != "r" && !pitches.empty())
        {
            const size_t plus = std::min(pitches.find('+'), pitches.size());
            event.pitches.push_back(Pitch(pitches.substr(0, plus)));
            pitches.remove_prefix(std::min(plus + 1, pitches.size()));
        }
        events.push_back(std::move(event));
    }
    return events;
}

// Each note of a tune may sound again `beats` later, `repeats` times, each `feedback` times softer.
struct Echo
{
    double beats = 0;
    float feedback = 0;
    int repeats = 0;
};

void PlayLine(Arrangement& song, const Instrument& instrument, std::string_view score, float gain,
              double legato = 1.0, Echo echo = {})
{
    double beat = 0;
    for (const Event& event : Score(score))
    {
        for (int midi : event.pitches)
        {
            float level = gain;
            for (int r = 0; r <= echo.repeats; ++r, level *= echo.feedback)
                song.Play(instrument, midi, beat + echo.beats * r, event.beats, level, legato);
        }
        beat += event.beats;
    }
}

// A progression is written one chord an event, its first pitch the bass note, the rest the chord above.
void PlayPad(Arrangement& song, const Instrument& pad, const std::vector<Event>& chords, float gain)
{
    double beat = 0;
    for (const Event& chord : chords)
    {
        for (size_t i = 1; i < chord.pitches.size(); ++i)
            song.Play(pad, chord.pitches[i], beat, chord.beats, gain);
        beat += chord.beats;
    }
}

// Each chord's upper notes one at a time in `order`, a note every `step` beats, `shift` semitones up.
void PlayArpeggio(Arrangement& song, const Instrument& instrument, const std::vector<Event>& chords,
                  const std::vector<int>& order, double step, int shift, float gain)
{
    double beat = 0;
    for (const Event& chord : chords)
    {
        const int count = static_cast<int>(chord.pitches.size()) - 1;
        const int steps = static_cast<int>(std::lround(chord.beats / step));
        for (int i = 0; count > 0 && i < steps; ++i)
        {
            const int midi = chord.pitches[1 + order[i % order.size()] % count] + shift;
            song.Play(instrument, midi, beat + i * step, step, gain);
        }
        beat += chord.beats;
    }
}

struct BassStep
{
    int interval; // semitones above the chord's bass note
    double beats;
};

// The bass note of every chord in the rhythm of `steps`, started again at each chord and cut at its end.
void PlayBass(Arrangement& song, const Instrument& bass, const std::vector<Event>& chords,
              const std::vector<BassStep>& steps, float gain, double legato)
{
    double beat = 0;
    for (const Event& chord : chords)
    {
        double at = 0;
        for (size_t i = 0; at < chord.beats - 1e-9; ++i)
        {
            const BassStep& s = steps[i % steps.size()];
            const double beats = std::min(s.beats, chord.beats - at);
            song.Play(bass, chord.pitches[0] + s.interval, beat + at, beats, gain, legato);
            at += beats;
        }
        beat += chord.beats;
    }
}

// One hit per sixteenth marked 'x' (full) or 'o' (half); the pattern repeats over bars [fromBar, toBar).
void PlayDrum(Arrangement& song, const Buffer& hit, std::string_view steps, int fromBar, int toBar,
              float gain)
{
    const int first = fromBar * kBeatsPerBar * 4;
    const int last = toBar * kBeatsPerBar * 4;
    for (int i = first; i < last; ++i)
    {
        const char mark = steps[static_cast<size_t>(i - first) % steps.size()];
        if (mark != '.')
            song.Add(hit, i * 0.25, mark == 'x' ? gain : gain * 0.5f);
    }
}

Buffer Kick()
{
    Tone t;
    t.wave = Synth::Wave::Sine;
    t.frequency = 130;
    t.endFrequency = 42;
    t.duration = 0.3f;
    t.envelope = {0.002f, 0.1f, 0.45f, 0.18f};
    return Synth::Render(t);
}

// A one-pole low-pass at a fixed cutoff, its coefficient worked out once rather than every sample.
void Soften(Buffer& buffer, float hz)
{
    const float a = 1.0f - std::exp(-kTwoPi * hz / kSampleRate);
    float y = 0;
    for (float& x : buffer)
        x = y += a * (x - y);
}

// Noise above `cutoff`: the noise less its own low-passed part.
Buffer BrightNoise(float seconds, float cutoff, Synth::Envelope envelope, uint32_t seed)
{
    Tone t;
    t.wave = Synth::Wave::Noise;
    t.duration = seconds;
    t.envelope = {0, 0, 1, 0};
    t.seed = seed;
    Buffer out = Synth::Render(t);
    Buffer low = out;
    Soften(low, cutoff);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] -= low[i];
    Soften(out, 11000); // keeps the top from hissing
    Synth::ApplyEnvelope(out, envelope);
    return out;
}

Buffer Hat()
{
    return BrightNoise(0.07f, 6000, {0.001f, 0.02f, 0.25f, 0.045f}, 41);
}

Buffer Shaker()
{
    return BrightNoise(0.06f, 4000, {0.012f, 0.02f, 0.4f, 0.03f}, 42);
}

Buffer Cymbal()
{
    return BrightNoise(1.4f, 5000, {0.004f, 0.3f, 0.25f, 1.0f}, 43);
}

Buffer Snare()
{
    Buffer out = BrightNoise(0.18f, 1200, {0.001f, 0.05f, 0.3f, 0.12f}, 44);
    Soften(out, 5000);
    Tone body;
    body.wave = Synth::Wave::Sine;
    body.frequency = 200;
    body.endFrequency = 160;
    body.duration = 0.1f;
    body.envelope = {0.001f, 0.03f, 0.3f, 0.06f};
    Synth::MixInto(out, Synth::Render(body), 0.5f);
    return out;
}

// A wooden tick on the back beats.
Buffer Rim()
{
    Tone t;
    t.wave = Synth::Wave::Triangle;
    t.frequency = 820;
    t.endFrequency = 700;
    t.duration = 0.05f;
    t.envelope = {0.001f, 0.01f, 0.3f, 0.035f};
    t.lowPass = 3000;
    return Synth::Render(t);
}

Buffer Tom(float hz)
{
    Tone t;
    t.wave = Synth::Wave::Sine;
    t.frequency = hz;
    t.endFrequency = hz * 0.7f;
    t.duration = 0.3f;
    t.envelope = {0.002f, 0.08f, 0.4f, 0.18f};
    return Synth::Render(t);
}

// The voices. Bright waves always go through a low-pass, so nothing is harsh under the effects.

// A soft, breathy lead: few overtones and a gentle vibrato.
Voice Flute()
{
    return {.harmonics = {1, 0.3f, 0.12f, 0.05f},
            .attack = 0.04f,
            .decay = 0.5f,
            .sustain = 0.75f,
            .release = 0.3f,
            .lowPass = 3000,
            .vibrato = 0.12f};
}

// A horn lead: a saw that opens bright on each note and settles darker.
Voice Brass()
{
    return {.harmonics = Saw(10),
            .attack = 0.03f,
            .decay = 0.3f,
            .sustain = 0.65f,
            .release = 0.18f,
            .lowPass = 1500,
            .lowPassPeak = 3800,
            .vibrato = 0.08f};
}

// A hollow reed lead: odd overtones only, for the darker battles.
Voice Reed()
{
    return {.harmonics = {1, 0, 0.4f, 0, 0.22f, 0, 0.12f, 0, 0.07f},
            .attack = 0.02f,
            .decay = 0.4f,
            .sustain = 0.7f,
            .release = 0.22f,
            .lowPass = 2000,
            .lowPassPeak = 3400,
            .vibrato = 0.1f};
}

// A plucked string for the arpeggios: bright at the pluck, dying away.
Voice Pluck(float cutoff)
{
    return {.harmonics = {1, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f},
            .attack = 0.002f,
            .decay = 0.22f,
            .sustain = 0,
            .release = 0.15f,
            .lowPass = cutoff,
            .lowPassPeak = cutoff * 4};
}

// A slow, warm pad of two saws a few cents apart.
Voice Strings(float cutoff)
{
    return {.harmonics = Saw(16),
            .attack = 0.35f,
            .decay = 1.0f,
            .sustain = 0.85f,
            .release = 0.55f,
            .lowPass = cutoff,
            .detune = 9};
}

// A round, almost sine bass with a little bite on each note.
Voice RoundBass()
{
    return {.harmonics = {1, 0.45f, 0.2f, 0.1f},
            .attack = 0.006f,
            .decay = 0.3f,
            .sustain = 0.55f,
            .release = 0.1f,
            .lowPass = 700,
            .lowPassPeak = 1600};
}

// A punchy saw bass for the driving eighths.
Voice DriveBass()
{
    return {.harmonics = Saw(12),
            .attack = 0.004f,
            .decay = 0.12f,
            .sustain = 0.45f,
            .release = 0.06f,
            .lowPass = 450,
            .lowPassPeak = 2200};
}

// The effects.

// A struck sine: full at once, dying away over `decay` (1/e), and faded to silence over its last tenth.
Buffer Struck(float frequency, float seconds, float decay)
{
    const Voice sine{.harmonics = {1}, .attack = 0.002f, .decay = decay, .sustain = 0, .lowPass = 0};
    Buffer out = RenderHeld(sine, 1.0f, frequency, Synth::SampleCount(seconds));
    const size_t fade = out.size() / 10;
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

// A small bell: the fundamental and a quieter, quicker inharmonic partial.
Buffer Bell(float midi, float seconds, float brightness = 0.35f)
{
    const float frequency = Synth::MidiToFrequency(midi);
    Buffer out = Struck(frequency, seconds, seconds * 0.3f);
    Synth::MixInto(out, Struck(frequency * 2.76f, seconds * 0.5f, seconds * 0.1f), brightness);
    return out;
}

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

// A rising arpeggio of `notes` chimes, each with its octave: longer lines sound brighter and fuller.
Buffer Chime(const std::vector<float>& notes)
{
    Buffer out;
    float at = 0;
    for (float midi : notes)
    {
        const float frequency = Synth::MidiToFrequency(midi);
        Synth::MixInto(out, Struck(frequency, 0.32f, 0.12f), 0.4f, at);
        Synth::MixInto(out, Struck(frequency * 2.0f, 0.32f, 0.08f), 0.4f, at);
        at += 0.06f;
    }
    return out;
}

Buffer Match3()
{
    return Chime({72, 76, 79});
}

Buffer Match4()
{
    return Chime({72, 76, 79, 84});
}

Buffer Match5()
{
    return Chime({72, 76, 79, 84, 88});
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

// Coins into the purse: three quick rising bells, each with a tiny clink of bright noise.
Buffer Coins()
{
    Buffer out;
    const float notes[] = {88, 91, 96};
    for (int i = 0; i < 3; ++i)
    {
        const float at = 0.07f * static_cast<float>(i);
        Synth::MixInto(out, Bell(notes[i], i == 2 ? 0.7f : 0.3f), 1.0f, at);
        Tone clink;
        clink.wave = Synth::Wave::Noise;
        clink.duration = 0.03f;
        clink.envelope = {0.001f, 0.01f, 0.3f, 0.02f};
        clink.lowPass = 9000;
        clink.seed = 20 + static_cast<uint32_t>(i);
        Synth::MixInto(out, Synth::Render(clink), 0.15f, at);
    }
    Synth::MixInto(out, Bell(103, 0.5f, 0.2f), 0.35f, 0.2f);
    return out;
}

// A soft pop under the finger: a short upward blip of a sine with a round low body.
Buffer Pop()
{
    Tone blip;
    blip.wave = Synth::Wave::Sine;
    blip.frequency = 520;
    blip.endFrequency = 1150;
    blip.duration = 0.07f;
    blip.envelope = {0.002f, 0.02f, 0.5f, 0.045f};
    Buffer out = Synth::Render(blip);
    Tone body = blip;
    body.frequency = 260;
    body.endFrequency = 200;
    body.duration = 0.09f;
    Synth::MixInto(out, Synth::Render(body), 0.6f);
    return out;
}

// Air moving with the panel and two soft notes a fourth apart; `rising` opens, otherwise it closes.
Buffer Swoosh(bool rising)
{
    Tone air;
    air.wave = Synth::Wave::Noise;
    air.duration = 0.24f;
    air.envelope =
        rising ? Synth::Envelope{0.14f, 0.02f, 1.0f, 0.08f} : Synth::Envelope{0.02f, 0.06f, 0.7f, 0.14f};
    air.lowPass = rising ? 350.0f : 3200.0f;
    air.lowPassEnd = rising ? 3200.0f : 350.0f;
    air.seed = rising ? 31 : 32;
    Buffer out = Synth::Render(air);
    Tone note;
    note.wave = Synth::Wave::Triangle;
    note.duration = 0.16f;
    note.envelope = {0.004f, 0.05f, 0.4f, 0.1f};
    note.lowPass = 3000;
    const float first = rising ? 79.0f : 84.0f;
    const float second = rising ? 84.0f : 79.0f;
    note.frequency = Synth::MidiToFrequency(first);
    Synth::MixInto(out, Synth::Render(note), 1.2f, 0.03f);
    note.frequency = Synth::MidiToFrequency(second);
    note.duration = 0.22f;
    Synth::MixInto(out, Synth::Render(note), 1.2f, 0.11f);
    return out;
}

// A bright rising sparkle of bells, a shimmer on top and one echo: something just got stronger.
Buffer Sparkle()
{
    Buffer out;
    const float notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i)
        Synth::MixInto(out, Bell(notes[i], 0.45f + 0.1f * static_cast<float>(i)), 1.0f,
                       0.045f * static_cast<float>(i));
    Tone shimmer;
    shimmer.wave = Synth::Wave::Triangle;
    shimmer.frequency = Synth::MidiToFrequency(96);
    shimmer.endFrequency = Synth::MidiToFrequency(108);
    shimmer.duration = 0.35f;
    shimmer.envelope = {0.1f, 0.05f, 0.6f, 0.2f};
    shimmer.lowPass = 6000;
    Synth::MixInto(out, Synth::Render(shimmer), 0.25f, 0.15f);
    const Buffer dry = out;
    Synth::MixInto(out, dry, 0.3f, 0.18f);
    return out;
}

// The lobby: an easy-going tune in C, a question and its answer, a brighter middle and a turn home.
Buffer LobbyMusic()
{
    Arrangement song(100, 16);
    const std::vector<Event> chords = Score("C2+G3+C4+E4/4  A1+A3+C4+E4/4  F1+A3+C4+F4/4  G1+G3+B3+D4/4 "
                                            "C2+G3+C4+E4/4  A1+A3+C4+E4/4  D2+A3+C4+F4/2 G1+G3+B3+F4/2 "
                                            "C2+G3+C4+E4/4  F1+A3+C4+F4/4  G1+G3+B3+D4/4  E2+G3+B3+E4/4 "
                                            "A1+A3+C4+E4/4  F1+A3+C4+F4/4  G1+G3+B3+D4/4 "
                                            "E2+G3+B3+E4/2 A1+A3+C4+E4/2  D2+A3+C4+F4/2 G1+G3+B3+D4/2");
    Instrument pad(Strings(1200));
    Instrument harp(Pluck(1100));
    Instrument bass(RoundBass());
    PlayPad(song, pad, chords, 0.1f);
    PlayArpeggio(song, harp, chords, {0, 1, 2, 1}, 0.5, 12, 0.16f);
    PlayBass(song, bass, chords, {{0, 1.5}, {0, 0.5}, {7, 1}, {12, 1}}, 0.24f, 0.9);

    const Buffer kick = Kick(), hat = Hat(), shaker = Shaker(), rim = Rim();
    PlayDrum(song, kick, "x.......o.......", 0, 16, 0.4f);
    PlayDrum(song, hat, "..o...o...o...o.", 0, 16, 0.14f);
    PlayDrum(song, shaker, ".o.o.o.o.o.o.o.o", 8, 16, 0.1f);
    PlayDrum(song, rim, "....x.......x...", 8, 16, 0.1f);

    Instrument flute(Flute());
    PlayLine(song, flute,
             "G4/.5 C5/.5 E5/1.5 D5/.5 C5/1 "
             "A4/.5 C5/.5 E5/1.5 D5/.5 C5/.5 B4/.5 "
             "A4/1 F5/1.5 E5/.5 D5/1 "
             "D5/3 r/1 "
             "G4/.5 C5/.5 E5/1.5 D5/.5 C5/1 "
             "A4/.5 C5/.5 E5/1 G5/1 E5/1 "
             "F5/1.5 E5/.5 D5/1 B4/1 "
             "C5/3 r/1 "
             "A5/1 G5/.5 F5/.5 G5/1 A5/1 "
             "B5/1 A5/.5 G5/.5 D5/2 "
             "G5/1 E5/.5 G5/.5 B5/1 G5/1 "
             "A5/2.5 G5/.5 E5/1 "
             "A5/.5 C6/.5 A5/1 G5/1 F5/1 "
             "G5/1 D5/.5 E5/.5 F5/1 D5/1 "
             "E5/1 G5/1 C5/1 E5/1 "
             "D5/1.5 C5/.5 B4/2",
             0.3f, 0.95, {0.75, 0.3f, 2});
    return song.Take();
}

// The brisk battle: a marching tune in D with dotted calls, a bright lift in the middle and a driving bass.
Buffer HeroicMusic()
{
    Arrangement song(132, 16, 2);
    const std::vector<Event> chords = Score("C2+G3+C4+E4/4  Bb1+F3+Bb3+D4/4  F1+F3+A3+C4/4  C2+G3+C4+E4/4 "
                                            "C2+G3+C4+E4/4  Bb1+F3+Bb3+D4/4  F1+F3+A3+C4/4  G1+G3+B3+D4/4 "
                                            "A1+A3+C4+E4/4  F1+A3+C4+F4/4  C2+G3+C4+E4/4  G1+G3+B3+D4/4 "
                                            "A1+A3+C4+E4/4  F1+A3+C4+F4/4  D2+A3+D4+F4/4  G1+G3+B3+D4/4");
    Instrument pad(Strings(1500));
    Instrument strings(Pluck(1400));
    Instrument bass(DriveBass());
    PlayPad(song, pad, chords, 0.09f);
    PlayArpeggio(song, strings, chords, {0, 1, 2, 1}, 0.5, 12, 0.15f);
    PlayBass(song, bass, chords, {{0, 0.5}, {12, 0.5}}, 0.28f, 0.8);

    const Buffer kick = Kick(), snare = Snare(), hat = Hat(), cymbal = Cymbal();
    PlayDrum(song, kick,
             "x.......x......."
             "x.......x......."
             "x.......x......."
             "x.......x.x.....",
             0, 16, 0.36f);
    PlayDrum(song, snare, "....x.......x...", 0, 15, 0.18f);
    PlayDrum(song, snare, "....x.......xoxx", 15, 16, 0.18f);
    PlayDrum(song, hat, "o.x.o.x.o.x.o.x.", 0, 16, 0.1f);
    song.Add(cymbal, 8 * kBeatsPerBar, 0.12f);

    Instrument horn(Brass());
    PlayLine(song, horn,
             "C5/.75 G4/.25 C5/1 E5/1 G5/1 "
             "F5/1.5 D5/.5 Bb4/2 "
             "C5/.75 A4/.25 C5/1 F5/1 A5/1 "
             "G5/3 r/1 "
             "C5/.75 G4/.25 C5/1 E5/1 G5/1 "
             "Bb5/1.5 A5/.5 F5/1 D5/1 "
             "C6/1.5 A5/.5 F5/1 A5/1 "
             "G5/1 F5/.5 E5/.5 D5/2 "
             "E5/.5 E5/.5 A5/1 G5/1 E5/1 "
             "F5/.5 F5/.5 A5/1 G5/1 F5/1 "
             "E5/.5 G5/.5 C6/1.5 B5/.5 G5/1 "
             "D5/3 r/1 "
             "E5/.5 E5/.5 A5/1 B5/1 C6/1 "
             "D6/1 C6/1 A5/1 F5/1 "
             "F5/1 A5/1 D6/1 C6/1 "
             "B5/1.5 A5/.5 G5/1 D5/1",
             0.48f, 0.9, {0.5, 0.22f, 2});
    return song.Take();
}

// The harder battles: A minor over a pulsing bass, a tense major dominant and a dark flat second.
Buffer DarkMusic()
{
    Arrangement song(138, 16);
    const std::vector<Event> chords = Score("A1+A3+C4+E4/4  F1+A3+C4+F4/4  G1+G3+B3+D4/4  E2+G#3+B3+E4/4 "
                                            "A1+A3+C4+E4/4  F1+A3+C4+F4/4  D2+A3+D4+F4/4  E2+G#3+B3+E4/4 "
                                            "D2+A3+D4+F4/4  A1+A3+C4+E4/4  F1+A3+C4+F4/4  E2+G#3+B3+E4/4 "
                                            "D2+A3+D4+F4/4  A1+A3+C4+E4/4  Bb1+Bb3+D4+F4/4  E2+G#3+B3+E4/4");
    Instrument pad(Strings(850));
    Instrument pulse(Pluck(900));
    Instrument bass(DriveBass());
    PlayPad(song, pad, chords, 0.11f);
    PlayArpeggio(song, pulse, chords, {0, 2, 1, 2}, 0.5, 12, 0.13f);
    PlayBass(song, bass, chords, {{0, 0.5}, {0, 0.5}, {12, 0.5}, {0, 0.5}}, 0.3f, 0.75);

    const Buffer kick = Kick(), snare = Snare(), hat = Hat(), high = Tom(180), low = Tom(110);
    PlayDrum(song, kick, "x.....x.x.......", 0, 16, 0.36f);
    PlayDrum(song, snare, "....x.......x...", 0, 16, 0.17f);
    PlayDrum(song, hat, "xooxooxoxooxooxo", 0, 16, 0.08f);
    // A fill of two high and two low toms closes every eight bars.
    PlayDrum(song, high, std::string(124, '.') + "xx..", 0, 16, 0.24f);
    PlayDrum(song, low, std::string(126, '.') + "xx", 0, 16, 0.26f);

    Instrument reed(Reed());
    PlayLine(song, reed,
             "A4/1 C5/.5 E5/.5 A5/1.5 G5/.5 "
             "F5/1 E5/.5 D5/.5 C5/1 A4/1 "
             "B4/1 D5/.5 G5/.5 F5/1 D5/1 "
             "G#5/1.5 F5/.5 E5/2 "
             "A4/1 C5/.5 E5/.5 A5/1.5 G5/.5 "
             "C6/1.5 A5/.5 F5/1 A5/1 "
             "D6/1 C6/.5 A5/.5 F5/1 D5/1 "
             "B5/1 G#5/1 E5/2 "
             "F5/2 E5/1 D5/1 "
             "E5/2 C5/1 A4/1 "
             "A5/2 G5/1 F5/1 "
             "E5/2 G#5/1 B5/1 "
             "D6/1.5 C6/.5 A5/1 F5/1 "
             "E6/1.5 C6/.5 A5/1 E5/1 "
             "F5/1 D5/1 Bb5/1.5 A5/.5 "
             "B4/1 E5/1 D5/.5 C5/.5 B4/1",
             0.26f, 0.9, {0.75, 0.28f, 2});
    return song.Take();
}

// Stage cleared: a rising call over C, F and G and a held, bright C major chord with a cymbal.
Buffer Fanfare()
{
    Arrangement song(160, 0);
    Instrument horn(Brass());
    Instrument pad(Strings(1800));
    PlayLine(song, horn, "G4/.333 C5/.333 E5/.334 G5/1 A5/.5 F5/.5 G5/.5 B5/.5 C6/2.2", 0.5f, 0.92);
    PlayLine(song, horn, "r/1 E4/1 F4/1 G4/1 E4/2.2", 0.25f, 0.92);
    const std::vector<Event> chords = Score("C2/1 C2+G3+C4+E4/1 F1+A3+C4+F4/1 G1+G3+B3+D4/1 C2+G3+C4+E4/2.2");
    PlayPad(song, pad, chords, 0.18f);
    Instrument bass(RoundBass());
    PlayBass(song, bass, chords, {{0, 1}}, 0.3f, 0.9);
    song.Add(Tom(90), 1, 0.6f);
    song.Add(Tom(90), 4, 0.7f);
    song.Add(Cymbal(), 4, 0.25f);
    return song.Take();
}

// Stage lost: a soft reed falling step by step in A minor onto the tonic, over a low, sinking pad.
Buffer Lament()
{
    Arrangement song(96, 0);
    Instrument reed(Reed());
    Instrument pad(Strings(900));
    PlayLine(song, reed, "E5/.5 D5/.5 C5/.5 B4/.5 A4/.5 G#4/.5 A4/1", 0.5f, 0.95);
    const std::vector<Event> chords = Score("A1+A3+C4+E4/1 F1+A3+C4+F4/1 E2+G#3+B3+D4/1 A1+A3+C4+E4/1");
    PlayPad(song, pad, chords, 0.22f);
    Instrument bass(RoundBass());
    PlayBass(song, bass, chords, {{0, 1}}, 0.3f, 0.95);
    return song.Take();
}

// Scaled so the loudest sample sits at `peak`. Rounds by adding a half away from zero: a library call per
// sample would cost more than making the music.
std::vector<int16_t> NormalizedPcm(const Buffer& buffer, float peak)
{
    float loudest = 0;
    for (float x : buffer)
        loudest = std::max(loudest, std::abs(x));
    const float scale = loudest > 0 ? peak * 32767.0f / loudest : 0.0f;
    std::vector<int16_t> pcm(buffer.size());
    for (size_t i = 0; i < buffer.size(); ++i)
    {
        const float x = buffer[i] * scale;
        pcm[i] = static_cast<int16_t>(x + (x < 0 ? -0.5f : 0.5f));
    }
    return pcm;
}

// Nothing is added when the clip is already there, so later scenes get the clips for free. Each clip is
// made once per process: tests build many engines, and every later one gets a copy instead.
void AddClip(const char* name, Buffer (*recipe)())
{
    Audio& audio = GameAudio();
    if (audio.Clip(name))
        return;
    // Made when first played: a headless run pays only for the sounds it plays.
    audio.AddDeferredClip(name,
                          [name = std::string(name), recipe]
                          {
                              static std::map<std::string, std::vector<int16_t>, std::less<>> made;
                              auto it = made.find(name);
                              if (it == made.end())
                                  it = made.emplace(name, NormalizedPcm(recipe(), 0.8f)).first;
                              return it->second;
                          });
}
} // namespace

void AddSoundClips()
{
    using S = SoundManager;
    AddClip(S::bgmClip, LobbyMusic);
    AddClip(S::stageFdsSound, HeroicMusic);
    AddClip(S::stageVwSound, DarkMusic);
    AddClip(S::reward, Coins);
    AddClip(S::unitSelect, Pop);
    AddClip(S::popupOpen, [] { return Swoosh(true); });
    AddClip(S::popupClose, [] { return Swoosh(false); });
    AddClip(S::levelUpBtnSound, Sparkle);
    AddClip(S::stageClearSound, Fanfare);
    AddClip(S::stageFailSound, Lament);
    AddClip(S::touchUnitSound, Blip);
    AddClip(S::match3Sound, Match3);
    AddClip(S::match4Sound, Match4);
    AddClip(S::match5Sound, Match5);
    AddClip(S::bossWaveClip, Horn);
    AddClip(S::strikeCastle, Thud);
    AddClip(S::iagAttackMotion, Zap);
    AddClip(S::bcjAttackMotion, Heave);
    AddClip(S::cAttackMotion, Frost);
    AddClip(S::dAttackMotion, Swing);
    AddClip(S::kfeAttackMotion, Twang);
}

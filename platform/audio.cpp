/*
 * Turns recipes for tones and songs into sample buffers, and plays finished clips through sources
 * and an exchangeable device. A recipe flows from oscillator to filter to envelope as floats, is
 * mixed with others, and becomes 16-bit samples at the very end. A source holds only voice numbers
 * handed out by the device, so volume changes, stops and queries pass through the device that
 * Audio currently owns. Update must run once a frame: it moves the device's clock first, then lets
 * sources drop the one-shots that have ended.
 */
#include "platform/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>

namespace
{
uint64_t NextClipId()
{
    // Atomic, so clips built on different threads still get distinct ids.
    static std::atomic<uint64_t> next{1};
    return next++;
}
} // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples)
    : _name(std::move(name)), _samples(std::move(samples)), _id(NextClipId())
{
}

AudioClip AudioClip::Deferred(std::string name, std::function<std::vector<int16_t>()> make)
{
    // The clip starts with no samples; the stored maker alone is what makes HasSound() true until
    // Samples() runs it.
    AudioClip clip(std::move(name), {});
    clip._make = std::move(make);
    return clip;
}

const std::vector<int16_t>& AudioClip::Samples() const
{
    // The exchange empties _make before the call, so the maker runs once, even if it returns no
    // samples.
    if (_make)
        _samples = std::exchange(_make, nullptr)();
    return _samples;
}

namespace Synth
{
namespace
{
// xorshift32 behind a seed scramble: small seeds (1, 2, 3...) would otherwise start out quiet.
class NoiseGenerator
{
public:
    explicit NoiseGenerator(uint32_t seed)
    {
        uint32_t z = seed * 0x9E3779B9u + 0x6D2B79F5u;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        _state = (z ^ (z >> 16)) | 1u; // xorshift never leaves zero
    }

    float Next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // Dropping 8 bits leaves 0..16777215, which a float holds exactly; dividing by 8388608
        // gives 0 to just under 2, hence -1 to just under 1.
        return static_cast<float>(_state >> 8) / 8388608.0f - 1.0f; // 24 bits into -1..1
    }

private:
    uint32_t _state;
};

// Even in pitch: halfway through an octave glide is a tritone up, not two-thirds of the way.
float Glide(float from, float to, float progress)
{
    // The ratio and its power need two positive ends. An end of 0 therefore means "hold the start
    // value", which is how tones and filters switch their glide off.
    if (from <= 0 || to <= 0)
        return from;
    return from * std::pow(to / from, progress);
}

// Every wave starts at zero at phase 0, so an attack of a sample or two does not click.
float Oscillate(Wave wave, double phase, NoiseGenerator& noise)
{
    const float p = static_cast<float>(phase);
    switch (wave)
    {
    case Wave::Sine:
        return std::sin(2.0f * std::numbers::pi_v<float> * p);
    case Wave::Square:
        return p < 0.5f ? 1.0f : -1.0f;
    case Wave::Triangle:
        // Phase 0.125 gives 0.5, 0.25 gives the top at 1, 0.5 gives 0 and 0.75 gives the bottom at
        // -1; the pieces meet without a jump.
        return p < 0.25f ? 4.0f * p : p < 0.75f ? 2.0f - 4.0f * p : 4.0f * p - 4.0f;
    case Wave::Saw:
        // The drop from 1 to -1 sits at half phase rather than at the wrap, so the cycle begins at
        // zero.
        return p < 0.5f ? 2.0f * p : 2.0f * p - 2.0f;
    case Wave::Noise:
        return noise.Next();
    }
    return 0;
}

float EnvelopeLevel(const Envelope& envelope, int sample, int attack, int decay)
{
    // With an attack of 0 samples this branch is not taken, so nothing divides by zero; the decay
    // branch is guarded the same way.
    if (sample < attack)
        return static_cast<float>(sample) / attack;
    if (sample < attack + decay)
        return 1.0f - (1.0f - envelope.sustain) * static_cast<float>(sample - attack) / decay;
    return envelope.sustain;
}

float Progress(size_t i, size_t n)
{
    // The last sample gets exactly 1, so a glide reaches its end value. A single sample gets 0
    // instead of dividing by zero.
    return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
}
} // namespace

float MidiToFrequency(float midi)
{
    // Twelve steps double the frequency: 81 gives 880 Hz and 57 gives 220 Hz.
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

int SampleCount(float seconds)
{
    return std::max(0, static_cast<int>(std::lround(seconds * kSampleRate)));
}

Buffer Silence(float seconds)
{
    return Buffer(SampleCount(seconds), 0.0f);
}

Buffer Render(const Tone& tone)
{
    Buffer out(SampleCount(tone.duration));
    NoiseGenerator noise(tone.seed);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        out[i] = Oscillate(tone.wave, phase, noise);
        // Phase is summed step by step, so the wave stays continuous while its frequency glides.
        // Dropping the whole part keeps it within one cycle, the range Oscillate expects.
        phase += Glide(tone.frequency, tone.endFrequency, Progress(i, out.size())) / kSampleRate;
        phase -= std::floor(phase);
    }
    // The filter goes before the envelope because its output lags behind its input; filtering
    // afterwards would leave a tail where the envelope had reached zero.
    if (tone.lowPass > 0)
        LowPass(out, tone.lowPass, tone.lowPassEnd);
    ApplyEnvelope(out, tone.envelope);
    for (float& x : out)
        x *= tone.gain;
    return out;
}

Buffer Chord(const Tone& tone, const std::vector<float>& frequencies)
{
    Buffer out = Silence(tone.duration);
    for (float frequency : frequencies)
    {
        // For a tone gliding from 440 to 880 Hz, a chord note at 660 Hz ends at 1320 Hz: the ratio
        // is kept, not the end frequency.
        Tone note = tone;
        note.frequency = frequency;
        // The whole chord glides as the tone would.
        note.endFrequency = tone.endFrequency > 0 ? tone.endFrequency * frequency / tone.frequency : 0;
        note.gain = tone.gain / static_cast<float>(frequencies.size());
        MixInto(out, Render(note));
    }
    return out;
}

void ApplyEnvelope(Buffer& buffer, const Envelope& envelope)
{
    const int n = static_cast<int>(buffer.size());
    int attack = SampleCount(envelope.attack);
    const int decay = SampleCount(envelope.decay);
    int release = SampleCount(envelope.release);
    // A tone shorter than its attack and release squeezes both, so it still rises and still ends silent.
    if (attack + release > n)
    {
        // With an attack of 300, a release of 100 and 200 samples, the attack becomes 150 and the
        // release 50. The product is taken in 64 bits because two sample counts multiplied can
        // overflow an int.
        attack = static_cast<int>(static_cast<int64_t>(attack) * n / (attack + release));
        release = n - attack;
    }
    const int releaseStart = n - release;
    // The release fades from whatever level was reached by then, even in mid-decay, so there is no
    // jump where it begins.
    const float releaseLevel = EnvelopeLevel(envelope, releaseStart, attack, decay);
    for (int i = 0; i < n; ++i)
    {
        // The first release sample keeps the full releaseLevel and the last is multiplied by 0.
        // The max avoids a zero divisor when the release is one sample long.
        const float level = i < releaseStart ? EnvelopeLevel(envelope, i, attack, decay)
                                             : releaseLevel * static_cast<float>(n - 1 - i) /
                                                   static_cast<float>(std::max(release - 1, 1));
        buffer[i] *= level;
    }
}

void LowPass(Buffer& buffer, float fromHz, float toHz)
{
    float y = 0;
    for (size_t i = 0; i < buffer.size(); ++i)
    {
        const float cutoff = Glide(fromHz, toHz, Progress(i, buffer.size()));
        // The share of the gap to the input closed per sample: about 0.13 at 1000 Hz, nearer 1 for
        // higher cutoffs, which let more through.
        const float a = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / kSampleRate);
        y += a * (buffer[i] - y);
        buffer[i] = y;
    }
}

void MixInto(Buffer& target, const Buffer& source, float gain, float atSeconds)
{
    const size_t start = SampleCount(atSeconds);
    if (target.size() < start + source.size())
        target.resize(start + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i)
        target[start + i] += source[i] * gain;
}

void Append(Buffer& target, const Buffer& source, float gain)
{
    target.reserve(target.size() + source.size());
    for (float x : source)
        target.push_back(x * gain);
}

void Normalize(Buffer& buffer, float peak)
{
    float loudest = 0;
    for (float x : buffer)
        loudest = std::max(loudest, std::abs(x));
    // Silence has no peak to scale from, and the division below would fail.
    if (loudest == 0)
        return;
    const float scale = std::clamp(peak, 0.0f, 1.0f) / loudest;
    for (float& x : buffer)
        x *= scale;
}

std::vector<int16_t> ToPcm(const Buffer& buffer)
{
    std::vector<int16_t> pcm(buffer.size());
    // One factor serves both signs, so -1 becomes -32767 and zero stays centred; 0.5 rounds to
    // 16384.
    for (size_t i = 0; i < buffer.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(buffer[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

Buffer RenderLoop(const Song& song)
{
    if (song.tempo <= 0 || song.bars <= 0 || song.beatsPerBar <= 0)
        return {};
    const double secondsPerBeat = 60.0 / song.tempo;
    const double songBeats = static_cast<double>(song.bars) * song.beatsPerBar;
    // Note starts come from beat positions, not summed lengths, so long songs do not drift.
    auto sampleAt = [&](double beat)
    { return static_cast<size_t>(std::lround(beat * secondsPerBeat * kSampleRate)); };
    // At 120 beats a minute, 4 bars of 4 beats last 8 seconds, or 352800 samples.
    Buffer out(sampleAt(songBeats), 0.0f);
    // A song short enough to round to no samples must stop here, as the wrap below takes a
    // remainder by this size.
    if (out.empty())
        return out;

    for (const Line& line : song.lines)
    {
        double lineBeats = 0;
        for (const Note& note : line.notes)
            lineBeats += std::max(0.0f, note.beats);
        // A line whose notes have no length would never advance the beat, and the loop below would
        // not end.
        if (lineBeats <= 0)
            continue;
        for (double beat = 0; beat < songBeats;)
            for (const Note& note : line.notes)
            {
                if (beat >= songBeats)
                    break;
                const double end = beat + std::max(0.0f, note.beats);
                if (note.midi != kRest && end > beat)
                {
                    Tone tone = line.voice;
                    tone.frequency = MidiToFrequency(note.midi);
                    tone.endFrequency = 0;
                    // Length is the difference of two rounded positions, so a note ends where the
                    // next one starts, with no rounding gap.
                    tone.duration = static_cast<float>(sampleAt(end) - sampleAt(beat)) / kSampleRate;
                    const Buffer sound = Render(tone);
                    const size_t start = sampleAt(beat);
                    // In a 16-beat song, a 2-beat note starting at beat 15 puts its second half on
                    // beat 0. Lines are summed unscaled, so the result may exceed 1.
                    for (size_t i = 0; i < sound.size(); ++i)
                        out[(start + i) % out.size()] += sound[i];
                }
                beat = end;
            }
    }
    return out;
}
} // namespace Synth

namespace
{
// Headless frames step by 1/60 s in float; sixty of them sum to a hair either side of 1.
constexpr double kTimeEpsilon = 1e-4;

// The voice with that id or the first after it: the list is in id order.
template <class Voices> auto FindVoice(Voices& voices, int id)
{
    // The binary search relies on ids that only grow, on Play appending at the end, and on erasing
    // without reordering.
    return std::lower_bound(voices.begin(), voices.end(), id,
                            [](const auto& voice, int wanted) { return voice.id < wanted; });
}
} // namespace

int NullAudioDevice::Play(const AudioClip& clip, bool loop, float)
{
    // A loop plays until it is stopped: its length is never needed, so it is not made for it.
    if (loop ? !clip.HasSound() : clip.Samples().empty())
        return -1;
    const int voice = _nextVoice++;
    // A loop's remaining time is a placeholder that Update does not read.
    _voices.push_back({voice, loop ? 0.0 : clip.Length(), loop});
    return voice;
}

void NullAudioDevice::Stop(int voice)
{
    auto it = FindVoice(_voices, voice);
    // The search may land on a later voice when this one has already ended, so the id must be
    // compared before erasing.
    if (it != _voices.end() && it->id == voice)
        _voices.erase(it);
}

bool NullAudioDevice::IsPlaying(int voice) const
{
    auto it = FindVoice(_voices, voice);
    return it != _voices.end() && it->id == voice;
}

void NullAudioDevice::Update(float realDt)
{
    std::erase_if(_voices,
                  [realDt](Voice& voice)
                  {
                      if (!voice.loop)
                          voice.remaining -= realDt;
                      return !voice.loop && voice.remaining <= kTimeEpsilon;
                  });
}

void AudioSource::SetMute(bool mute)
{
    _mute = mute;
    ApplyVolume();
}

void AudioSource::SetVolume(float volume)
{
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::Play()
{
    AudioDevice& device = _audio->Device();
    // The old voice is stopped first; otherwise its id would be overwritten and its sound could no
    // longer be stopped from here.
    if (_voice >= 0)
        device.Stop(_voice);
    _voice = _clip ? device.Play(*_clip, _loop, DeviceVolume()) : -1;
}

void AudioSource::Stop()
{
    if (_voice >= 0)
        _audio->Device().Stop(_voice);
    _voice = -1;
}

bool AudioSource::IsPlaying() const
{
    // _voice keeps its number after a clip ends by itself. That is harmless because the device
    // does not reuse ids, so the old number simply reports as not playing.
    return _voice >= 0 && _audio->Device().IsPlaying(_voice);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale)
{
    const int voice = _audio->Device().Play(clip, false, DeviceVolume() * volumeScale);
    // The scale is kept with the voice so ApplyVolume can recompute it: volume 0.5 and scale 0.5
    // give 0.25.
    if (voice >= 0)
        _oneShots.push_back({voice, volumeScale});
}

void AudioSource::ApplyVolume()
{
    AudioDevice& device = _audio->Device();
    if (_voice >= 0)
        device.SetVolume(_voice, DeviceVolume());
    for (const OneShot& shot : _oneShots)
        device.SetVolume(shot.voice, DeviceVolume() * shot.scale);
}

void AudioSource::StopAll()
{
    Stop();
    for (const OneShot& shot : _oneShots)
        _audio->Device().Stop(shot.voice);
    _oneShots.clear();
}

void AudioSource::ForgetFinishedOneShots()
{
    const AudioDevice& device = _audio->Device();
    std::erase_if(_oneShots, [&](const OneShot& shot) { return !device.IsPlaying(shot.voice); });
}

Audio::Audio() : _device(std::make_unique<NullAudioDevice>()) {}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device)
{
    std::vector<AudioSource*> resume;
    for (auto& source : _sources)
    {
        // Must be asked before StopAll, which clears the voice. Stopping must also come before the
        // device is replaced, since voice numbers mean nothing to the new one.
        if (source->IsPlaying())
            resume.push_back(source.get());
        source->StopAll();
    }
    _device = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    for (AudioSource* source : resume)
        source->Play();
}

AudioClip& Audio::AddClip(std::string name, std::vector<int16_t> samples)
{
    return Keep(AudioClip(std::move(name), std::move(samples)));
}

AudioClip& Audio::AddDeferredClip(std::string name, std::function<std::vector<int16_t>()> make)
{
    return Keep(AudioClip::Deferred(std::move(name), std::move(make)));
}

AudioClip& Audio::Keep(AudioClip clip)
{
    if (auto it = _clips.find(clip.Name()); it != _clips.end())
    {
        // A new clip (and so a new id) in the old place: sources keep pointing at it, device caches miss.
        *it->second = std::move(clip);
        return *it->second;
    }
    // Copied out first, because the clip that owns the name is moved away in the same expression
    // below.
    std::string name = clip.Name();
    return *_clips.emplace(std::move(name), std::make_unique<AudioClip>(std::move(clip))).first->second;
}

const AudioClip* Audio::Clip(std::string_view name) const
{
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second.get();
}

AudioSource& Audio::CreateSource(std::string name)
{
    // Plain new, because the constructor is private and make_unique is not a friend. Holding
    // pointers keeps source addresses fixed as the vector grows.
    _sources.push_back(std::unique_ptr<AudioSource>(new AudioSource(*this, std::move(name))));
    return *_sources.back();
}

std::vector<const AudioSource*> Audio::Sources() const
{
    std::vector<const AudioSource*> out;
    for (const auto& source : _sources)
        out.push_back(source.get());
    return out;
}

AudioSource* Audio::Source(std::string_view name)
{
    for (auto& source : _sources)
        if (source->Name() == name)
            return source.get();
    return nullptr;
}

void Audio::Clear()
{
    // Voices belong to the device, so a loop would play on with no source left to stop it.
    for (auto& source : _sources)
        source->StopAll();
    _sources.clear();
}

void Audio::Update(float realDt)
{
    _device->Update(realDt);
    for (auto& source : _sources)
        source->ForgetFinishedOneShots();
}

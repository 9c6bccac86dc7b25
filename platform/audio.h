#pragma once
// Sound: clips synthesised at start-up by our own code, sources that play them, and the device
// behind them (the mixer on the desktop, a silent one that still keeps time headless).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr int kSampleRate = 44100;

// Mono 16-bit PCM at kSampleRate. The samples never change, so devices may cache by Id().
class AudioClip
{
public:
    AudioClip(std::string name, std::vector<int16_t> samples);
    // Made by `make` when its samples are first needed (played, or its length asked): a headless run
    // never pays for a sound it does not play, nor for the music it only loops. `make` must not touch
    // the game's state, and must give a sound.
    static AudioClip Deferred(std::string name, std::function<std::vector<int16_t>()> make);

    const std::string& Name() const { return _name; }
    // Whether it has samples, without making a deferred clip (taken to have them).
    bool HasSound() const { return _make || !_samples.empty(); }
    const std::vector<int16_t>& Samples() const;
    float Length() const { return static_cast<float>(Samples().size()) / kSampleRate; } // seconds
    uint64_t Id() const { return _id; }

private:
    std::string _name;
    mutable std::vector<int16_t> _samples;
    mutable std::function<std::vector<int16_t>()> _make; // emptied once made
    uint64_t _id;
};

// Building blocks for effects and music. Buffers are mono float at kSampleRate, nominally -1..1.
namespace Synth
{
using Buffer = std::vector<float>;

enum class Wave
{
    Sine,
    Square,
    Triangle,
    Saw,
    Noise // white, from the tone's own seed, so a recipe always sounds the same
};

// Level over a tone: up from zero in attack, down to sustain in decay, then to silence over the
// last `release` seconds, so every tone ends at exactly zero.
struct Envelope
{
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f; // 0..1
    float release = 0.05f;
};

struct Tone
{
    Wave wave = Wave::Sine;
    float frequency = 440.0f; // Hz
    float endFrequency = 0;   // Hz reached at the end (an even glide in pitch); 0 holds the pitch
    float duration = 0.2f;    // seconds, release included
    float gain = 1.0f;
    Envelope envelope{};
    float lowPass = 0;    // cutoff in Hz before the envelope; 0 leaves the tone bright
    float lowPassEnd = 0; // cutoff reached at the end (sweeps make whooshes); 0 holds it
    uint32_t seed = 1;    // noise only
};

// 69 is A4 at 440 Hz; fractions are allowed.
float MidiToFrequency(float midi);
int SampleCount(float seconds);

Buffer Silence(float seconds);
Buffer Render(const Tone& tone);
// The tone at each frequency at once; each note at gain / count so the chord stays within the tone's gain.
Buffer Chord(const Tone& tone, const std::vector<float>& frequencies);

void ApplyEnvelope(Buffer& buffer, const Envelope& envelope);
// One-pole low-pass whose cutoff moves evenly in pitch from fromHz to toHz (0: stays at fromHz).
void LowPass(Buffer& buffer, float fromHz, float toHz = 0);
// Adds source into target starting atSeconds in, growing target as needed.
void MixInto(Buffer& target, const Buffer& source, float gain = 1.0f, float atSeconds = 0);
void Append(Buffer& target, const Buffer& source, float gain = 1.0f);
// Scales so the loudest sample is at peak (at most 1); a silent buffer stays silent.
void Normalize(Buffer& buffer, float peak = 0.9f);
// Clamps to -1..1, so a buffer that was normalised converts without clipping.
std::vector<int16_t> ToPcm(const Buffer& buffer);

constexpr float kRest = -1.0f;

struct Note
{
    float midi = kRest; // kRest for silence
    float beats = 1.0f;
};

// The voice gives wave, envelope, gain and filter; each note gives pitch and length (release
// included). A line shorter than the song repeats until the song is full.
struct Line
{
    Tone voice;
    std::vector<Note> notes{};
};

struct Song
{
    float tempo = 120.0f; // beats per minute
    int beatsPerBar = 4;
    int bars = 4;
    std::vector<Line> lines{}; // melody, bass, drums...
};

// Exactly bars * beatsPerBar beats long. Sound that rings past the end continues at the start,
// so the buffer loops without a click.
Buffer RenderLoop(const Song& song);
} // namespace Synth

// Where voices play. A voice id is never reused by the same device; -1 means nothing started.
class AudioDevice
{
public:
    virtual ~AudioDevice() = default;

    virtual int Play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void Update(float realDt) = 0;
    virtual bool IsSilent() const = 0;
};

// Plays nothing but keeps time: a voice that does not loop ends once its clip's length has passed
// in Update steps, so headless runs behave like the desktop frame by frame.
class NullAudioDevice : public AudioDevice
{
public:
    int Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int, float) override {}
    bool IsPlaying(int voice) const override;
    void Update(float realDt) override;
    bool IsSilent() const override { return true; }

private:
    struct Voice
    {
        int id;
        double remaining; // seconds
        bool loop;
    };
    // By id, as they started: a kept list, so that a shot's sound does not reach the heap.
    std::vector<Voice> _voices;
    int _nextVoice = 1;
};

class Audio;

// Plays its clip (Play, Stop, IsPlaying) and any number of overlapping one-shots. Mute keeps
// everything playing at volume 0, so unmuting picks the sound up where it is; mute and volume
// changes reach the one-shots too. Clip and loop changes apply at the next Play().
class AudioSource
{
public:
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const std::string& Name() const { return _name; }
    const AudioClip* Clip() const { return _clip; }
    void SetClip(const AudioClip* clip) { _clip = clip; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    float Volume() const { return _volume; }
    void SetVolume(float volume); // clamped to 0..1

    void Play(); // from the start, even when already playing
    void Stop();
    bool IsPlaying() const;
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

private:
    friend class Audio;
    AudioSource(Audio& audio, std::string name) : _audio(&audio), _name(std::move(name)) {}
    float DeviceVolume() const { return _mute ? 0.0f : _volume; }
    void ApplyVolume();
    void StopAll();
    void ForgetFinishedOneShots();

    struct OneShot
    {
        int voice;
        float scale;
    };

    Audio* _audio;
    std::string _name;
    const AudioClip* _clip = nullptr;
    bool _loop = false;
    bool _mute = false;
    float _volume = 1.0f;
    int _voice = -1;
    std::vector<OneShot> _oneShots;
};

class Audio
{
public:
    Audio();

    // nullptr means the silent device. Sources that were playing their clip start it again on the
    // new device; one-shots are dropped.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device() { return *_device; }
    const AudioDevice& Device() const { return *_device; }

    // A clip added again under the same name keeps its address and takes the new samples.
    AudioClip& AddClip(std::string name, std::vector<int16_t> samples);
    AudioClip& AddDeferredClip(std::string name, std::function<std::vector<int16_t>()> make);
    const AudioClip* Clip(std::string_view name) const;

    // Sources keep their address until Clear(). Source() finds the first made under a name.
    AudioSource& CreateSource(std::string name);
    AudioSource* Source(std::string_view name);
    // In creation order.
    std::vector<const AudioSource*> Sources() const;
    // Stops every source and removes them; clips stay.
    void Clear();

    // Once a frame with the real (unscaled) step.
    void Update(float realDt);

private:
    AudioClip& Keep(AudioClip clip);

    std::unique_ptr<AudioDevice> _device;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> _clips;
    std::vector<std::unique_ptr<AudioSource>> _sources;
};

Audio& GameAudio();

#include "platform/sdl/sdl_audio.h"

#include "platform/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Enough for a burst of merges, hits and chimes over the music.
constexpr int kChannels = 32;
bool g_open = false;

// A clip in the output's own format. The mixer reads the bytes in place, so they live here.
struct Converted
{
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
};

int MixerVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

struct SdlMixerDevice::State
{
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    std::unordered_map<uint64_t, Converted> chunks; // by clip id
    int channelVoice[kChannels] = {};               // 0: the channel never played for us
    int nextVoice = 1;

    Mix_Chunk* ChunkFor(const AudioClip& clip);
};

Mix_Chunk* SdlMixerDevice::State::ChunkFor(const AudioClip& clip)
{
    if (auto it = chunks.find(clip.Id()); it != chunks.end())
        return it->second.chunk;

    // A clip that fails once is remembered as silent, so the log gets one line, not one a play.
    auto fail = [&](const char* what, const char* why)
    {
        Log::Warning("sound: cannot " + std::string(what) + " clip " + clip.Name() + ": " + why);
        chunks.emplace(clip.Id(), Converted{});
        return nullptr;
    };
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, kSampleRate, format, channels, frequency) < 0)
        return fail("convert", SDL_GetError());
    Converted converted;
    const size_t length = clip.Samples().size() * sizeof(int16_t);
    converted.bytes.resize(length * std::max(cvt.len_mult, 1));
    std::memcpy(converted.bytes.data(), clip.Samples().data(), length);
    if (cvt.needed)
    {
        cvt.buf = converted.bytes.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) < 0)
            return fail("convert", SDL_GetError());
        converted.bytes.resize(cvt.len_cvt);
    }
    converted.chunk = Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size()));
    if (!converted.chunk)
        return fail("load", Mix_GetError());
    // Moving the vector keeps its heap block, so the chunk's pointer stays good.
    return chunks.emplace(clip.Id(), std::move(converted)).first->second.chunk;
}

std::unique_ptr<AudioDevice> SdlMixerDevice::Open()
{
    if (g_open)
    {
        Log::Warning("sound: the mixer is open already");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
    {
        Log::Warning(std::string("sound is off: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) < 0)
    {
        Log::Warning(std::string("sound is off: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto state = std::make_unique<State>();
    Mix_QuerySpec(&state->frequency, &state->format, &state->channels);
    Mix_AllocateChannels(kChannels);
    g_open = true;
    Log::Info("sound: " + std::string(SDL_GetCurrentAudioDriver()) + ", " + std::to_string(state->frequency) +
              " Hz, " + std::to_string(state->channels) + " channels");
    return std::unique_ptr<AudioDevice>(new SdlMixerDevice(std::move(state)));
}

SdlMixerDevice::SdlMixerDevice(std::unique_ptr<State> state) : _state(std::move(state)) {}

SdlMixerDevice::~SdlMixerDevice()
{
    // Halt before freeing: the mixer thread may be reading any chunk.
    Mix_HaltChannel(-1);
    for (auto& [id, converted] : _state->chunks)
        Mix_FreeChunk(converted.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

int SdlMixerDevice::Play(const AudioClip& clip, bool loop, float volume)
{
    if (clip.Samples().empty())
        return -1;
    Mix_Chunk* chunk = _state->ChunkFor(clip);
    if (!chunk)
        return -1;
    // Our own pick of a free channel, so its volume is set before the first sample sounds.
    for (int channel = 0; channel < kChannels; ++channel)
    {
        if (Mix_Playing(channel))
            continue;
        Mix_Volume(channel, MixerVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
        {
            Log::Warning("sound: cannot play " + clip.Name() + ": " + Mix_GetError());
            return -1;
        }
        _state->channelVoice[channel] = _state->nextVoice;
        return _state->nextVoice++;
    }
    return -1; // every channel busy: a dropped effect beats cutting one short
}

int SdlMixerDevice::ChannelOf(int voice) const
{
    if (voice <= 0)
        return -1;
    const int* begin = _state->channelVoice;
    const int* end = begin + kChannels;
    const int* it = std::find(begin, end, voice);
    return it == end ? -1 : static_cast<int>(it - begin);
}

void SdlMixerDevice::Stop(int voice)
{
    if (int channel = ChannelOf(voice); channel >= 0)
        Mix_HaltChannel(channel);
}

void SdlMixerDevice::SetVolume(int voice, float volume)
{
    if (int channel = ChannelOf(voice); channel >= 0)
        Mix_Volume(channel, MixerVolume(volume));
}

bool SdlMixerDevice::IsPlaying(int voice) const
{
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

// The mixer keeps its own time on its own thread.
void SdlMixerDevice::Update(float) {}

#pragma once
// The desktop sound output through SDL_mixer. Only one can be open at a time.

#include "platform/audio.h"

#include <memory>

class SdlMixerDevice : public AudioDevice
{
public:
    // nullptr (and a warning in the log) when no output opens or one is open already.
    static std::unique_ptr<AudioDevice> Open();
    ~SdlMixerDevice() override;

    int Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void Update(float realDt) override;
    bool IsSilent() const override { return false; }

private:
    struct State;
    explicit SdlMixerDevice(std::unique_ptr<State> state);
    int ChannelOf(int voice) const;

    std::unique_ptr<State> _state;
};

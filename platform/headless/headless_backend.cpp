/*
 * Replays the scripted pointer every frame, never asks to quit, and writes screenshots with the
 * drawing code from the sdl folder.
 */
#include "platform/headless/headless_backend.h"

#include "platform/audio.h"
#include "platform/sdl/sdl_draw.h"

bool HeadlessBackend::Poll(PointerSample& pointer)
{
    pointer = _pointer;
    return true;
}

bool HeadlessBackend::Screenshot(const DrawList& list, const std::string& path, std::string& error)
{
    return WriteScreenshot(list, path, error);
}

std::unique_ptr<AudioDevice> HeadlessBackend::OpenAudio()
{
    return std::make_unique<NullAudioDevice>();
}

#pragma once
// What a backend (a desktop window, or headless) gives the frame loop.

#include "platform/input.h"
#include "platform/render.h"

#include <memory>
#include <string>

class AudioDevice;

class Backend
{
public:
    virtual ~Backend() = default;

    // Step 1: this frame's pointer. Returns false once the player asked to quit.
    virtual bool Poll(PointerSample& pointer) = 0;
    // Whether the game is in front (window focused and not minimised). Headless: always.
    virtual bool InForeground() const { return true; }
    // The letter keys (upper case) pressed since the last call.
    virtual std::string TakeKeysDown() { return {}; }
    // Output pixels per view pixel, so text can be rendered at the size it is shown.
    virtual float ViewScale() const { return 1.0f; }
    // Whether frames are drawn every frame (a window) or only for screenshots (headless).
    virtual bool Draws() const { return true; }
    // Step 8: shows the frame. Headless draws nothing unless a screenshot is asked for.
    virtual void Present(const DrawList& list) = 0;
    // In the window loop, after step 8: holds the loop to 60 frames a second. Headless: no wait.
    virtual void WaitForNextFrame() {}
    // Renders the list offscreen at the view size times scale and writes a PNG.
    virtual bool Screenshot(const DrawList& list, const std::string& path, std::string& error) = 0;
    // The sound output; a silent device when none opens.
    virtual std::unique_ptr<AudioDevice> OpenAudio() = 0;
};

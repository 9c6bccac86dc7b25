#pragma once
// The desktop window: SDL video and events, the mouse as the finger, the portrait view
// letterboxed in whatever size the window has.

#include "platform/backend.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
class SdlDraw;

// Mouse button events of one frame folded into that frame's sample: a press and release within
// one frame still shows as pressed for a frame (released the next), and a release followed by a
// new press shows the release first.
class PointerLatch
{
public:
    void Press(Vec2 at);
    void Release(Vec2 at);
    void Move(Vec2 at) { _position = at; }
    PointerSample EndFrame();

private:
    bool _held = false;     // the button is down now
    bool _reported = false; // what the last frame said
    bool _sawPress = false, _sawRelease = false;
    Vec2 _position;
};

class SdlBackend : public Backend
{
public:
    // A resizable window of that size (540 x 960 when a side is not positive, shrunk to fit the
    // screen); null with the reason in error when there is no video.
    static std::unique_ptr<SdlBackend> Create(int width, int height, std::string title, std::string& error);
    ~SdlBackend() override;

    bool Poll(PointerSample& pointer) override;
    bool InForeground() const override { return _focused && !_minimised; }
    void Present(const DrawList& list) override;
    bool Screenshot(const DrawList& list, const std::string& path, std::string& error) override;
    std::unique_ptr<AudioDevice> OpenAudio() override;

    // Output pixels per view pixel, for drawing text and shapes as fine as they are shown.
    float ViewScale() const override;

private:
    SdlBackend() = default;
    Vec2 WindowToView(int x, int y) const;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlDraw> _draw;
    PointerLatch _pointer;
    bool _quit = false;
    bool _focused = true;
    bool _minimised = false;
};

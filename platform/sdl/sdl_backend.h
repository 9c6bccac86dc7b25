#pragma once
// The desktop window: SDL video and events, the mouse as the finger, the portrait view
// letterboxed in whatever size the window has.

#include "platform/backend.h"

#include <cstdint>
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

// When frames start, in ticks of a steady counter: frame k of a run starts k / fps seconds after
// the run began, worked out from k so that rounding never adds up to drift. A frame that ends a
// whole frame late or more (a dragged window, a slow disk) begins a new run at once instead of
// rushing through the frames it missed.
class FramePacer
{
public:
    FramePacer(uint64_t ticksPerSecond, int framesPerSecond);
    // The frame that ended at now: when the next one starts. Earlier than now when it is a little
    // late: it starts at once and the later ones make up for it.
    uint64_t NextStart(uint64_t now);

private:
    uint64_t StartOf(uint64_t frame) const;

    uint64_t _ticksPerSecond;
    uint64_t _framesPerSecond;
    uint64_t _origin = 0, _frame = 0;
    bool _running = false;
};

// Whether presenting with vsync really holds the frames to the display: some drivers accept vsync
// and ignore it, or stop waiting while the window is covered. A run of quick frames says so; one
// such run is enough to stop trusting it.
class VsyncCheck
{
public:
    explicit VsyncCheck(uint64_t framePeriodTicks) : _quick(framePeriodTicks * 3 / 4) {}
    // A frame was presented at now. Returns whether vsync still paces the frames.
    bool Presented(uint64_t now);

private:
    static constexpr int kQuickRun = 10;
    uint64_t _quick; // a frame shorter than this was not held back by vsync
    uint64_t _last = 0;
    bool _started = false;
    int _quickRun = 0;
    bool _trusted = true;
};

class SdlBackend : public Backend
{
public:
    // A resizable window of that size (540 x 960 when a side is not positive), shrunk to fit the
    // screen unless told not to; null with the reason in error when there is no video.
    static std::unique_ptr<SdlBackend> Create(int width, int height, std::string title, std::string& error,
                                              bool fitScreen = true);
    ~SdlBackend() override;

    bool Poll(PointerSample& pointer) override;
    std::string TakeKeysDown() override;
    bool InForeground() const override { return _focused && !_minimised; }
    void Present(const DrawList& list) override;
    bool Screenshot(const DrawList& list, const std::string& path, std::string& error) override;
    std::unique_ptr<AudioDevice> OpenAudio() override;
    // Vsync when it holds frames to 60 a second, otherwise the clock.
    void WaitForNextFrame() override;

    // Output pixels per view pixel, for drawing text and shapes as fine as they are shown.
    float ViewScale() const override;
    const SdlDraw& draw() const { return *_draw; }

private:
    SdlBackend();
    Vec2 EventToView(int x, int y) const;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlDraw> _draw;
    PointerLatch _pointer;
    std::string _keysDown; // since the last TakeKeysDown
    FramePacer _pacer;
    VsyncCheck _vsyncCheck;
    bool _vsyncPaces = false;
    bool _quit = false;
    bool _focused = true;
    bool _minimised = false;
};

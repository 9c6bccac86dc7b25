/*
 * Runs the game's window on SDL: opens it, turns its events into pointer samples and key letters,
 * shows draw lists and holds frames to 60 a second. Create has to succeed first, since it makes
 * the window, the renderer and the SdlDraw that Present draws with. Poll passes mouse events
 * through EventToView into a PointerLatch and then closes the latch's frame. WaitForNextFrame
 * belongs after Present: VsyncCheck judges whether presenting already took up the frame's time,
 * and once it has not, FramePacer gives the deadlines instead.
 */
#include "platform/sdl/sdl_backend.h"

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_draw.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace
{
constexpr int kFramesPerSecond = 60;

// Sleeps most of the wait and spins the last bit: a sleep can overshoot by a millisecond or so.
void WaitUntil(uint64_t deadline)
{
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t spin = frequency / 500; // 2 ms
    // A deadline already past returns at once, which also keeps the unsigned subtraction from
    // wrapping. At 1000 ticks a millisecond with 10 ms left, it sleeps 8 ms and spins the other 2.
    for (uint64_t now = SDL_GetPerformanceCounter(); now < deadline; now = SDL_GetPerformanceCounter())
        if (deadline - now > spin)
            SDL_Delay(static_cast<Uint32>((deadline - now - spin) * 1000 / frequency));
}
} // namespace

// At least one frame per second, because StartOf divides by the rate.
FramePacer::FramePacer(uint64_t ticksPerSecond, int framesPerSecond)
    : _ticksPerSecond(ticksPerSecond), _framesPerSecond(static_cast<uint64_t>(std::max(1, framesPerSecond)))
{
}

// With 1000 ticks a second at 60 fps, frame 61 starts at origin + 1000 + 16: one whole second,
// then 1 * 1000 / 60 rounded down.
uint64_t FramePacer::StartOf(uint64_t frame) const
{
    // Whole seconds and the rest apart, so the product cannot overflow in any run a player makes.
    return _origin + frame / _framesPerSecond * _ticksPerSecond +
           frame % _framesPerSecond * _ticksPerSecond / _framesPerSecond;
}

uint64_t FramePacer::NextStart(uint64_t now)
{
    if (_running)
    {
        ++_frame;
        // With 1000 ticks a second, 60 fps and origin 0, frame 1 is due at 16 and frame 2 at 33.
        // Ending at 20 returns 16, so there is no wait; ending at 40 falls through and starts a
        // new run at 40.
        if (now < StartOf(_frame + 1))
            return StartOf(_frame);
    }
    // The frame starting now is number 0, so the next call counts on to frame 1.
    _running = true;
    _origin = now;
    _frame = 0;
    return now;
}

bool VsyncCheck::Presented(uint64_t now)
{
    if (_started)
    {
        // At 60 fps the limit is 12.5 ms, three quarters of 16.7. One longer frame clears the
        // count, so only quick frames in a row add up.
        _quickRun = now - _last < _quick ? _quickRun + 1 : 0;
        if (_quickRun >= kQuickRun)
            _trusted = false;
    }
    _started = true;
    _last = now;
    return _trusted;
}

SdlBackend::SdlBackend()
    : _pacer(SDL_GetPerformanceFrequency(), kFramesPerSecond),
      _vsyncCheck(SDL_GetPerformanceFrequency() / kFramesPerSecond)
{
}

std::unique_ptr<SdlBackend> SdlBackend::Create(int width, int height, std::string title, std::string& error,
                                               bool fitScreen)
{
    // Failure returns before the object exists, as its destructor would quit subsystems that never
    // started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // From here the destructor undoes whatever was made.
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    // One bad side replaces both, which keeps the view's proportions.
    if (width <= 0 || height <= 0)
    {
        width = static_cast<int>(kViewWidth);
        height = static_cast<int>(kViewHeight);
    }
    SDL_Rect usable;
    // One factor for both sides keeps the shape, and the 1.0 stops a small window from growing. A
    // 1000 x 2000 window on a usable 1600 x 1000 gets the factor 0.475, so about 475 x 950.
    if (fitScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
    {
        float fit = std::min({1.0f, usable.w * 0.95f / width, usable.h * 0.95f / height});
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    // A click that focuses the window also reaches the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    backend->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!backend->_window)
    {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    backend->_renderer =
        SDL_CreateRenderer(backend->_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!backend->_renderer)
    {
        Log::Warning(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
        backend->_renderer = SDL_CreateRenderer(backend->_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!backend->_renderer)
    {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    // Vsync can pace the fixed 1/60 s steps only on a 60 Hz display; any other rate would run the
    // game too fast or too slow.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(backend->_renderer, &info);
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(backend->_window);
    // The display index is negative on failure, hence the fallback to display 0. SDL2 gives whole
    // hertz, so a 59.94 Hz display may read as 59; an unknown rate reads as 0 and leaves pacing to
    // the clock.
    bool sixty = SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate >= 59 &&
                 mode.refresh_rate <= 61;
    // The flags are those of the renderer that was really made, so the software fallback, created
    // without vsync, is paced by the clock.
    backend->_vsyncPaces = (info.flags & SDL_RENDERER_PRESENTVSYNC) && sixty;
    Log::Info(std::string("drawing with ") + (info.name ? info.name : "?") + ", display at " +
              std::to_string(mode.refresh_rate) + " Hz, frames paced by " +
              (backend->_vsyncPaces ? "vsync" : "the clock"));
    backend->_draw = std::make_unique<SdlDraw>(backend->_renderer);
    return backend;
}

SdlBackend::~SdlBackend()
{
    // Textures go before their renderer, the renderer before its window, and SDL video last.
    _draw.reset();
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_window)
        SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Sizes are asked for on each event because the window can be resized or moved to a screen of
// another density.
Vec2 SdlBackend::EventToView(int x, int y) const
{
    int windowW = 1, windowH = 1, outputW = 1, outputH = 1;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    SDL_GetRendererOutputSize(_renderer, &outputW, &outputH);
    return WindowToView({static_cast<float>(x), static_cast<float>(y)}, windowW, windowH, outputW, outputH);
}

float SdlBackend::ViewScale() const
{
    // The renderer's output is the drawable: on a high-DPI screen larger than the window's size.
    int outputW = 1, outputH = 1;
    SDL_GetRendererOutputSize(_renderer, &outputW, &outputH);
    return FitView(outputW, outputH).scale;
}

void SdlBackend::WaitForNextFrame()
{
    uint64_t now = SDL_GetPerformanceCounter();
    if (_vsyncPaces)
    {
        if (_vsyncCheck.Presented(now))
            return;
        // Nothing turns this back on. The pacer's first NextStart returns now, so the frame that
        // switches over does not wait.
        _vsyncPaces = false;
        Log::Info("vsync does not hold the frames back; pacing them by the clock");
    }
    WaitUntil(_pacer.NextStart(now));
}

void PointerLatch::Press(Vec2 at)
{
    _held = _sawPress = true;
    _position = at;
}

void PointerLatch::Release(Vec2 at)
{
    _held = false;
    _sawRelease = true;
    _position = at;
}

PointerSample PointerLatch::EndFrame()
{
    // A click inside one frame leaves _held false and _sawPress true, so it reports pressed, then
    // released on the next frame. A release and new press while pressed leaves _held and
    // _sawRelease true, so it reports released, then pressed.
    _reported = _reported ? _held && !_sawRelease : _held || _sawPress;
    _sawPress = _sawRelease = false;
    return {_reported, _position};
}

std::string SdlBackend::TakeKeysDown()
{
    return std::exchange(_keysDown, {});
}

// Meant to run once a frame, since EndFrame clears what the latch saw. After a quit event each
// later call returns false too.
bool SdlBackend::Poll(PointerSample& pointer)
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
        switch (e.type)
        {
        case SDL_QUIT:
            _quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                _pointer.Press(EventToView(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                _pointer.Release(EventToView(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            _pointer.Move(EventToView(e.motion.x, e.motion.y));
            break;
        case SDL_KEYDOWN:
            // SDL's letter codes run in order from a to z, so SDLK_c is 2 past SDLK_a and becomes
            // 'C'. Held keys repeat their event and count once.
            if (!e.key.repeat && e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z)
                _keysDown += static_cast<char>('A' + (e.key.keysym.sym - SDLK_a));
            else if (!e.key.repeat && e.key.keysym.sym == SDLK_SLASH)
                _keysDown += '/';
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                _focused = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                _focused = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                _minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                _minimised = false;
                break;
            }
            break;
        }
    }
    pointer = _pointer.EndFrame();
    return !_quit;
}

void SdlBackend::Present(const DrawList& list)
{
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(_renderer, &outputW, &outputH);
    _draw->Draw(list, outputW, outputH);
    SDL_RenderPresent(_renderer);
}

// Drawn by a separate offscreen renderer, so the window's picture and size play no part.
bool SdlBackend::Screenshot(const DrawList& list, const std::string& path, std::string& error)
{
    return WriteScreenshot(list, path, error);
}

// The silent device stands in when the mixer cannot open, so the caller gets a device either way.
std::unique_ptr<AudioDevice> SdlBackend::OpenAudio()
{
    if (std::unique_ptr<AudioDevice> device = SdlMixerDevice::Open())
        return device;
    return std::make_unique<NullAudioDevice>();
}

/*
 * Builds the services, drives them one frame at a time and takes them down in a set order. Run
 * calls Frame while the window is in front and only polls while it is not; a headless caller can
 * call Frame itself. The constructor publishes the engine through one global pointer, and the free
 * functions at the end reach the services through it.
 */
#include "platform/engine.h"

#include "platform/ad_card.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/rng.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"

#include <cassert>
#include <chrono>
#include <thread>

namespace
{
Engine* g_engine = nullptr;
}

Engine::Engine(EngineSetup setup, std::unique_ptr<Backend> backend)
    : _setup(std::move(setup)), _backend(std::move(backend))
{
    assert(!g_engine && "one engine at a time");
    // Set before the services are made, so code run during their construction can find the engine,
    // but only the services made so far.
    g_engine = this;
    _time = std::make_unique<GameClock>();
    // Built from the clock, so the clock must exist first.
    _routines = std::make_unique<RoutineRunner>(*_time);
    _objects = std::make_unique<ObjectWorld>();
    _tweens = std::make_unique<TweenRunner>();
    _physics = std::make_unique<Physics>();
    _input = std::make_unique<Input>();
    _camera = std::make_unique<Camera>();
    _ui = std::make_unique<Ui>();
    _audio = std::make_unique<Audio>();
    _audio->SetDevice(_backend->OpenAudio());
    _store = _setup.savePath.empty() ? Store::OpenInMemory() : Store::OpenFile(_setup.savePath);
    _assets = std::make_unique<Assets>(_setup.assetsDir + "/tables");
    _random = std::make_unique<Random>(_setup.seed);
    _deviceClock = std::make_unique<DeviceClock>();
    _scenes = std::make_unique<SceneManager>();
    auto ads = std::make_unique<LocalAdsProvider>();
    ads->SetPresenter(MakeAdCardPresenter());
    _ads = std::move(ads);
    // The callback reads the device clock when called, so a fixed or advanced date shows in the
    // time it gives.
    _analytics = std::make_unique<JsonLinesAnalytics>(_setup.analyticsPath, [this]
                                                      { return _deviceClock->NowUtc().ToUniversalText(); });
    // Tweens and physics drop a freed object here, so neither goes on working with one that is
    // gone.
    _objects->onFree = [this](GameObject* o)
    {
        _tweens->Forget(o);
        _physics->Forget(*o);
    };
    _input->overUi = [this](Vec2 at) { return _ui->IsOverUI(at); };
}

// Routines and tweens stop before the objects they may act on are cleared. The global pointer goes
// last, so code run by these steps can still reach the services; the members themselves are
// destroyed after it is null.
Engine::~Engine()
{
    _store->Commit(); // also what a frame cut short by an error saved
    _routines->StopEverything();
    _tweens->KillAll(false);
    _objects->Clear();
    _audio->Clear();
    g_engine = nullptr;
}

Engine& Engine::Instance()
{
    assert(g_engine && "no engine");
    return *g_engine;
}

bool Engine::Exists()
{
    return g_engine != nullptr;
}

// The old service is destroyed here, so a reference kept from Ads() no longer holds. The new one
// must not be null, as Frame updates it unchecked.
void Engine::SetAds(std::unique_ptr<AdsService> ads)
{
    _ads = std::move(ads);
}

void Engine::SetAnalytics(std::unique_ptr<AnalyticsService> analytics)
{
    _analytics = std::move(analytics);
}

void Engine::Frame(float step)
{
    PointerSample pointer;
    // A false from Poll asks to quit, but this frame still runs to its end.
    if (!_backend->Poll(pointer))
        _quit = true;
    _input->BeginFrame(pointer);
    _input->keysDown = _backend->TakeKeysDown();
    _store->BeginFrame();

    _time->Advance(step);

    _physics->Step(_time->deltaTime);

    _ui->ProcessPointer(*_input);
    _objects->UpdateAll();

    _routines->ResumeReady();

    _tweens->Update(*_time);

    // Objects destroyed during the frame go only now, after handlers, routines and tweens have
    // run, and before a new scene is built.
    _objects->FlushDestroyed();
    LoadPendingScene();
    // Ads and audio get the real step, not the clock's deltaTime, so a paused game does not hold
    // them up.
    _ads->Update(step);
    _audio->Update(step);
    _store->EndFrame();

    if (_backend->Draws())
    {
        // Set before the list is built, since the interface adds its items to that list.
        _ui->pixelScale = _backend->ViewScale();
        _backend->Present(BuildDrawList());
    }
}

void Engine::LoadPendingScene()
{
    _scenes->ApplyPending(
        [this]
        {
            // What runs on the old scene's objects is stopped before those objects are destroyed.
            _routines->StopForSceneLoad();
            _tweens->KillAll(false);
            _objects->DestroyForSceneLoad();
            // A battle left paused or lost stops the clock; no scene starts frozen.
            _time->timeScale = 1;
        });
}

DrawList Engine::BuildDrawList() const
{
    DrawList list;
    list.clearColor = _camera->backgroundColor;
    // World sprites come before the interface, so drawing in list order puts the interface on top.
    AppendWorldSprites(*_objects, *_camera, list);
    _ui->AppendDrawItems(list);
    return list;
}

// Builds its own list from the current state without advancing it, so it also works when Frame
// draws nothing.
bool Engine::Screenshot(const std::string& path, std::string& error)
{
    return _backend->Screenshot(BuildDrawList(), path, error);
}

void Engine::Run()
{
    // Every frame is one fixed step, so a slow frame slows the game for a moment and never makes it
    // jump or race to catch up.
    constexpr float kStep = 1.0f / 60.0f;
    while (!_quit)
    {
        bool foreground = _backend->InForeground();
        if (!foreground)
        {
            // In the background the game clock stands still, as a phone game's does.
            if (_wasForeground)
            {
                // Sent once per move to the background, before the save, so that what the handlers
                // store is saved too.
                onApplicationPause.Invoke(true);
                _store->AskCheckpoint();
                _store->Save();
            }
            _wasForeground = false;
            PointerSample ignored;
            // Still polled so that a quit is noticed; the pointer sample is dropped.
            if (!_backend->Poll(ignored))
                _quit = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (!_wasForeground)
            onApplicationPause.Invoke(false);
        _wasForeground = true;
        Frame(kStep);
        _backend->WaitForNextFrame();
    }
    // Quitting from the background sends true again with no false between, so handlers must accept
    // it twice.
    onApplicationPause.Invoke(true);
    _store->AskCheckpoint();
    _store->Save();
}

// These accessors need a live engine; where there may be none, ask Engine::Exists first.
GameClock& Time()
{
    return Engine::Instance().time();
}
ObjectWorld& Objects()
{
    return Engine::Instance().objects();
}
TweenRunner& Tweens()
{
    return Engine::Instance().tweens();
}
Physics& Physics2D()
{
    return Engine::Instance().physics();
}
Ui& GameUi()
{
    return Engine::Instance().ui();
}
Audio& GameAudio()
{
    return Engine::Instance().audio();
}
Assets& GameAssets()
{
    return Engine::Instance().assets();
}
Random& Rng()
{
    return Engine::Instance().random();
}
DeviceClock& Clock()
{
    return Engine::Instance().deviceClock();
}
SceneManager& Scenes()
{
    return Engine::Instance().scenes();
}
AdsService& Ads()
{
    return Engine::Instance().ads();
}
AnalyticsService& Analytics()
{
    return Engine::Instance().analytics();
}
Store& Prefs()
{
    return Engine::Instance().store();
}
Camera& MainCamera()
{
    return Engine::Instance().camera();
}
Input& GameInput()
{
    return Engine::Instance().input();
}

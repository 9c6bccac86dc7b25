#pragma once
// The engine: owns every platform service and runs the frame, in this order:
//   1. read input            2. advance the clock        3. physics step, then trigger contacts
//   4. UI clicks, then per-frame handlers of shown objects, in creation order
//   5. routines whose wait is over, in start order       6. tweens
//   7. deferred work: destroys, scene load, ads and analytics callbacks, store commit
//   8. draw (headless: only when a screenshot is asked for)

#include "platform/signal.h"

#include <cstdint>
#include <memory>
#include <string>

class Backend;
class GameClock;
class ObjectWorld;
class RoutineRunner;
class TweenRunner;
class Physics;
class Input;
class Camera;
class Ui;
class Audio;
class Store;
class Assets;
class Random;
class DeviceClock;
class SceneManager;
class AdsService;
class AnalyticsService;
struct DrawList;

struct EngineSetup
{
    std::string savePath;  // empty: an in-memory store
    std::string assetsDir; // the folder that holds tables/
    uint64_t seed = 1;
    std::string analyticsPath; // empty: events go to the log only
};

class Engine
{
public:
    Engine(EngineSetup setup, std::unique_ptr<Backend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Instance();
    static bool Exists();

    // One whole frame with the given real step (1/60 s in the sim).
    void Frame(float step);
    // The window loop: frames at the display's pace until the player quits.
    void Run();
    bool QuitRequested() const { return _quit; }

    // Writes the next drawn frame (the current state) to a PNG.
    bool Screenshot(const std::string& path, std::string& error);
    DrawList BuildDrawList() const;

    Backend& backend() { return *_backend; }
    GameClock& time() { return *_time; }
    ObjectWorld& objects() { return *_objects; }
    RoutineRunner& routines() { return *_routines; }
    TweenRunner& tweens() { return *_tweens; }
    Physics& physics() { return *_physics; }
    Input& input() { return *_input; }
    Camera& camera() { return *_camera; }
    Ui& ui() { return *_ui; }
    Audio& audio() { return *_audio; }
    Store& store() { return *_store; }
    Assets& assets() { return *_assets; }
    Random& random() { return *_random; }
    DeviceClock& deviceClock() { return *_deviceClock; }
    SceneManager& scenes() { return *_scenes; }
    AdsService& ads() { return *_ads; }
    AnalyticsService& analytics() { return *_analytics; }
    void SetAds(std::unique_ptr<AdsService> ads);
    void SetAnalytics(std::unique_ptr<AnalyticsService> analytics);

    // The window went to the background (true) or came back (false); quitting counts as going.
    Signal<bool> onApplicationPause;

private:
    void LoadPendingScene();

    EngineSetup _setup;
    std::unique_ptr<Backend> _backend;
    std::unique_ptr<GameClock> _time;
    std::unique_ptr<ObjectWorld> _objects;
    std::unique_ptr<RoutineRunner> _routines;
    std::unique_ptr<TweenRunner> _tweens;
    std::unique_ptr<Physics> _physics;
    std::unique_ptr<Input> _input;
    std::unique_ptr<Camera> _camera;
    std::unique_ptr<Ui> _ui;
    std::unique_ptr<Audio> _audio;
    std::unique_ptr<Store> _store;
    std::unique_ptr<Assets> _assets;
    std::unique_ptr<Random> _random;
    std::unique_ptr<DeviceClock> _deviceClock;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<AdsService> _ads;
    std::unique_ptr<AnalyticsService> _analytics;
    bool _quit = false;
    bool _wasForeground = true;
};

// The running engine's services, for code that has no engine reference at hand.
Store& Prefs();
Camera& MainCamera();
Input& GameInput();

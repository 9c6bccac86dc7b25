// The peak fight drawn by the window's renderer (SDL's, with its texture cache) on the dummy video
// driver, so no display is needed: building the draw list, drawing it and presenting, per frame,
// at the default window size and at twice it. Run it with SDL_VIDEODRIVER set to time another
// driver's renderer.

#include "bench/fight_field.h"
#include "platform/render.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/ui.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Frames drawn before timing, so every picture of the fight is in the texture cache.
constexpr int kCacheWarmUpFrames = 120;

void BM_WindowFrame48Units(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const int height = int(state.range(0));
    const int width = height * 9 / 16;
    FightField field;
    std::string error;
    std::unique_ptr<SdlBackend> window = SdlBackend::Create(width, height, "render bench", error, false);
    if (!window)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    // The headless engine does not draw, so the text scale the window would set is set here.
    GameUi().pixelScale = window->ViewScale();
    auto draw = [&] { window->Present(field.engine.BuildDrawList()); };
    for (int i = 0; i < kCacheWarmUpFrames; ++i)
    {
        field.Frame();
        draw();
    }
    const int64_t uploadsBefore = window->draw().Uploads();
    const int64_t stretchesBefore = window->draw().Stretches();
    std::vector<double> frameMicros;
    frameMicros.reserve(kFightTimedFrames);
    size_t items = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (field.WaveOver())
            field.NewWave();
        field.Frame();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        DrawList list = field.engine.BuildDrawList();
        window->Present(list);
        frameMicros.push_back(Microseconds(std::chrono::steady_clock::now() - start));
        items += list.items.size();
    }
    ReportFrames(state, frameMicros);
    const double frames = double(state.iterations());
    state.counters["uploads_per_frame"] = double(window->draw().Uploads() - uploadsBefore) / frames;
    state.counters["stretches_per_frame"] = double(window->draw().Stretches() - stretchesBefore) / frames;
    state.counters["textures_cached"] = double(window->draw().CachedTextures());
    state.counters["items_per_frame"] = double(items) / frames;
}
BENCHMARK(BM_WindowFrame48Units)
    ->ArgName("height")
    ->Arg(960)
    ->Arg(1920)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFightTimedFrames);
} // namespace

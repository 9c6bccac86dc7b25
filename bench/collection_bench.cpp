// One frame of the lobby's collection screen: the frame's step, then its drawing by SDL's software
// renderer at 540 x 960 (its textures kept from frame to frame, as a window keeps them). The
// collection shows a player some way in: four deployed, two more unlocked, five locked, one card open.

#include "bench/fight_field.h"
#include "lobby/hold_character_list.h"
#include "lobby/select_scene.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/starter_deck.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kTimedFrames = 600;
constexpr float kStep = 1.0f / 60.0f;

void BM_CollectionFrame(benchmark::State& state)
{
    Engine engine(EngineSetup{}, std::make_unique<HeadlessBackend>());
    Store& store = Prefs();
    StoreStarterDeck(store);
    store.SetString("OctopusUnlock", "true");
    store.SetString("PhoenixUnlock", "true");
    store.SetInt("OrcPiece", 7);
    store.SetInt("Coins", 300);
    BuildSelectScene();
    HoldCharacterList::Instance->SetActive(true);
    GameUi().PressButton("Family_Orc");
    OffscreenRenderer renderer(540, 960);
    for (int i = 0; i < 30; ++i)
    {
        engine.Frame(kStep);
        renderer.Draw(engine.BuildDrawList());
    }
    std::vector<double> stepMicros, drawMicros;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        engine.Frame(kStep);
        const auto stepped = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(renderer.Draw(engine.BuildDrawList()));
        const auto drawn = std::chrono::steady_clock::now();
        stepMicros.push_back(Microseconds(stepped - start));
        drawMicros.push_back(Microseconds(drawn - stepped));
    }
    ReportFrames(state, drawMicros);
    std::nth_element(stepMicros.begin(), stepMicros.begin() + std::ptrdiff_t(stepMicros.size() / 2),
                     stepMicros.end());
    state.counters["median_step_us"] = stepMicros[stepMicros.size() / 2];
}
BENCHMARK(BM_CollectionFrame)->Unit(benchmark::kMicrosecond)->Iterations(kTimedFrames);
} // namespace

// A whole stage-1 autoplay run by the game's own executable, headless: how many game seconds it
// plays per wall second. Then the battle scene's load and the lobby's: from the press that builds
// each to its first frame drawn (in software, at the view's size).

#include "bench/fight_field.h"
#include "lobby/select_scene.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_draw.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
constexpr const char* kStageOneAutoplay =
    "printf 'set LatestStage int 1\\nautoplay\\ndump\\n' | '" TILEKEEP_EXE
    "' sim --seed 1 --script - 2>/dev/null";

// The game time the dump reports, or a negative number when the run gave none.
double GameSecondsOf(const std::string& dump)
{
    const std::string field = "\"time\":";
    const std::size_t at = dump.find(field);
    return at == std::string::npos ? -1 : std::stod(dump.substr(at + field.size()));
}

void BM_StageOneAutoplay(benchmark::State& state)
{
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        FILE* run = popen(kStageOneAutoplay, "r");
        if (!run)
        {
            state.SkipWithError("cannot start the game");
            return;
        }
        std::string out;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, run)) > 0;)
            out.append(buffer, n);
        const int status = pclose(run);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double played = GameSecondsOf(out);
        if (status != 0 || played <= 0)
        {
            state.SkipWithError("the autoplay gave no dump");
            return;
        }
        gameSeconds += played;
    }
    state.counters["game_seconds"] = gameSeconds / double(state.iterations());
    state.counters["game_seconds_per_wall_second"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_StageOneAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The game's battle scene as the lobby's press loads it, its first frame run and drawn.
void BM_BattleSceneLoad(benchmark::State& state)
{
    OffscreenRenderer renderer(static_cast<int>(kViewWidth), static_cast<int>(kViewHeight));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            BattleFixture battle;
            state.ResumeTiming();
            battle.Build();
            battle.Frames(1);
            benchmark::DoNotOptimize(renderer.Draw(battle.engine.BuildDrawList()));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BattleSceneLoad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The lobby as a battle's end or the game's start opens it, its first frame run and drawn.
void BM_LobbySceneLoad(benchmark::State& state)
{
    OffscreenRenderer renderer(static_cast<int>(kViewWidth), static_cast<int>(kViewHeight));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            Engine engine(BattleFixtureSetup(), std::make_unique<HeadlessBackend>());
            state.ResumeTiming();
            BuildSelectScene();
            engine.Frame(kFrame);
            benchmark::DoNotOptimize(renderer.Draw(engine.BuildDrawList()));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LobbySceneLoad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
} // namespace

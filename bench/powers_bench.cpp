// What the powers cost: saving and restoring the state of a battle that took every power, and the
// damage rule's cost per hit with every family power against none.

#include "bench/every_power.h"
#include "enemies/enemy_base.h"
#include "enemies/enemy_status.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/rng.h"
#include "tests/support/battle_fixture.h"
#include "units/families.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void BM_SaveLoadEnforceDataEveryPower(benchmark::State& state)
{
    BattleFixture field;
    field.Build();
    TakeEveryCatalogueEntry();
    EnforcePowers& powers = *EnforcePowers::Instance;
    for (auto _ : state)
    {
        powers.SaveEnforceData();
        powers.LoadEnforceData();
    }
    state.counters["icons"] = double(powers.Icons().size());
    state.counters["record_bytes"] = double(Prefs().GetString(SaveKeys::EnforceData).size());
}
BENCHMARK(BM_SaveLoadEnforceDataEveryPower)->Unit(benchmark::kMicrosecond);

// One hit of each of the eleven families on an enemy carrying every status, per iteration; the
// argument takes every family power (1) or none (0).
void BM_DamageCalculatorPerHit(benchmark::State& state)
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    EnforceManager* enforce = Instantiate<EnforceManager>();
    if (state.range(0) == 1)
        TakeEveryFamilyPower(*enforce);
    std::vector<CharacterBase*> units;
    for (int group = 0; group < CharacterBase::kFamilyCount; ++group)
    {
        units.push_back(MakeFamilyUnit(UnitGroups(group)));
        units.back()->SetLevel(5);
    }
    auto* enemy = Instantiate<EnemyBase>("Enemy", EnemyBase::EnemyClasses::Farmer);
    enemy->isFreeze = enemy->isBind = enemy->isSlow = enemy->isBleed = enemy->isBurn = enemy->isPoison = true;
    enemy->statusList = {UnitGroups::Cobra, UnitGroups::Phoenix, UnitGroups::Berserker};
    Random random(7);
    for (auto _ : state)
        for (CharacterBase* unit : units)
            benchmark::DoNotOptimize(DamageAgainst(100, *enemy, *unit, &random));
    state.SetItemsProcessed(state.iterations() * int64_t(units.size()));
}
BENCHMARK(BM_DamageCalculatorPerHit)->Arg(0)->Arg(1);
} // namespace

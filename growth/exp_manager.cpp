#include "growth/exp_manager.h"

#include "core/enforce_manager.h"
#include "core/save_keys.h"
#include "growth/level_up_reward_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"

#include <string>

namespace
{
// Each level up to this one raises the threshold; after it the threshold stays.
constexpr int kLastGrowingLevel = 20;
constexpr int kLevelUpPointStep = 6;
constexpr float kBarTime = 0.5f;
} // namespace

ExpManager::ExpManager() : GameObject("ExpManager") {}

ExpManager::~ExpManager() {}

void ExpManager::HandleEnemyKilled(EnemyBase::KillReasons reason)
{
    if (reason != EnemyBase::KillReasons::ByPlayer)
        return;
    CountKill(float(EnforceManager::Instance().expPercentage));
}

void ExpManager::CountKill(float expPercentage)
{
    // The bonus grows with what is already collected, not with the kill's own point.
    expPoint = expPoint + expPoint * (expPercentage / 100) + 1;
    if (expPoint >= float(levelUpPoint))
    {
        // The excess is lost.
        expPoint = 0;
        level += 1;
        if (level <= kLastGrowingLevel)
            levelUpPoint += kLevelUpPointStep;
        levelUpRewards += 1;
        Log::Info("level up: " + std::to_string(level));
        if (LevelUpRewardManager* rewards = LevelUpRewardManager::Instance)
            rewards->StartRoutine(rewards->LevelUpReward());
    }
    // The bar slides from where it stands, down to empty after a level-up; in real time, as the
    // level-up's choice stops the game clock.
    ShowLevel();
    if (Slider* bar = expBar)
        _barTween =
            DoFloat(
                bar->Value(), expPoint, kBarTime, [bar](float v) { bar->SetValueWithoutNotify(v); }, bar)
                .SetRealTime();
}

void ExpManager::SaveExp() const
{
    // Committed with the rest of the wave's snapshot.
    Store& store = Prefs();
    store.SetInt(SaveKeys::InGameLevel, level);
    store.SetInt(SaveKeys::LevelUpPoint, levelUpPoint);
    store.SetFloat(SaveKeys::ExpPoint, expPoint);
}

void ExpManager::LoadExp()
{
    const Store& store = Prefs();
    level = ReadRangedInt(store, SaveKeys::InGameLevel, 0, SaveKeys::InGameLevelRange);
    // As for a fresh battle: a default of 0 would raise the level at every kill.
    levelUpPoint =
        ReadRangedInt(store, SaveKeys::LevelUpPoint, kFirstLevelUpPoint, SaveKeys::LevelUpPointRange);
    expPoint = ReadRangedFloat(store, SaveKeys::ExpPoint, 0, 0, float(levelUpPoint));
    ShowBar();
}

void ExpManager::ShowBar()
{
    ShowLevel();
    if (expBar)
        expBar->SetValueWithoutNotify(expPoint);
}

void ExpManager::ShowLevel()
{
    _barTween.Kill();
    if (expBar)
        expBar->maxValue = float(levelUpPoint);
    if (levelText)
        levelText->text = "Lv " + std::to_string(level);
}

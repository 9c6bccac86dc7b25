#include "enemies/enemy_base.h"

#include "core/save_keys.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_status.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>

namespace
{
constexpr std::array<std::string_view, EnemyBase::kEnemyClassCount> kClassNames{
    "Farmer",     "SwordMan", "Magician", "Archer",  "Dryad",     "WarDancer", "Marauder", "Scout",
    "Pirate",     "Militia",  "SpearMan", "Pilgrim", "Engineer",  "Miner",     "Hammerer", "Quarreller",
    "RoyalGuard", "Druid",    "Wizard",   "Shaman",  "RuneSmith", "Berserker"};

// The values of one line's second field, empty ones skipped; a value that is no number counts as none.
std::vector<int> HealthValues(const std::string& line)
{
    std::vector<int> values;
    std::vector<std::string> fields = SplitFields(line);
    if (fields.size() < 2)
        return values;
    for (const std::string& piece : SplitFields(fields[1], ' '))
    {
        int value = 0;
        const char* end = piece.data() + piece.size();
        auto [ptr, ec] = std::from_chars(piece.data(), end, value);
        if (ec == std::errc{} && std::all_of(ptr, end, [](char c) { return c == '\r' || c == '\t'; }))
            values.push_back(value);
    }
    return values;
}

// Each gap in the table is told once, not once per enemy of every wave.
void WarnOnce(const std::string& message)
{
    static std::set<std::string> told;
    if (told.insert(message).second)
        Log::Warning(message);
}
} // namespace

std::string_view EnemyClassName(EnemyBase::EnemyClasses cls)
{
    return kClassNames[size_t(cls)];
}

std::optional<EnemyBase::EnemyClasses> ParseEnemyClass(std::string_view name)
{
    for (size_t i = 0; i < kClassNames.size(); ++i)
        if (kClassNames[i] == name)
            return EnemyBase::EnemyClasses(i);
    return std::nullopt;
}

EnemyBase::EnemyBase(std::string name_, EnemyClasses cls) : GameObject(std::move(name_)), enemyClass(cls)
{
    tag = "Enemy";
    // One entry per active status at most, so the list never grows during a fight.
    statusList.reserve(kStatusKinds);
}

void EnemyBase::Initialize()
{
    SpawnZone = SpawnZones::A;
    _hpSlider = FindChild("HpBar");
    if (_hpSlider)
        _hpSlider->SetActive(EnemyType != EnemyTypes::Normal);
    LoadEnemyHealthData();
    maxHealthPoint = currentHealth = healthPoint;
    SetHpBarValue(currentHealth);
    _updateSlider = false;
    // A spawn re-runs Initialize on a shown object: one bar routine, not one per spawn.
    Routines().Stop(_hpSliderRoutine);
    if (ActiveInHierarchy())
        _hpSliderRoutine = StartRoutine(UpdateHpSlider());
    moveSpeed = originSpeed;
}

void EnemyBase::LoadEnemyHealthData()
{
    std::optional<std::string> text = GameAssets().LoadText("EnemyHpData");
    EnemyPool* pool = EnemyPool::Instance;
    if (!pool || !pool->stageWave)
        return;
    if (!text)
    {
        WarnOnce("EnemyHpData: table not found; enemies keep their health");
        return;
    }
    std::vector<std::string> lines = SplitLinesLF(*text);
    // The first line is the header; without it every stage would take the next stage's line.
    if (!lines.empty() && !HealthValues(lines[0]).empty())
    {
        WarnOnce("EnemyHpData: the header line is missing; the first line is read as stage 1");
        lines.insert(lines.begin(), std::string());
    }
    const auto [stage, wave] = pool->stageWave();

    // A stage or wave past the table's end takes the last value there is, so a short table never
    // stops a battle.
    int lineIndex = std::clamp(stage, 1, int(lines.size()) - 1);
    std::vector<int> values = lineIndex >= 1 ? HealthValues(lines[size_t(lineIndex)]) : std::vector<int>{};
    if (lineIndex != stage || values.empty())
    {
        for (lineIndex = int(lines.size()) - 1; lineIndex >= 1 && values.empty(); --lineIndex)
            values = HealthValues(lines[size_t(lineIndex)]);
        WarnOnce("EnemyHpData: no line for stage " + std::to_string(stage) + "; using the last line");
    }
    if (values.empty())
    {
        WarnOnce("EnemyHpData: no health values; enemies keep their health");
        return;
    }
    // Clamped before the subtraction, which would overflow below the first wave.
    const int waveIndex = std::clamp(wave, 1, int(values.size())) - 1;
    if (waveIndex + 1 != wave)
        WarnOnce("EnemyHpData: no value for stage " + std::to_string(stage) + " wave " +
                 std::to_string(wave) + "; using the nearest wave");
    healthPoint = float(values[size_t(waveIndex)]);
}

void EnemyBase::ReceiveDamage(EnemyBase* detectEnemy, float damage, CharacterBase* atkUnit,
                              KillReasons reason)
{
    const int amount = int(damage);
    // Even a hit on an enemy that is gone shows its number.
    if (EnemyPool::Instance)
        EnemyPool::Instance->onEnemyDamaged.Invoke(detectEnemy, amount);
    // An enemy already back in the pool (killed earlier this frame) must not die a second time,
    // count a second kill or end the wave twice.
    if (!detectEnemy->ActiveInHierarchy())
        return;
    if (atkUnit)
    {
        AddToCounter(Prefs(), SaveKeys::FamilyKey(atkUnit->unitGroup, SaveKeys::DpsSuffix), amount);
        Prefs().Save();
    }
    if (detectEnemy->isDead)
        return;
    detectEnemy->currentHealth -= float(amount);
    detectEnemy->_updateSlider = true;
    if (detectEnemy->currentHealth <= 0)
    {
        detectEnemy->isDead = true;
        if (EnemyPool::Instance)
            EnemyPool::Instance->onHealthDepleted.Invoke(reason);
        detectEnemy->killedByPlayer = true;
        EnemyKilledEvents(detectEnemy, atkUnit);
        detectEnemy->killedByPlayer = false;
    }
}

void EnemyBase::EnemyKilledEvents(EnemyBase* detectedEnemy, CharacterBase* characterBase)
{
    detectedEnemy->StopAllRoutines();
    if (characterBase)
        characterBase->AttackCounts.erase(detectedEnemy);
    // Removing it from the unit's detection list comes with the attacks.
    if (EnemyPool::Instance)
        EnemyPool::Instance->onEnemyKilled.Invoke(detectedEnemy);
    detectedEnemy->isDead = false;
    detectedEnemy->ForgetStatuses();
    if (Sprite* s = detectedEnemy->SpriteRenderer())
        s->color = Color::White();

    // A castle crash counts as a kill for the quests.
    AddToCounter(Prefs(), SaveKeys::KillEnemyValue, 1);
    if (EnemyPool* pool = EnemyPool::Instance)
    {
        pool->onEnemyRemoved.Invoke(detectedEnemy);
        pool->ReturnToPool(detectedEnemy);
    }
    else
        detectedEnemy->SetActive(false);
}

void EnemyBase::ForgetStatuses()
{
    // Its burn routine has been stopped with the others; stacks left behind would make the next
    // spawn of this object burn harder.
    _burnStacks = 0;
    statusList.clear();
    for (auto member : {&EnemyBase::IsBind, &EnemyBase::IsSlow, &EnemyBase::IsKnockBack, &EnemyBase::IsFreeze,
                        &EnemyBase::IsStun, &EnemyBase::IsPoison, &EnemyBase::IsBurn, &EnemyBase::IsBleed})
        (this->*member).clear();
    for (auto member : {&EnemyBase::AlreadyBind, &EnemyBase::AlreadySlow, &EnemyBase::AlreadyKnockBack,
                        &EnemyBase::AlreadyFreeze, &EnemyBase::AlreadyStun, &EnemyBase::AlreadyPoison,
                        &EnemyBase::AlreadyBurn, &EnemyBase::AlreadyBleed})
        (this->*member).clear();
    for (bool* flag : {&isBind, &isSlow, &isKnockBack, &isFreeze, &isStun, &isPoison, &isBurn, &isBleed})
        *flag = false;
}

Routine EnemyBase::UpdateHpSlider()
{
    while (true)
    {
        if (_updateSlider)
        {
            DoFloat(
                _hpBarValue, currentHealth, 0.1f, [this](float v) { SetHpBarValue(v); }, this);
            co_await NextFrame();
            _updateSlider = false;
        }
        else
            co_await NextFrame();
    }
}

Routine EnemyBase::FlickerEffect(Sprite* render, Color target)
{
    const Color base = render->color;
    float elapsed = 0;
    while (true)
    {
        if (!isPoison && !isBleed && !isBurn)
        {
            render->color = base;
            co_return;
        }
        if (isDead)
            co_return;
        float t = std::min(std::fabs(std::sin(elapsed * 2 * kPi)), 1.0f);
        render->color = Color::Lerp(base, target, t);
        elapsed += Time().deltaTime;
        co_await NextFrame();
    }
}

GameObject* EnemyBase::HpBar() const
{
    return _hpSlider ? _hpSlider : FindChild("HpBar");
}

Sprite* EnemyBase::SpriteRenderer() const
{
    GameObject* child = FindChild("Sprite");
    return child ? child->sprite() : nullptr;
}

void EnemyBase::SetHpBarValue(float value)
{
    _hpBarValue = value;
    GameObject* bar = HpBar();
    GameObject* fill = bar ? bar->FindChild("Fill") : nullptr;
    if (fill)
        fill->localScale.x = maxHealthPoint > 0 ? Clamp01(value / maxHealthPoint) : 0;
}

/*
 * Builds per-stage and per-family key names and reads stored values defensively. The ranged
 * readers separate a missing key, which quietly takes its default, from a value out of range,
 * which is logged and replaced in the result but not in the store. Only the counter function
 * writes: it reads the old value, adds with clamping and stores the sum.
 */
#include "core/save_keys.h"

#include "platform/log.h"
#include "platform/store.h"

#include <algorithm>
#include <climits>
#include <cmath>

std::string SaveKeys::StageKey(int stage, std::string_view suffix)
{
    return std::to_string(stage).append(suffix);
}

std::string SaveKeys::FamilyKey(UnitGroups family, std::string_view suffix)
{
    return std::string(UnitGroupName(family)).append(suffix);
}

bool ParseStoredBool(std::string_view text, bool fallback)
{
    if (EqualsIgnoringCase(text, "true"))
        return true;
    if (EqualsIgnoringCase(text, "false"))
        return false;
    return fallback;
}

bool TutorialRuns(const Store& store)
{
    return ParseStoredBool(store.GetString(SaveKeys::TutorialKey, "true"), true);
}

int ReadRangedInt(const Store& store, std::string_view key, int missing, SaveKeys::IntRange range,
                  int outside)
{
    // Tested first, so an absent key gives missing without a warning. With range 1..21, missing 1
    // and outside 5, no key gives 1 and a stored 30 gives 5.
    if (!store.HasKey(key))
        return missing;
    const int value = store.GetInt(key, outside);
    if (value >= range.min && value <= range.max)
        return value;
    const int def = outside;
    Log::Warning("save key \"" + std::string(key) + "\" holds " + std::to_string(value) + ", outside " +
                 std::to_string(range.min) + ".." + std::to_string(range.max) + "; using " +
                 std::to_string(def));
    return def;
}

int ReadRangedInt(const Store& store, std::string_view key, int def, SaveKeys::IntRange range)
{
    return ReadRangedInt(store, key, def, range, def);
}

float ReadRangedFloat(const Store& store, std::string_view key, float def, float min, float max)
{
    if (!store.HasKey(key))
        return def;
    const float value = store.GetFloat(key, def);
    // NaN and infinities are refused, even where a bound would admit an infinity.
    if (std::isfinite(value) && value >= min && value <= max)
        return value;
    Log::Warning("save key \"" + std::string(key) + "\" holds " + std::to_string(value) + ", outside " +
                 std::to_string(min) + ".." + std::to_string(max) + "; using " + std::to_string(def));
    return def;
}

int SaturatingAdd(int a, int b)
{
    // Widened before adding, so INT_MAX + 1 is computed exactly and then clamped back to INT_MAX.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void AddToCounter(Store& store, std::string_view key, int amount)
{
    store.SetInt(key, SaturatingAdd(store.GetInt(key, 0), amount));
}

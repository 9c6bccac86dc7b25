#pragma once
// Every analytics event the game sends, with the name of its one integer parameter or none. The
// game raises events only through these entries, so this list is the whole of what is reported.

#include <array>
#include <cstdint>
#include <string_view>

struct GameEvent
{
    std::string_view name;
    std::string_view parameter; // empty: the event has none

    bool operator==(const GameEvent&) const = default;
};

namespace GameEvents
{
inline constexpr GameEvent StagePlay{"stage_play", "play"};          // a battle is set up: its stage
inline constexpr GameEvent StageSuccess{"stage_success", "success"}; // the stage just cleared
inline constexpr GameEvent StageFail{"stage_fail", "fail"};          // a lost battle: its stage,
inline constexpr GameEvent StageFailWave{"stage_fail", "wave"};      // then the wave it reached
inline constexpr GameEvent TutorialComplete{"tutorial_complete", {}};
inline constexpr GameEvent BlueUnlocked{"blue_unlocked", {}}; // first grade-B unlock of a lobby visit
// First grade-P unlock of a lobby visit: reported like the grade-B one, beside the two named ones.
inline constexpr GameEvent PurpleUnlocked{"purple_unlocked", {}};
inline constexpr GameEvent ChillerUnlocked{"chiller_unlocked", {}};
inline constexpr GameEvent DarkElfUnlocked{"darkelf_unlocked", {}};
// The advertisements, when asked for (ready or not, watched or not).
inline constexpr GameEvent AdGreenBox{"ad_greenbox", {}}; // the bronze chest
inline constexpr GameEvent AdBlueBox{"ad_bluebox", {}};   // the silver chest
inline constexpr GameEvent AdGoldBox{"ad_goldbox", {}};   // the gold chest
inline constexpr GameEvent AdGold{"ad_gold", {}};         // the wallet's coins
inline constexpr GameEvent AdStamina{"ad_stamina", {}};
inline constexpr GameEvent AdGem{"ad_gem", {}};
inline constexpr GameEvent AdRevive{"ad_revive", {}};   // the continue of a lost battle
inline constexpr GameEvent AdRefresh{"ad_refresh", {}}; // a re-roll of a level-up or box choice

inline constexpr std::array kAll{
    StagePlay,      StageSuccess,    StageFail,       StageFailWave, TutorialComplete, BlueUnlocked,
    PurpleUnlocked, ChillerUnlocked, DarkElfUnlocked, AdGreenBox,    AdBlueBox,        AdGoldBox,
    AdGold,         AdStamina,       AdGem,           AdRevive,      AdRefresh};
} // namespace GameEvents

// Sends the event to the analytics service. An event logged with the wrong arity (a value for one
// without a parameter, or none for one with) is a fault of the caller: logged as an error, not sent.
void LogGameEvent(const GameEvent& event);
void LogGameEvent(const GameEvent& event, int64_t value);

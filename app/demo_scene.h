#pragma once
// A small scene that shows the platform's layers working together, played until the lobby and
// the battle exist: sprites moved by tweens and by a routine, a button that plays a sound and
// changes a text, and a count kept in the store across runs.

#include "core/save_keys.h"

inline constexpr const char* kDemoScene = "DemoScene";
// Store keys the demo owns.
inline constexpr std::string_view kDemoLaunchesKey = SaveKeys::DemoLaunches;
inline constexpr std::string_view kDemoPressesKey = SaveKeys::DemoPresses;

void BuildDemoScene();

#pragma once
// The lobby "SelectScene": the top bar with the wallet and its packs, the settings, the battle tab's
// main panel and the other tabs, and the loading overlay over it as it opens.

#include "core/scene_names.h"

void BuildSelectScene();

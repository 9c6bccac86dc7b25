#pragma once
// The lobby "SelectScene", a stand-in until the main panel exists: the stage the player plays next,
// a button that starts it afresh, and one that resumes the saved battle.

#include "core/scene_names.h"

// The stage the lobby selected: "LatestStage" (default 1).
int MainPanelSelectStage();

void BuildSelectScene();

#pragma once
// The battle scene "StageScene": the board, its managers and the move counter.

#include "core/scene_names.h"

void BuildBattleScene();

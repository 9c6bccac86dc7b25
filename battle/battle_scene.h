#pragma once
// The battle scene "StageScene": the board, its managers and the move counter.

#include "core/scene_names.h"

void BuildBattleScene();
// Only the pairs a handler uses make contacts: weapons and the castle meet enemies; the rest (enemy
// on enemy, units, covers) would only cost the physics a contact for every overlap.
void SetBattleLayerCollisions();

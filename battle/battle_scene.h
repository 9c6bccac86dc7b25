#pragma once
// The battle scene "StageScene": the board, its managers and the move counter.

inline constexpr const char* kBattleScene = "StageScene";

void BuildBattleScene();

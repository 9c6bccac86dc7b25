#pragma once
// The scenes by the names the game loads them with.

inline constexpr const char* kSelectScene = "SelectScene"; // the lobby
inline constexpr const char* kBattleScene = "StageScene";

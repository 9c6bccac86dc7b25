#pragma once
// Every scene the game has, registered by name, and the one it starts in.

// The game opens in the lobby.
inline constexpr const char* kStartScene = "SelectScene";

void RegisterScenes();

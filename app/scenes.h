#pragma once
// Every scene the game has, registered by name, and the one it starts in.

// The game opens in the lobby.
inline constexpr const char* kStartScene = "SelectScene";

void RegisterScenes();

// Store values a launch sets before the first scene: until the tutorial exists a new player's
// first battle is a normal one.
void PrepareStore();

#pragma once
// Every scene the game has, registered by name, and the one it starts in.

// The demo stands in for the lobby until the lobby is built.
inline constexpr const char* kStartScene = "DemoScene";

void RegisterScenes();

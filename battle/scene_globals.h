#pragma once
// The game's state that lives outside every scene object, listed in one place so that a scene
// never sees what an earlier one left behind.

// Every scene load calls this before the scene is built: the board lock and the marks of units on
// their way, the tutorial's family order, the units' last detection, the enhancement defaults the
// lobby reads, and a continue still waiting for its advertisement.
void ResetSceneGlobals();

#pragma once
// The managers below the battle never name the ones above them: they offer hooks and signals, and
// the battle scene connects them here, once every manager of the scene is made.

// Connects the managers of the scene being built, found by their Instance. A manager the scene
// leaves out (a test's smaller scene) leaves the hooks it would serve unconnected. Connecting again
// after more managers are made replaces the earlier connections.
void ConnectBattleManagers();

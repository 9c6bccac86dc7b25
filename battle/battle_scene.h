#pragma once
// The battle scene "StageScene": the board, its managers and the move counter.

#include "core/scene_names.h"
#include "core/unit_kinds.h"

#include <optional>
#include <vector>

// A grid made at once, for a test or benchmark to fill, in place of the battle's start.
struct EmptyBoard
{
    int height = 6;
    int moves = 6;
};

// How the scene is built; the defaults are the game's scene. Tests and benchmarks leave parts out here,
// by name, so that nothing is switched off unseen.
struct BattleSceneOptions
{
    // The families in play; empty: the deck chosen in the lobby (read from the store).
    std::vector<UnitGroups> deck{};
    // Copies of each deck family and of the treasure: enough for a whole board of one family plus the
    // units shrinking away.
    int poolSize = 40;
    // Unset: the battle starts as in the game (LoadGame: the saved grid height, a fresh or the saved
    // battle, the first settle). Set: no start, only this empty grid and move count.
    std::optional<EmptyBoard> emptyBoard{};
    // Copies of each enemy class; unset: the pool's own number.
    std::optional<int> enemyCopies{};
    // The box manager; without it merged treasure is never queued.
    bool rewards = true;
    // The weapons, the attacks, the damage numbers and the effects.
    bool weapons = true;
    // The damage-per-second console (with the weapons); it rewrites its numbers every frame.
    bool dpsConsole = true;
};

void BuildBattleScene(const BattleSceneOptions& options = {});

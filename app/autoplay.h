#pragma once
// The sim's own player: picks a swipe for the puzzle phase from the board as it stands, and writes
// one summary line per wave of the battles it lets run.

#include "core/power_types.h"
#include "growth/tutorial_manager.h"

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A swipe of the unit on tile (x, y) one tile along (dx, dy): a swap, or off the board.
struct AutoMove
{
    int x = 0, y = 0, dx = 0, dy = 0;
};

// What the chooser sees of a tile.
struct AutoCell
{
    int family = -1; // UnitGroups value; -1 for an empty tile
    int level = 0;
    int maxLevel = 0; // a unit at its grade's highest level never merges
};

// Columns of rows: board[x][y].
using AutoBoard = std::vector<std::vector<AutoCell>>;

// The board of the running battle, read through the spawn manager.
AutoBoard ReadAutoBoard();

// The move a sensible player makes: the swap whose merge raises the strongest units; when no swap
// merges, a level 1 unit swiped off the edge, else a swap that sets up a pair, else the weakest
// edge unit swiped off. Nothing when the board is empty.
std::optional<AutoMove> ChooseMove(const AutoBoard& board, bool diagonal);
// The swipe the tutorial's lesson shows with its pointer (none for the box lesson): from the tile
// the pointer starts under, one tile its way.
std::optional<AutoMove> LessonMove(const TutorialStep& step);

// What the chooser sees of an offer: its power and drawn value.
struct AutoOffer
{
    PowerTypes type;
    int value = 0;
};

// The offer a sensible player takes (its index): damage and attack speed for the whole deck first,
// the larger first, then the deck's family powers that raise damage or speed, then the rest in
// the order shown. 0 when there is none.
int ChooseOffer(const std::vector<AutoOffer>& offers);

// Watches the battle frame by frame and prints "wave N castle H/M killed K damage Family=D ..."
// when each battle phase ends.
class WaveSummary
{
public:
    explicit WaveSummary(std::ostream& out) : _out(out) {}
    // Call once per frame; returns true on the frame a wave's battle phase ended.
    bool Watch();
    int WavesDone() const { return _wavesDone; }

private:
    struct Seen
    {
        float y;
    };
    std::map<std::string, int> DamageByFamily() const;
    void CountVanished();

    std::ostream& _out;
    bool _inBattle = false;
    int _wave = 0;
    int _killed = 0;
    int _wavesDone = 0;
    std::map<std::string, int> _damageAtStart;
    std::map<const void*, Seen> _enemies;
};

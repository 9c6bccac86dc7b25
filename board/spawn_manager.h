#pragma once
// The board's settling machinery: after every action the units pack upwards into empty tiles, new
// units rise from below into the tiles left empty, the board waits until every unit stands on a
// tile, and the match rules test the units that moved. A match empties tiles, and the whole settle
// repeats until the board is quiet.

#include "platform/instance.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "units/character_base.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class GridManager;

// A re-entrant lock the board routines hold. Everything runs on one thread, so it never makes
// anyone wait; it only records that board work is under way.
class BoardLock
{
public:
    class Hold
    {
    public:
        explicit Hold(BoardLock* lock) : _lock(lock), _generation(lock->_generation) { ++_lock->_depth; }
        Hold(Hold&& o) noexcept : _lock(o._lock), _generation(o._generation) { o._lock = nullptr; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { Release(); }
        void Release()
        {
            // A hold taken before a reset no longer counts.
            if (_lock && _generation == _lock->_generation)
                --_lock->_depth;
            _lock = nullptr;
        }

    private:
        BoardLock* _lock;
        int _generation;
    };
    Hold Take() { return Hold(this); }
    bool Held() const { return _depth > 0; }
    // Unlocked, whatever holds an earlier scene left.
    void Reset()
    {
        _depth = 0;
        ++_generation;
    }

private:
    int _depth = 0;
    int _generation = 0;
};

struct BoardMove
{
    CharacterBase* unit = nullptr; // none: the move does nothing
    Vec3 target;
};

// One "Family|level|x,y,z" record of "unitState" that a board of that size can take, or nothing.
struct SavedUnit
{
    UnitGroups family;
    int level;
    int x, y;
};
std::optional<SavedUnit> ParseUnitRecord(std::string_view record, int width, int height);

class SpawnManager : public GameObject, public SingleInstance<SpawnManager>
{
public:
    SpawnManager();
    ~SpawnManager() override;

    // What the settle cycle asks of the battle around the board, connected by the battle scene:
    // whether a treasure box is open, opening the boxes merged since the player's action, the
    // battle phase once the moves are spent, and each quiet board (the first after a wave's end is
    // saved with the battle).
    std::function<bool()> isBoxOpen;
    std::function<Routine()> openBoxes;
    std::function<Routine()> onMovesSpent;
    std::function<void()> onQuietBoard;
    // The boss clear rule has thinned the board and not yet refilled it: the battle saves it now,
    // so a quit before the refill resumes the thinned board.
    std::function<void()> onBoardThinned;

    bool isTutorial = false;
    int _currentGroupIndex = 0;
    // Units to test for matches at the end of a settle cycle; may hold repeats and empty entries.
    std::vector<CharacterBase*> movedObjects;
    // Matches found since the player's last action.
    int count = 0;
    static BoardLock Lock;
    // True while the boss clear rule runs, and for good once it has declined to run again.
    bool bossClearRule = false;
    std::vector<std::function<void()>> OnMatchFound;

    // The first shown pool unit standing exactly at the position (squared distance below 1e-10).
    CharacterBase* CharacterObject(Vec3 position) const;
    CharacterBase* CharacterObject(int x, int y) const
    {
        return CharacterObject(Vec3(float(x), float(y), 0));
    }

    // One settle cycle.
    Routine PositionUpCharacterObject();
    std::vector<BoardMove> CalculateMoves();
    Routine PerformMoves(std::vector<BoardMove> moves);
    Routine MoveCharacter(CharacterBase* unit, Vec3 target, float duration);
    Routine SpawnAndMoveNewCharacters();
    // Ends when the board is full and every unit stands on a whole tile.
    Routine CheckPosition();
    CharacterBase* SpawnNewCharacter(Vec3 position);
    CharacterBase* SpawnMainGameCharacter(Vec3 position);
    CharacterBase* SpawnTutorialCharacter(Vec3 position);

    // Settle cycles one after another: a routine queued while others still wait runs after them.
    void AddToQueue(Routine routine);
    // After a won boss wave, once per scene: only the strongest units stay, packed into the top rows
    // from the left; the rest go back to the pool and the board is refilled. Ends on a full board.
    Routine BossStageClearRule();
    void TriggerOnMatchFound();

    // The board as "Family|level|x,y,z;" records, as kept under "unitState".
    static std::string UnitStateText();
    static Routine LoadGameState();

    // The family order of new units while the tutorial runs.
    static std::vector<UnitGroups> UnitGroupOrder;
    // The lock, the family order and the marks of units travelling to their tiles start afresh.
    static void ResetBoardGlobals();

    // A unit stands on the tile, or a unit is travelling to it.
    bool TileTaken(int x, int y) const;

private:
    bool BoxIsOpen() const;
    Routine ProcessQueue();
    // A settle cycle through the queue that marks when it has ended.
    Routine SettleThen(std::shared_ptr<bool> ended);
    // Brings a board that stopped short of full (or over it) back to one unit per tile; false when
    // nothing could be done (the pool has no unit left to give).
    bool RepairBoard();
    std::deque<Routine> _queue;
};

/*
 * Picks swipes by searching a plain copy of the board, and boils each battle down to one line of
 * text. ReadAutoBoard copies the units into AutoCells, and ChooseMove tries swaps on a further
 * copy, scoring them with MergeScore and PairScore, so choosing never moves a live unit.
 * WaveSummary works apart from this: Watch takes a baseline of the stored damage totals when a
 * battle starts, lets CountVanished compare each frame's enemies with the last frame's, and prints
 * the differences when the battle ends.
 */
#include "app/autoplay.h"

#include "battle/game_manager.h"
#include "battle/stage_manager.h"
#include "board/grid_manager.h"
#include "board/spawn_manager.h"
#include "core/enforce_manager.h"
#include "core/save_keys.h"
#include "enemies/castle_manager.h"
#include "enemies/enemy_base.h"
#include "enemies/enemy_pool.h"
#include "growth/power_art.h"
#include "growth/reward_offers.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "units/character_base.h"

#include <cmath>
#include <ostream>

namespace
{
// An enemy that leaves the field below this line has reached the castle; above it a unit killed it.
constexpr float kCastleReachY = -0.5f;

// An empty tile is like nothing, not even another empty tile; without the first test a run could
// stretch across gaps.
bool Like(const AutoCell& a, const AutoCell& b)
{
    return a.family >= 0 && a.family == b.family && a.level == b.level;
}

int Width(const AutoBoard& b)
{
    return int(b.size());
}

int Height(const AutoBoard& b)
{
    // Takes the first column's height for all of them, so the board must be rectangular, as
    // ReadAutoBoard builds it.
    return b.empty() ? 0 : int(b[0].size());
}

bool Inside(const AutoBoard& b, int x, int y)
{
    return x >= 0 && y >= 0 && x < Width(b) && y < Height(b);
}

// Like units in a row through (x, y) along (dx, dy), the unit itself included.
int Run(const AutoBoard& b, int x, int y, int dx, int dy)
{
    // Walks up to four tiles each way and stops at the edge or the first unlike tile, so the
    // result lies between 1 and 9. In A A A B, the middle A finds one match on each side and gives
    // 3. Inside is tested before the tile is indexed.
    int n = 1;
    for (int sign : {-1, 1})
        for (int k = 1; k <= 4 && Inside(b, x + sign * k * dx, y + sign * k * dy) &&
                        Like(b[x][y], b[x + sign * k * dx][y + sign * k * dy]);
             ++k)
            ++n;
    return n;
}

// The merge value of the unit on (x, y): 0 without a line of three through it.
int MergeScore(const AutoBoard& b, int x, int y)
{
    const AutoCell& c = b[x][y];
    if (c.family < 0 || c.level >= c.maxLevel)
        return 0;
    int longest = std::max(Run(b, x, y, 1, 0), Run(b, x, y, 0, 1));
    // The level outweighs the length, since a run is at most 9: three units of level 2 score 23,
    // five of level 1 only 15.
    return longest >= 3 ? c.level * 10 + longest : 0;
}

// Like units beside (x, y) in its row or column: a pair that one more like unit turns into a line.
int PairScore(const AutoBoard& b, int x, int y)
{
    const AutoCell& c = b[x][y];
    if (c.family < 0 || c.level >= c.maxLevel)
        return 0;
    int longest = std::max(Run(b, x, y, 1, 0), Run(b, x, y, 0, 1));
    // A line of three passes here too, but ChooseMove looks at pairs only after it has found no
    // merge.
    return longest >= 2 ? c.level : 0;
}

// Half of the directions are enough: swapping a tile with its left neighbour is the same as
// swapping that neighbour to the right.
std::vector<std::pair<int, int>> Steps(bool diagonal)
{
    std::vector<std::pair<int, int>> steps = {{1, 0}, {0, 1}};
    if (diagonal)
    {
        steps.push_back({1, 1});
        steps.push_back({1, -1});
    }
    return steps;
}

// The off-board swipe of an edge unit: left, right or up (never down from the bottom row).
std::optional<AutoMove> OffBoard(const AutoBoard& b, int x, int y)
{
    // The sides are tested before the top, so a top corner unit leaves sideways.
    if (x == 0)
        return AutoMove{x, y, -1, 0};
    if (x == Width(b) - 1)
        return AutoMove{x, y, 1, 0};
    if (y == Height(b) - 1)
        return AutoMove{x, y, 0, 1};
    return std::nullopt;
}

// The weakest edge unit (treasure pieces and the lowest levels first), if it is at most maxLevel.
std::optional<AutoMove> WeakestOffBoard(const AutoBoard& b, int maxLevel)
{
    std::optional<AutoMove> best;
    // One above the limit, so that the strict comparison below still takes a unit at maxLevel:
    // with a limit of 1 it starts at 2 and levels 0 and 1 pass. On a tie the first unit found
    // stays.
    int bestLevel = maxLevel + 1;
    for (int x = 0; x < Width(b); ++x)
        for (int y = 0; y < Height(b); ++y)
        {
            const AutoCell& c = b[x][y];
            if (c.family < 0)
                continue;
            int level = c.family == int(UnitGroups::None) ? 0 : c.level;
            auto move = OffBoard(b, x, y);
            if (move && level < bestLevel)
            {
                best = move;
                bestLevel = level;
            }
        }
    return best;
}
} // namespace

AutoBoard ReadAutoBoard()
{
    AutoBoard board;
    if (!GridManager::Instance || !SpawnManager::Instance)
        return board;
    const GridManager& grid = *GridManager::Instance;
    // Each cell starts with family -1, so a tile without a unit needs no write to count as empty.
    board.assign(size_t(grid.gridWidth), std::vector<AutoCell>(size_t(grid.gridHeight)));
    for (int x = 0; x < grid.gridWidth; ++x)
        for (int y = 0; y < grid.gridHeight; ++y)
            if (CharacterBase* unit = SpawnManager::Instance->CharacterObject(x, y))
                board[size_t(x)][size_t(y)] = {int(unit->unitGroup), unit->unitPuzzleLevel,
                                               unit->MaxPuzzleLevel()};
    return board;
}

int ChooseOffer(const std::vector<AutoOffer>& offers)
{
    // Scores in tiers: a group power drawn at 15 gets 1015, a family's damage or speed power 500,
    // and the rest 0. The drawn value decides only between group powers.
    auto score = [](const AutoOffer& o)
    {
        if (IsGroupPower(o.type))
            return 1000 + o.value;
        if (static_cast<int>(o.type) >= kFirstFamilyPower)
        {
            PowerKind kind = FamilyPowerKind(o.type);
            return kind == PowerKind::Damage || kind == PowerKind::Speed ? 500 : 0;
        }
        return 0;
    };
    // The strict comparison keeps the earlier offer on a tie. An empty list also gives 0, which is
    // then no valid index, so the caller has to check for that.
    int best = 0;
    for (int i = 1; i < static_cast<int>(offers.size()); ++i)
        if (score(offers[static_cast<size_t>(i)]) > score(offers[static_cast<size_t>(best)]))
            best = i;
    return best;
}

std::optional<AutoMove> ChooseMove(const AutoBoard& board, bool diagonal)
{
    AutoBoard trial = board;
    std::optional<AutoMove> bestMerge, bestPair;
    int mergeScore = 0, pairScore = 0;
    for (int x = 0; x < Width(board); ++x)
        for (int y = 0; y < Height(board); ++y)
            for (auto [dx, dy] : Steps(diagonal))
            {
                int tx = x + dx, ty = y + dy;
                // Swapping like units would change nothing, and a swap needs a unit on both tiles.
                // Inside comes first because it guards the indexing after it.
                if (!Inside(board, tx, ty) || board[x][y].family < 0 || board[tx][ty].family < 0 ||
                    Like(board[x][y], board[tx][ty]))
                    continue;
                std::swap(trial[x][y], trial[tx][ty]);
                // Both ends are scored, since either moved unit may complete a line. The swap is
                // undone right after, so that the next try starts from the real board.
                int merge = MergeScore(trial, x, y) + MergeScore(trial, tx, ty);
                int pair = PairScore(trial, x, y) + PairScore(trial, tx, ty);
                std::swap(trial[x][y], trial[tx][ty]);
                if (merge > mergeScore)
                {
                    mergeScore = merge;
                    bestMerge = AutoMove{x, y, dx, dy};
                }
                if (pair > pairScore)
                {
                    pairScore = pair;
                    bestPair = AutoMove{x, y, dx, dy};
                }
            }
    if (bestMerge)
        return bestMerge;
    if (auto weak = WeakestOffBoard(board, 1))
        return weak;
    if (bestPair)
        return bestPair;
    // Still nothing when the only units left stand inside the board or in the bottom row between
    // the corners, as OffBoard has no swipe for them.
    return WeakestOffBoard(board, 1000);
}

std::optional<AutoMove> LessonMove(const TutorialStep& step)
{
    if (step.PositionsToRemove.empty())
        return std::nullopt;
    // Only the direction of the pointer's path counts, not its length. A path from (2, 1.4) to (2,
    // 3) gives tile (2, 2), as 1.4 is rounded up, and the step (0, 1).
    const Vec3 way = step.PointerEndPosition - step.PointerStartPosition;
    auto sign = [](float v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    // The pointer's fingertip stands below the middle of the tile it touches.
    return AutoMove{int(step.PointerStartPosition.x), int(std::ceil(step.PointerStartPosition.y)),
                    sign(way.x), sign(way.y)};
}

std::map<std::string, int> WaveSummary::DamageByFamily() const
{
    std::map<std::string, int> damage;
    for (int f = 0; f < CharacterBase::kFamilyCount; ++f)
    {
        std::string family(UnitGroupName(UnitGroups(f)));
        // A family with no stored total is left out of the map; Watch reads a family missing from
        // its baseline as 0.
        if (Prefs().HasKey(SaveKeys::FamilyKey(UnitGroups(f), SaveKeys::DpsSuffix)))
            damage[family] = Prefs().GetInt(SaveKeys::FamilyKey(UnitGroups(f), SaveKeys::DpsSuffix));
    }
    return damage;
}

void WaveSummary::CountVanished()
{
    // The addresses serve as keys only and are never followed later, so an enemy that is gone by
    // the next frame does no harm.
    std::map<const void*, Seen> now;
    if (EnemyPool::Instance)
        for (const auto* list : {&EnemyPool::Instance->enemyBases, &EnemyPool::Instance->bossList})
            for (const EnemyBase* e : *list)
                if (e->ActiveInHierarchy())
                    now[e] = {e->Position().y};
    for (const auto& [enemy, seen] : _enemies)
    {
        auto still = now.find(enemy);
        // A pooled enemy sent in again at once shows up far above where it was last seen.
        bool respawned = still != now.end() && still->second.y > seen.y + 2;
        // An enemy last seen at height 3 and now gone counts as killed; one last seen at -0.8 does
        // not.
        if ((still == now.end() || respawned) && seen.y > kCastleReachY)
            ++_killed;
    }
    _enemies = std::move(now);
}

bool WaveSummary::Watch()
{
    GameManager* game = GameManager::Instance;
    bool battle = game && game->IsBattle;
    if (battle && !_inBattle)
    {
        // Read at the start, so the line names this battle's wave even if currentWave moves on
        // before the end.
        _wave = StageManager::Instance ? StageManager::Instance->currentWave : 0;
        _killed = 0;
        _damageAtStart = DamageByFamily();
        _enemies.clear();
    }
    // Runs once more on the frame the battle ends, or the enemies that vanished in that last frame
    // would be missed.
    if (battle || _inBattle)
        CountVanished();
    bool ended = _inBattle && !battle;
    _inBattle = battle;
    if (!ended)
        return false;

    ++_wavesDone;
    _out << "wave " << _wave;
    if (CastleManager* castle = CastleManager::Instance)
        _out << " castle " << std::lround(castle->HpPoint) << "/" << std::lround(castle->MaxHpPoint);
    _out << " killed " << _killed << " damage";
    // A copy, because operator[] below inserts a 0 for a family that was not in the baseline. A
    // total of 120 at the start and 300 now prints 180.
    std::map<std::string, int> before = _damageAtStart;
    bool any = false;
    for (const auto& [family, total] : DamageByFamily())
        if (int dealt = total - before[family]; dealt > 0)
        {
            _out << " " << family << "=" << dealt;
            any = true;
        }
    if (!any)
        _out << " none";
    _out << "\n";
    _out.flush();
    return true;
}

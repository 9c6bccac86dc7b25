#include "board/spawn_manager.h"

#include "board/count_manager.h"
#include "board/grid_manager.h"
#include "board/match_manager.h"
#include "board/swipe_manager.h"
#include "core/enforce_manager.h"
#include "core/save_keys.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/store.h"
#include "platform/time.h"
#include "units/character_pool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace
{
const std::vector<UnitGroups> kTutorialOrder = {
    UnitGroups::Skeleton, UnitGroups::Ogre, UnitGroups::Fishman,  UnitGroups::Orc,      UnitGroups::Ogre,
    UnitGroups::Fishman,  UnitGroups::Orc,  UnitGroups::Skeleton, UnitGroups::Fishman,  UnitGroups::Orc,
    UnitGroups::Fishman,  UnitGroups::Orc,  UnitGroups::Ogre,     UnitGroups::Skeleton, UnitGroups::Ogre,
};

constexpr float kSettleStartWait = 0.52f; // lets units returned by a merge shrink away first
constexpr float kPackSeconds = 0.25f;
constexpr float kRiseSeconds = 0.35f;
constexpr float kSpawnWait = 0.14f;
constexpr float kBattleStartWait = 1.0f;
// How long a short or overfull board must stand still before it is mended; longer than the 0.3 s
// a returned unit takes to shrink away, shorter than any wait of a settle cycle.
constexpr float kRepairAfter = 0.5f;

// The tiles units are travelling to. Kept outside the manager so that a move stopped with its owner
// still takes its mark away.
struct Travel
{
    uint64_t id;
    int x, y;
};
std::vector<Travel> g_travels;
uint64_t g_nextTravel = 1;

// Held by every settle cycle under way, nested ones included, like the board lock.
BoardLock g_settling;

class TravelMark
{
public:
    TravelMark(int x, int y) : _id(g_nextTravel++) { g_travels.push_back({_id, x, y}); }
    TravelMark(const TravelMark&) = delete;
    TravelMark& operator=(const TravelMark&) = delete;
    ~TravelMark()
    {
        std::erase_if(g_travels, [this](const Travel& t) { return t.id == _id; });
    }

private:
    uint64_t _id;
};

void SetBusy(bool busy)
{
    if (SwipeManager::Instance)
        SwipeManager::Instance->isBusy = busy;
}

std::vector<CharacterBase*> UnitsInUse()
{
    return CharacterPool::Instance ? CharacterPool::Instance->UsePoolCharacterList()
                                   : std::vector<CharacterBase*>{};
}

bool NoMovesLeft()
{
    return CountManager::Instance && CountManager::Instance->TotalMoveCount <= 0;
}

bool IsWhole(float value)
{
    const float whole = std::trunc(value);
    const float tolerance = std::max(1e-6f * std::max(std::fabs(value), std::fabs(whole)),
                                     8 * std::numeric_limits<float>::denorm_min());
    return std::fabs(value - whole) < tolerance;
}

// Every unit on a whole tile of the grid, no two on one: with as many units as tiles, a full board.
// (The count and whole positions alone also pass a board with a unit below it and a hole in it.)
bool OneUnitPerTile(const std::vector<Vec3>& positions, int width, int height)
{
    std::vector<bool> taken(size_t(width) * size_t(height), false);
    for (Vec3 p : positions)
    {
        if (!IsWhole(p.x) || !IsWhole(p.y) || p.z != 0)
            return false;
        const int x = int(std::lround(p.x)), y = int(std::lround(p.y));
        if (x < 0 || x >= width || y < 0 || y >= height || taken[size_t(y * width + x)])
            return false;
        taken[size_t(y * width + x)] = true;
    }
    return true;
}

int GridWidth()
{
    return GridManager::Instance ? GridManager::Instance->gridWidth : 6;
}

int GridHeight()
{
    return GridManager::Instance ? GridManager::Instance->gridHeight
                                 : ReadRangedInt(Prefs(), SaveKeys::GridHeight, 6, SaveKeys::GridHeightRange);
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::optional<int> ParseInt(std::string_view text)
{
    text = Trim(text);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view s, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true)
    {
        size_t at = s.find(separator, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}
} // namespace

std::optional<SavedUnit> ParseUnitRecord(std::string_view record, int width, int height)
{
    std::vector<std::string_view> fields = Split(record, '|');
    if (fields.size() < 3)
        return std::nullopt;
    // Unknown names are refused rather than read as treasure: a mangled save must not fill the
    // board with boxes.
    std::optional<UnitGroups> family = ParseUnitGroup(Trim(fields[0]));
    std::optional<int> level = ParseInt(fields[1]);
    std::vector<std::string_view> coords = Split(fields[2], ',');
    if (!family || !level || coords.size() < 3)
        return std::nullopt;
    std::optional<int> x = ParseInt(coords[0]), y = ParseInt(coords[1]), z = ParseInt(coords[2]);
    if (!x || !y || !z)
        return std::nullopt;
    // A unit off the grid would never be found on a tile and would keep the board from settling.
    if (*x < 0 || *x >= width || *y < 0 || *y >= height || *z != 0 || *level < 1)
        return std::nullopt;
    return SavedUnit{*family, *level, *x, *y};
}

BoardLock SpawnManager::Lock;
std::vector<UnitGroups> SpawnManager::UnitGroupOrder = kTutorialOrder;

void SpawnManager::ResetBoardGlobals()
{
    Lock.Reset();
    UnitGroupOrder = kTutorialOrder;
    // Marks are taken away by the routines that hold them, stopped by the load; ids keep counting.
    g_travels.clear();
    g_settling.Reset();
}

SpawnManager::SpawnManager() : GameObject("SpawnManager")
{
    isTutorial = TutorialRuns(Prefs());
}

bool SpawnManager::BoxIsOpen() const
{
    return isBoxOpen && isBoxOpen();
}

SpawnManager::~SpawnManager() {}

CharacterBase* SpawnManager::CharacterObject(Vec3 position) const
{
    if (!CharacterPool::Instance)
        return nullptr;
    for (CharacterBase* unit : CharacterPool::Instance->pooledCharacters)
    {
        if (!unit->ActiveSelf())
            continue;
        Vec3 d = unit->Position() - position;
        if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f)
            return unit;
    }
    return nullptr;
}

bool SpawnManager::TileTaken(int x, int y) const
{
    if (CharacterObject(x, y))
        return true;
    return std::any_of(g_travels.begin(), g_travels.end(),
                       [x, y](const Travel& t) { return t.x == x && t.y == y; });
}

Routine SpawnManager::PositionUpCharacterObject()
{
    movedObjects.clear();
    BoardLock::Hold hold = Lock.Take();
    BoardLock::Hold settling = g_settling.Take();
    co_await WaitForSecondsRealtime(kSettleStartWait);

    std::vector<BoardMove> moves = CalculateMoves();
    for (const BoardMove& move : moves)
        movedObjects.push_back(move.unit);
    co_await PerformMoves(std::move(moves));
    co_await SpawnAndMoveNewCharacters();
    co_await CheckPosition();

    std::vector<CharacterBase*> candidates;
    for (CharacterBase* unit : movedObjects)
        if (unit)
            candidates.push_back(unit);
    bool matched = false;
    if (MatchManager::Instance)
        for (CharacterBase* unit : candidates)
            if (MatchManager::Instance->IsMatched(unit))
            {
                matched = true;
                break;
            }

    if (matched)
    {
        co_await PositionUpCharacterObject();
    }
    else
    {
        count = 0;
        if (openBoxes)
            co_await openBoxes();
        if (isTutorial)
            TriggerOnMatchFound();
        SetBusy(false);
    }

    if (NoMovesLeft() && !BoxIsOpen())
    {
        co_await WaitForSecondsRealtime(kBattleStartWait);
        if (NoMovesLeft() && !BoxIsOpen() && onMovesSpent)
            co_await onMovesSpent();
    }
    hold.Release();

    if (onQuietBoard)
        onQuietBoard();
    co_await NextFrame();
}

std::vector<BoardMove> SpawnManager::CalculateMoves()
{
    BoardLock::Hold hold = Lock.Take();
    SetBusy(true);
    std::vector<BoardMove> moves;
    const int width = GridWidth(), height = GridHeight();
    for (int x = 0; x < width; ++x)
    {
        int empty = 0;
        for (int y = height - 1; y >= 0; --y)
        {
            CharacterBase* unit = CharacterObject(x, y);
            if (unit)
                movedObjects.push_back(unit);
            else if (!TileTaken(x, y)) // a tile another unit is travelling to is not free
                empty += 1;
            if (empty > 0)
                moves.push_back({unit, Vec3(float(x), float(y + empty), 0)});
        }
    }
    return moves;
}

Routine SpawnManager::PerformMoves(std::vector<BoardMove> moves)
{
    SetBusy(true);
    BoardLock::Hold hold = Lock.Take();
    std::vector<RoutineHandle> running;
    running.reserve(moves.size());
    for (const BoardMove& move : moves)
        running.push_back(StartRoutine(MoveCharacter(move.unit, move.target, kPackSeconds)));
    for (const RoutineHandle& handle : running)
        if (handle.IsRunning())
            co_await WaitForRoutine(handle);
}

Routine SpawnManager::MoveCharacter(CharacterBase* unit, Vec3 target, float duration)
{
    BoardLock::Hold hold = Lock.Take();
    if (!unit || !unit->ActiveSelf())
        co_return;
    TravelMark mark(int(std::lround(target.x)), int(std::lround(target.y)));
    const Vec3 start = unit->Position();
    float elapsed = 0;
    while (elapsed < duration)
    {
        unit->SetPosition(start + (target - start) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        elapsed += Time().deltaTime;
        co_await NextFrame();
    }
    unit->SetPosition(target);
    co_await NextFrame();
}

Routine SpawnManager::SpawnAndMoveNewCharacters()
{
    SetBusy(true);
    BoardLock::Hold hold = Lock.Take();
    co_await WaitForSecondsRealtime(kSpawnWait);
    std::vector<RoutineHandle> rising;
    const int width = GridWidth(), height = GridHeight();
    for (int x = 0; x < width; ++x)
    {
        int sum = 0;
        for (int y = height - 1; y >= 0; --y)
        {
            // A tile is filled once: two settle cycles side by side must not both send it a unit.
            if (TileTaken(x, y))
                continue;
            sum += 1;
            const Vec3 from(float(x), float(-sum - 2), 0);
            if (CharacterObject(from))
                continue;
            if (CharacterBase* unit = SpawnNewCharacter(from))
            {
                rising.push_back(
                    StartRoutine(MoveCharacter(unit, Vec3(float(x), float(y), 0), kRiseSeconds)));
                movedObjects.push_back(unit);
            }
        }
    }
    for (const RoutineHandle& handle : rising)
        if (handle.IsRunning())
            co_await WaitForRoutine(handle);
    co_await NextFrame();
}

Routine SpawnManager::CheckPosition()
{
    SetBusy(true);
    BoardLock::Hold hold = Lock.Take();
    const int width = GridWidth(), height = GridHeight();
    const size_t target = size_t(width) * size_t(height);
    std::vector<Vec3> lastPositions;
    double stillSince = Time().realtime;
    while (true)
    {
        std::vector<Vec3> positions;
        for (CharacterBase* unit : UnitsInUse())
            positions.push_back(unit->Position());
        if (positions.size() == target && OneUnitPerTile(positions, width, height))
            break;
        // Waiting for an exact count alone can hang the board for good (a skipped refill, an empty
        // draw, a bad restore, two cycles filling one tile): a board that stays short or overfull
        // with nothing moving is mended.
        if (!g_travels.empty() || positions != lastPositions)
        {
            lastPositions = std::move(positions);
            stillSince = Time().realtime;
        }
        else if (Time().realtime - stillSince >= kRepairAfter)
        {
            if (!RepairBoard())
            {
                Log::Warning("board left short: the pool has no unit to give");
                break;
            }
            stillSince = Time().realtime;
        }
        co_await NextFrame();
    }
}

bool SpawnManager::RepairBoard()
{
    const int width = GridWidth(), height = GridHeight();
    std::vector<std::vector<bool>> held(width, std::vector<bool>(height, false));
    bool changed = false;
    for (CharacterBase* unit : UnitsInUse())
    {
        const Vec3 p = unit->Position();
        const int x = int(std::lround(p.x)), y = int(std::lround(p.y));
        const bool onTile =
            IsWhole(p.x) && IsWhole(p.y) && p.z == 0 && x >= 0 && x < width && y >= 0 && y < height;
        if (onTile && !held[x][y])
        {
            held[x][y] = true;
            continue;
        }
        CharacterPool::ReturnToPool(unit);
        changed = true;
    }
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (!held[x][y] && !TileTaken(x, y) && SpawnNewCharacter(Vec3(float(x), float(y), 0)))
                changed = true;
    return changed;
}

CharacterBase* SpawnManager::SpawnNewCharacter(Vec3 position)
{
    return isTutorial ? SpawnTutorialCharacter(position) : SpawnMainGameCharacter(position);
}

CharacterBase* SpawnManager::SpawnMainGameCharacter(Vec3 position)
{
    CharacterPool* pool = CharacterPool::Instance;
    if (!pool)
        return nullptr;
    std::vector<CharacterBase*> idle = pool->NotUsePoolCharacterList();
    // The random draw can keep none of the idle units; picking from it would fail.
    if (idle.empty())
        for (CharacterBase* unit : pool->pooledCharacters)
            if (!unit->ActiveSelf())
                idle.push_back(unit);
    if (idle.empty())
        return nullptr;
    CharacterBase* unit = idle[size_t(Rng().Range(0, int(idle.size())))];
    unit->localScale = Vec3(1, 1, 1);
    unit->SetPosition(position);
    const EnforceState& enforce = EnforceManager::Instance();
    if (enforce.index.empty())
        unit->Initialize();
    else
        for (int entry : enforce.index)
            if (entry >= 0 && entry < int(enforce.characterList.size()) &&
                enforce.characterList[entry] == unit->unitGroup)
                unit->SetLevel(2);
    unit->SetActive(true);
    movedObjects.push_back(unit);
    return unit;
}

CharacterBase* SpawnManager::SpawnTutorialCharacter(Vec3 position)
{
    CharacterPool* pool = CharacterPool::Instance;
    if (!pool || UnitGroupOrder.empty())
        return nullptr;
    CharacterBase* unit = nullptr;
    for (size_t tries = 0; tries < UnitGroupOrder.size() && !unit; ++tries)
    {
        const UnitGroups family = UnitGroupOrder[size_t(_currentGroupIndex) % UnitGroupOrder.size()];
        _currentGroupIndex = int((size_t(_currentGroupIndex) + 1) % UnitGroupOrder.size());
        // The first hidden copy, not a draw: the lessons' boards must not depend on the seed.
        for (CharacterBase* idle : pool->pooledCharacters)
            if (idle->unitGroup == family && !idle->ActiveSelf())
            {
                unit = idle;
                break;
            }
    }
    if (!unit)
        return nullptr;
    unit->SetPosition(position);
    unit->Initialize();
    unit->SetActive(true);
    unit->localScale = Vec3(1, 1, 1);
    movedObjects.push_back(unit);
    return unit;
}

void SpawnManager::AddToQueue(Routine routine)
{
    _queue.push_back(std::move(routine));
    if (_queue.size() == 1)
        StartRoutine(ProcessQueue());
}

Routine SpawnManager::ProcessQueue()
{
    while (!_queue.empty())
    {
        Routine next = std::move(_queue.front());
        _queue.pop_front();
        co_await next;
    }
}

Routine SpawnManager::SettleThen(std::shared_ptr<bool> ended)
{
    co_await PositionUpCharacterObject();
    *ended = true;
}

Routine SpawnManager::BossStageClearRule()
{
    Log::Info("Call Boss Clear");
    if (bossClearRule)
        co_return;
    bossClearRule = true;
    Log::Info("Boss Clear Activate");
    BoardLock::Hold hold = Lock.Take();
    GridManager* grid = GridManager::Instance;
    CharacterPool* pool = CharacterPool::Instance;
    // Once per scene; a later call ends at the guard above.
    if (!grid || !pool || grid->addRowActivate)
        co_return;
    grid->addRowActivate = true;
    SetBusy(true);
    // A settle cycle already under way (the wave reward's, after its choice) finishes on the whole
    // board first: thinned beneath it, the board would be packed and refilled twice over.
    co_await WaitWhile([] { return g_settling.Held(); });

    for (CharacterBase* unit : pool->pooledCharacters)
        if (unit->cover)
            unit->cover->SetActive(false);
    std::vector<CharacterBase*> survivors = UnitsInUse();
    std::stable_sort(survivors.begin(), survivors.end(),
                     [](const CharacterBase* a, const CharacterBase* b)
                     { return a->unitPuzzleLevel > b->unitPuzzleLevel; });
    // More survivors than tiles would be sent to rows below the board.
    const int width = GridWidth(), height = GridHeight();
    const size_t kept =
        size_t(std::clamp(EnforceManager::Instance().highLevelCharacterCount, 0, width * height));
    std::vector<CharacterBase*> returned;
    if (survivors.size() > kept)
    {
        returned.assign(survivors.begin() + std::ptrdiff_t(kept), survivors.end());
        survivors.resize(kept);
    }
    for (CharacterBase* unit : returned)
        CharacterPool::ReturnToPool(unit);
    std::vector<BoardMove> moves;
    for (size_t k = 0; k < survivors.size(); ++k)
        moves.push_back({survivors[k], Vec3(float(int(k) % width), float(height - 1 - int(k) / width), 0)});

    // The thinned board is saved once the survivors stand on their tiles and the others have
    // shrunk away, and refilled after that: never a unit on no tile, never one too many.
    co_await PerformMoves(std::move(moves));
    // Plain pointer captures: g++ frees a lambda's copied members twice inside co_await.
    const std::vector<CharacterBase*>* shrinking = &returned;
    co_await WaitWhile(
        [shrinking]
        {
            return std::any_of(shrinking->begin(), shrinking->end(),
                               [](const CharacterBase* u) { return u->ActiveSelf(); });
        });
    if (onBoardThinned)
        onBoardThinned();
    auto refilled = std::make_shared<bool>(false);
    AddToQueue(SettleThen(refilled));
    const bool* ended = refilled.get();
    co_await WaitUntil([ended] { return *ended; });
    bossClearRule = false;
}

void SpawnManager::TriggerOnMatchFound()
{
    for (const std::function<void()>& handler : OnMatchFound)
        if (handler)
            handler();
}

std::string SpawnManager::UnitStateText()
{
    std::string s;
    for (CharacterBase* unit : UnitsInUse())
    {
        const Vec3 p = unit->Position();
        s += UnitGroupName(unit->unitGroup);
        s += "|" + std::to_string(unit->unitPuzzleLevel) + "|";
        s += std::to_string(int(std::floor(p.x))) + "," + std::to_string(int(std::floor(p.y))) + "," +
             std::to_string(int(std::floor(p.z))) + ";";
    }
    return s;
}

Routine SpawnManager::LoadGameState()
{
    CharacterPool* pool = CharacterPool::Instance;
    if (pool)
    {
        pool->theFirst = false;
        for (CharacterBase* unit : pool->UsePoolCharacterList())
            CharacterPool::ReturnToPool(unit);
        const std::string text = Prefs().GetString(SaveKeys::UnitState, "");
        std::vector<CharacterBase*> idle = pool->NotUsePoolCharacterList();
        const int width = GridWidth(), height = GridHeight();
        std::set<std::pair<int, int>> filled;
        for (std::string_view record : Split(text, ';'))
        {
            if (record.empty())
                continue;
            std::optional<SavedUnit> saved = ParseUnitRecord(record, width, height);
            // Two records on one tile would leave two units there for good.
            if (!saved || filled.count({saved->x, saved->y}))
                continue;
            auto free = std::find_if(idle.begin(), idle.end(),
                                     [&](CharacterBase* u)
                                     { return u->unitGroup == saved->family && !u->ActiveSelf(); });
            if (free == idle.end())
                continue;
            CharacterBase* unit = *free;
            // A level above the family's highest could never merge again and breaks its looks.
            if (saved->level > unit->MaxPuzzleLevel())
                continue;
            unit->Initialize();
            unit->SetLevel(saved->level);
            // A copy that shrank back into the pool earlier keeps its small scale.
            unit->localScale = Vec3(1, 1, 1);
            unit->SetPosition(Vec3(float(saved->x), float(saved->y), 0));
            unit->SetActive(true);
            filled.insert({saved->x, saved->y});
        }
    }
    co_await NextFrame();
}

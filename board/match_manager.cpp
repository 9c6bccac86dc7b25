/*
 * Finds the line or cross of equal units through a moved unit and merges it: a few units stay and
 * gain levels, the rest go back to the pool. IsMatched measures the lines and picks a case method.
 * That method raises the survivors, returns the others, reports treasures through onTreasureMerged
 * and plays effects from a fixed set. It then tests its survivors with IsMatched again, which is
 * how chains arise; merges of five do this through a delayed routine.
 */
#include "board/match_manager.h"

#include "board/count_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "core/enforce_manager.h"
#include "core/sound_manager.h"
#include "platform/render.h"
#include "platform/rng.h"
#include "platform/tween.h"
#include "units/character_pool.h"
#include "units/unit_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{
constexpr int kSparkleCount = 8;
constexpr int kGlowSortingOrder = 5;    // over the tile, under the unit
constexpr int kEffectSortingOrder = 15; // over the unit, under its cover
constexpr float kRingSmall = 0.3f;
constexpr float kMatch3RetestSeconds = 1.0f;

using Line = std::vector<CharacterBase*>;

// Rounds to the nearest whole tile, so a coordinate of 2.9999 left by float arithmetic counts as
// 3, where a plain cast would give 2.
int Whole(float v)
{
    return int(std::lround(v));
}

// The limit is on the squared distance, so positions match only when less than 0.00001 apart; a
// unit halfway between two tiles is on neither.
bool SameTile(Vec3 a, Vec3 b)
{
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

bool IsTreasure(const CharacterBase* unit)
{
    return unit->Type == CharacterBase::Types::Treasure;
}

void Sound(int n)
{
    if (SoundManager::Instance)
        SoundManager::Instance->MatchSound(n);
}

// Callers raise the treasure's level first, so listeners hear of a piece whose merge is already
// done.
void Queue(CharacterBase* treasure)
{
    MatchManager::Instance->onTreasureMerged.Invoke(treasure);
}

// Up to n levels with one grow-and-back animation; never past the grade's highest level, which a
// merge adding several levels could otherwise overshoot.
void GainLevels(CharacterBase* unit, int n)
{
    for (int i = 0; i < n && unit->unitPuzzleLevel < unit->MaxPuzzleLevel(); ++i)
    {
        if (i == 0)
            unit->LevelUpScale(unit);
        else
            unit->LevelUp();
    }
}

// One unit per tile, in first appearance.
Line OnePerTile(const Line& raw)
{
    // The raw list holds the swapped unit twice, once from each scan pass. Left in, the second
    // copy would shift the indexes that the cross cases use to choose survivors.
    Line units;
    for (CharacterBase* unit : raw)
        if (std::none_of(units.begin(), units.end(),
                         [unit](CharacterBase* u) { return SameTile(u->Position(), unit->Position()); }))
            units.push_back(unit);
    return units;
}

// The first unit of each column ('x') or row ('y'), ordered along the line.
Line SortedLine(const Line& raw, char direction)
{
    // emplace keeps the first unit for each key, and the swapped unit opens the raw list, so it
    // wins its own column or row. With four across at columns 0 to 3 and one unit above the
    // swapped one at column 2, the upper unit is dropped here and stays on the board.
    std::map<int, CharacterBase*> firsts;
    for (CharacterBase* unit : raw)
        firsts.emplace(Whole(direction == 'x' ? unit->Position().x : unit->Position().y), unit);
    Line line;
    for (const auto& entry : firsts)
        line.push_back(entry.second);
    return line;
}

// The units of a crossing match. Row runs left to right and column bottom to top, and the swapped
// unit is in both.
struct Cross
{
    Line units, row, column;
};

Cross MakeCross(const Line& raw, Vec3 swapPosition)
{
    Cross c;
    c.units = OnePerTile(raw);
    for (CharacterBase* unit : c.units)
    {
        if (Whole(unit->Position().y) == Whole(swapPosition.y))
            c.row.push_back(unit);
        if (Whole(unit->Position().x) == Whole(swapPosition.x))
            c.column.push_back(unit);
    }
    std::sort(c.row.begin(), c.row.end(),
              [](CharacterBase* a, CharacterBase* b) { return a->Position().x < b->Position().x; });
    std::sort(c.column.begin(), c.column.end(),
              [](CharacterBase* a, CharacterBase* b) { return a->Position().y < b->Position().y; });
    return c;
}

bool Contains(const Line& line, const CharacterBase* unit)
{
    return std::find(line.begin(), line.end(), unit) != line.end();
}

// A timer owned by the object, so that freeing the object drops it untouched.
Tween After(GameObject& owner, float seconds, std::function<void()> done)
{
    return DoFloat(
               0, 1, seconds, [](float) {}, &owner)
        .SetRealTime()
        .OnComplete(std::move(done));
}

// Builds one reusable effect with all its parts hidden. An inactive effect counts as free to
// TakeEffect, so it must start that way.
MergeEffect* MakeMergeEffect(GameObject* parent)
{
    auto* effect = Instantiate<MergeEffect>();
    effect->SetParent(parent);
    auto part = [effect](const char* name, PictureRef picture, int sortingOrder)
    {
        auto* child = Instantiate<GameObject>(name);
        child->SetParent(effect);
        Sprite& s = child->AddSprite();
        s.picture = std::move(picture);
        s.sortingOrder = sortingOrder;
        child->SetActive(false);
        return child;
    };
    effect->tileEffect = part("TileEffect", TileGlowPicture(), kGlowSortingOrder);
    effect->mergeCircleEffect = part("MergeCircle", MergeRingPicture(), kEffectSortingOrder);
    for (int i = 0; i < kSparkleCount; ++i)
        effect->sparkles.push_back(part("Sparkle", SparklePicture(), kEffectSortingOrder + 1));
    effect->SetActive(false);
    return effect;
}
} // namespace

MergeEffect::MergeEffect() : GameObject("MergeEffect") {}

// Shows the sparkles one after another: each appears when the one before it goes. With draws of
// 0.2 and 0.3 s, the first shows from 0 to 0.2 s and the second from 0.2 to 0.5 s.
void MergeEffect::PlaySparkles(float shortest, float longest)
{
    float delay = 0;
    for (GameObject* sparkle : sparkles)
    {
        const float d = Rng().Range(shortest, longest);
        After(*sparkle, delay, [sparkle] { sparkle->SetActive(true); });
        After(*sparkle, delay + d, [sparkle] { sparkle->SetActive(false); });
        delay += d;
    }
}

// Hides the parts as well as the effect, so that the next use shows only what it turns on: a
// ReturnAction after a MergeAction must not bring the ring back. Deactivating the effect frees it
// for TakeEffect.
void MergeEffect::Close()
{
    mergeCircleEffect->SetActive(false);
    tileEffect->SetActive(false);
    for (GameObject* sparkle : sparkles)
        sparkle->SetActive(false);
    SetActive(false);
}

// The ring and the glow each run for 1.0 s (0.55 + 0.45 and 0.6 + 0.4), but Close comes at 0.9 s
// and cuts off their ends. Scale and alpha are therefore set afresh at the start and not taken as
// the last use left them.
void MergeEffect::MergeAction()
{
    mergeCircleEffect->localScale = Vec3(kRingSmall, kRingSmall, kRingSmall);
    mergeCircleEffect->SetActive(true);
    NewSequence()
        .Append(DoScale(*mergeCircleEffect, 1.0f, 0.55f))
        .Append(DoScale(*mergeCircleEffect, kRingSmall, 0.45f))
        .SetRealTime();
    tileEffect->sprite()->color.a = 0;
    tileEffect->SetActive(true);
    NewSequence().Append(DoFade(*tileEffect, 1, 0.6f)).Append(DoFade(*tileEffect, 0, 0.4f)).SetRealTime();
    PlaySparkles(0.2f, 0.3f);
    After(*this, 0.9f, [this] { Close(); });
}

// The shorter effect for a unit that leaves: the glow takes 0.25 s, Close follows at 0.3 s, and
// the ring is not used.
void MergeEffect::ReturnAction()
{
    tileEffect->sprite()->color.a = 0;
    tileEffect->SetActive(true);
    NewSequence().Append(DoFade(*tileEffect, 1, 0.12f)).Append(DoFade(*tileEffect, 0, 0.13f)).SetRealTime();
    PlaySparkles(0.1f, 0.2f);
    After(*this, 0.3f, [this] { Close(); });
}

MatchManager::MatchManager() : GameObject("MatchManager")
{
    for (int i = 0; i < kEffectCount; ++i)
        mergeEffectList.push_back(MakeMergeEffect(this));
}

MatchManager::~MatchManager() {}

// Tests the unit where it stands and carries out the merge at once; true means one was handled.
// The busy flag is set before any early return, so a call that finds nothing sets it too. The case
// methods call back into this one, and a chain stops at the latest when the tested unit reaches
// its highest level.
bool MatchManager::IsMatched(CharacterBase* swapCharacter)
{
    if (SwipeManager::Instance)
        SwipeManager::Instance->isBusy = true;
    SpawnManager* spawn = SpawnManager::Instance;
    if (!swapCharacter || !spawn)
        return false;
    const UnitGroups group = swapCharacter->unitGroup;
    const int level = swapCharacter->unitPuzzleLevel;
    const Vec3 position = swapCharacter->Position();
    if (level >= swapCharacter->MaxPuzzleLevel())
        return false;

    Line raw;
    int h = 0, v = 0;
    const Vec3 passes[2][2] = {{Vec3(-1, 0), Vec3(1, 0)}, {Vec3(0, 1), Vec3(0, -1)}};
    for (int pass = 0; pass < 2; ++pass)
    {
        // Each pass starts from the swapped unit itself, so a line's length includes it, a lone
        // unit measures 1, and raw.front() is the swapped unit.
        Line line{swapCharacter};
        // An inactive unit scans nothing: both lines stay at 1, the code below is 11, and no merge
        // follows. This covers a unit that has left the board before its repeat test.
        if (swapCharacter->ActiveSelf())
            for (Vec3 direction : passes[pass])
                for (int step = 1; step <= 4; ++step)
                {
                    CharacterBase* unit = spawn->CharacterObject(position + direction * float(step));
                    if (!unit || unit->unitGroup != group || unit->unitPuzzleLevel != level)
                        break;
                    line.push_back(unit);
                }
        raw.insert(raw.end(), line.begin(), line.end());
        (pass == 0 ? h : v) = int(line.size());
    }

    // The tens digit is the length across and the units digit the length down: 32 is three across
    // and two down. A line of 2 does not merge, so 32 is handled as a plain three.
    switch (h * 10 + v)
    {
    case 31:
    case 13:
    case 32:
    case 23:
        Match3Case(raw, h, v, position);
        break;
    case 41:
    case 42:
        Matches4Case(raw, 'x');
        break;
    case 14:
    case 24:
        Matches4Case(raw, 'y');
        break;
    case 51:
    case 52:
        Matches5Case(raw, 'x', position);
        break;
    case 15:
    case 25:
        Matches5Case(raw, 'y', position);
        break;
    case 33:
        Matches3X3Case(raw, position);
        break;
    case 43:
    case 34:
        Matches3X4Case(raw, position);
        break;
    case 53:
    case 35:
        Matches3X5Case(raw, position);
        break;
    default:
        return false;
    }

    if (!battle.IsBattle())
    {
        // Chained merges have already been counted by the calls inside the case methods. From a
        // count of 0, a merge with one chained merge makes the inner call count 1 and the outer
        // call 2, which gives one move back.
        spawn->count += 1;
        if (spawn->count >= 2 && CountManager::Instance)
            CountManager::Instance->IncrementComboCount();
    }
    return true;
}

// Merges three in a line into the swapped unit. For three across and two down, grouping by row
// gives one group of three and one of a single unit; only the largest group merges, so the odd
// unit stays. The swapped unit comes first in its group, so it gains its level and is tested again
// before the other two are returned.
void MatchManager::Match3Case(std::vector<CharacterBase*> raw, int h, int v, Vec3 swapPosition)
{
    Sound(3);
    // Groups in first appearance: by row when the line runs across, by column when it runs down.
    std::vector<std::pair<int, Line>> groups;
    for (CharacterBase* unit : raw)
    {
        const int key = Whole(h > v ? unit->Position().y : unit->Position().x);
        auto it = std::find_if(groups.begin(), groups.end(), [key](const auto& g) { return g.first == key; });
        if (it == groups.end())
            it = groups.insert(groups.end(), {key, {}});
        Line& members = it->second;
        if (!Contains(members, unit))
            members.push_back(unit);
    }
    const Line* largest = nullptr;
    for (const auto& g : groups)
        if (!largest || g.second.size() > largest->size())
            largest = &g.second;
    if (!largest)
        return;
    for (CharacterBase* unit : Line(*largest))
    {
        if (SameTile(unit->Position(), swapPosition))
        {
            GainLevels(unit, 1);
            if (IsTreasure(unit))
                Queue(unit);
            IsMatched(unit);
            ShowMergeEffect(unit);
        }
        else
        {
            ReturnObject(unit);
            ShowReturnEffect(unit);
        }
    }
}

// Four ordinary units leave two: the inner pair gain a level each and the ends go, wherever the
// swap landed. With columns 1 to 4, the units at 2 and 3 stay. Four treasures leave one, the
// swapped piece, which gains two levels.
void MatchManager::Matches4Case(std::vector<CharacterBase*> raw, char direction)
{
    Sound(4);
    const Line line = SortedLine(raw, direction);
    if (raw.empty() || line.size() < 4)
        return;
    const Vec3 swapPosition = raw.front()->Position();
    if (IsTreasure(raw.front()))
    {
        for (CharacterBase* unit : line)
        {
            if (!SameTile(unit->Position(), swapPosition))
            {
                ReturnObject(unit);
                ShowReturnEffect(unit);
                continue;
            }
            GainLevels(unit, 2);
            Queue(unit);
            IsMatched(unit);
            ShowMergeEffect(unit);
        }
        return;
    }
    for (CharacterBase* middle : {line[1], line[2]})
    {
        GainLevels(middle, 1);
        ShowMergeEffect(middle);
    }
    for (CharacterBase* end : {line[0], line[3]})
    {
        ReturnObject(end);
        ShowReturnEffect(end);
    }
    // The repeat tests wait until both ends are gone, so that they see the board as the merge
    // leaves it.
    IsMatched(line[1]);
    IsMatched(line[2]);
}

void MatchManager::Matches5Case(std::vector<CharacterBase*> raw, char direction, Vec3 swapPosition)
{
    Sound(5);
    MergeFive(SortedLine(raw, direction), swapPosition);
}

// Five ordinary units leave three: the centre gains one level, or two with match5Upgrade, its
// neighbours gain one each and the ends go. Five treasures leave one piece with up to three more
// levels. The gold count goes up in both cases while addGold is on.
void MatchManager::MergeFive(const std::vector<CharacterBase*>& line, Vec3 swapPosition)
{
    if (line.size() < 5)
        return;
    EnforceState& enforce = EnforceManager::Instance();
    if (enforce.addGold)
        enforce.addGoldCount += 1;
    CharacterBase* kept = line[2];
    if (!IsTreasure(kept))
    {
        GainLevels(kept, enforce.match5Upgrade ? 2 : 1);
        ShowMergeEffect(kept);
        for (CharacterBase* side : {line[1], line[3]})
        {
            GainLevels(side, 1);
            ShowMergeEffect(side);
        }
        for (CharacterBase* end : {line[0], line[4]})
        {
            ReturnObject(end);
            ShowReturnEffect(end);
        }
    }
    else
    {
        // The swapped piece stays, as with four pieces: giving the centre its levels and then
        // taking it away would queue a box for a piece that is gone.
        for (CharacterBase* unit : line)
            if (SameTile(unit->Position(), swapPosition))
                kept = unit;
        for (CharacterBase* unit : line)
            if (unit != kept)
            {
                ReturnObject(unit);
                ShowReturnEffect(unit);
            }
        GainLevels(kept, 3);
        Queue(kept);
        ShowMergeEffect(kept);
    }
    // Only the kept unit is tested again, after a delay, and not its two neighbours.
    StartRoutine(Match3(kept));
}

void MatchManager::Matches3X3Case(std::vector<CharacterBase*> raw, Vec3 swapPosition)
{
    Sound(3);
    const Cross cross = MakeCross(raw, swapPosition);
    auto at = std::find_if(cross.row.begin(), cross.row.end(),
                           [&](CharacterBase* u) { return Contains(cross.column, u); });
    if (at == cross.row.end() || cross.column.size() < 2)
        return;
    CharacterBase* intersection = *at;
    const size_t index =
        size_t(std::find(cross.column.begin(), cross.column.end(), intersection) - cross.column.begin());
    // The second survivor is the unit above the crossing, or the one below when the crossing is
    // the top of the column. With rows 2, 3 and 4 and the crossing at 4, index 2 has no successor,
    // so row 3 is taken. The size check above guarantees that one of the two exists.
    CharacterBase* next = index + 1 < cross.column.size() ? cross.column[index + 1] : cross.column[index - 1];
    for (CharacterBase* unit : {intersection, next})
    {
        GainLevels(unit, 1);
        if (IsTreasure(unit))
            Queue(unit);
        ShowMergeEffect(unit);
    }
    for (CharacterBase* unit : cross.units)
        if (unit != intersection && unit != next)
        {
            ReturnObject(unit);
            ShowReturnEffect(unit);
        }
    IsMatched(intersection);
    IsMatched(next);
}

// Keeps the two inner units of the line of four and returns the other four of the six, the swapped
// unit too if it is not one of the pair. Treasures follow the same rule here, so two pieces stay
// and both are queued, unlike in a plain line of four.
void MatchManager::Matches3X4Case(std::vector<CharacterBase*> raw, Vec3 swapPosition)
{
    Sound(4);
    const Cross cross = MakeCross(raw, swapPosition);
    const Line& longer = cross.row.size() > cross.column.size() ? cross.row : cross.column;
    if (longer.size() <= 2)
        return;
    CharacterBase* second = longer[1];
    CharacterBase* third = longer[2];
    for (CharacterBase* unit : {second, third})
    {
        GainLevels(unit, 1);
        ShowMergeEffect(unit);
    }
    if (IsTreasure(second))
    {
        Queue(second);
        Queue(third);
    }
    for (CharacterBase* unit : cross.units)
        if (unit != second && unit != third)
        {
            ReturnObject(unit);
            ShowReturnEffect(unit);
        }
    IsMatched(second);
    IsMatched(third);
}

void MatchManager::Matches3X5Case(std::vector<CharacterBase*> raw, Vec3 swapPosition)
{
    Sound(5);
    const Cross cross = MakeCross(raw, swapPosition);
    const bool rowIsFive = cross.row.size() == 5;
    const Line& five = rowIsFive ? cross.row : cross.column;
    const Line& shorter = rowIsFive ? cross.column : cross.row;
    // The five merge first by their own rule, and the shorter line then keeps its middle unit with
    // one more level.
    MergeFive(five, swapPosition);
    if (shorter.size() < 2)
        return;
    CharacterBase* middle = shorter[1];
    GainLevels(middle, 1);
    if (IsTreasure(middle))
        Queue(middle);
    ShowMergeEffect(middle);
    for (CharacterBase* unit : shorter)
        if (unit != middle && !SameTile(unit->Position(), swapPosition))
        {
            ReturnObject(unit);
            ShowReturnEffect(unit);
        }
    IsMatched(middle);
}

// Holds a plain pointer across the wait, so the unit object must still exist a second later. The
// spawn manager's routine starts whether or not the repeat test finds a merge.
Routine MatchManager::Match3(CharacterBase* center)
{
    co_await WaitForSecondsRealtime(kMatch3RetestSeconds);
    IsMatched(center);
    if (SpawnManager::Instance)
        SpawnManager::Instance->StartRoutine(SpawnManager::Instance->PositionUpCharacterObject());
}

// Hands out the first inactive effect and marks it taken by activating it; its own Close releases
// it. The set does not grow, so when all are playing the result is null and the merge goes on
// without a picture.
MergeEffect* MatchManager::TakeEffect(GameObject* target)
{
    if (!target)
        return nullptr;
    for (MergeEffect* effect : mergeEffectList)
        if (!effect->ActiveSelf())
        {
            effect->SetPosition(target->Position());
            effect->SetActive(true);
            return effect;
        }
    return nullptr;
}

void MatchManager::ShowMergeEffect(GameObject* target)
{
    if (MergeEffect* effect = TakeEffect(target))
        effect->MergeAction();
}

void MatchManager::ShowReturnEffect(GameObject* target)
{
    if (MergeEffect* effect = TakeEffect(target))
        effect->ReturnAction();
}

// Callers still use the unit after this, as ShowReturnEffect reads its position, so the pool must
// leave the object alive and in place for the glow to appear on the right tile.
void MatchManager::ReturnObject(CharacterBase* unit)
{
    CharacterPool::ReturnToPool(unit);
}

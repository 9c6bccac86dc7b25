#include "board/swipe_manager.h"

#include "board/count_manager.h"
#include "board/match_manager.h"
#include "board/spawn_manager.h"
#include "core/enforce_manager.h"
#include "core/sound_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "units/character_pool.h"
#include "units/unit_art.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kPickedScale = 1.2f;
constexpr float kPickDuration = 0.2f;
constexpr float kSwapDuration = 0.1f;
constexpr float kSlideDuration = 0.3f;
constexpr float kFadeDuration = 0.3f;
constexpr float kHoldDelay = 1.0f;    // real time before the gauge shows
constexpr float kHoldFillTime = 2.0f; // game time for the gauge to fill
constexpr float kHighlightSeconds = 2.0f;
constexpr float kAxisTravel = 0.5f; // world units along x or y a swipe needs besides its length
constexpr int kLastHoldlessTutorialStep = 6;
constexpr int kGaugeSortingOrder = 50; // above the units and their covers

std::vector<CharacterBase*> UnitsInUse()
{
    return CharacterPool::Instance ? CharacterPool::Instance->UsePoolCharacterList()
                                   : std::vector<CharacterBase*>{};
}

void SpendMove()
{
    if (CountManager::Instance)
        CountManager::Instance->DecreaseMoveCount();
}

void Settle()
{
    SpawnManager::Instance->AddToQueue(SpawnManager::Instance->PositionUpCharacterObject());
}

bool Shown(const GameObject* panel)
{
    return panel && panel->ActiveInHierarchy();
}

bool InSector(float angle, float from, float to)
{
    return angle >= from && angle < to;
}

// The fill grows from the gauge's left end whatever pivot its picture has.
void SetGaugeFill(GameObject& fill, float amount)
{
    fill.localScale.x = amount;
    if (const Picture* picture = fill.sprite()->picture.get())
    {
        float width = picture->Size().x;
        fill.localPosition.x = -width / 2 + picture->Pivot().x * width * amount;
    }
}

GameObject* MakeGauge(Vec3 at, GameObject*& fill)
{
    auto* gauge = Instantiate<GameObject>("PressGauge");
    gauge->SetPosition(at);
    Sprite& frame = gauge->AddSprite();
    frame.picture = GaugeFramePicture();
    frame.sortingOrder = kGaugeSortingOrder;
    fill = Instantiate<GameObject>("Fill");
    fill->SetParent(gauge);
    Sprite& bar = fill->AddSprite();
    bar.picture = GaugeFillPicture();
    bar.sortingOrder = kGaugeSortingOrder + 1;
    SetGaugeFill(*fill, 0);
    return gauge;
}
} // namespace

SwipeManager::SwipeManager() : GameObject("SwipeManager") {}

SwipeManager::~SwipeManager() {}

void SwipeManager::Update()
{
    Input& input = GameInput();
    // A release always ends the touch, even while input is refused: a finger lifted with no moves
    // left or under a panel would otherwise keep its unit picked into the next puzzle phase.
    if (input.GetPointerUp())
    {
        HandleTouchUp();
        return;
    }
    // The panels are looked for only while the finger is down: the search walks every object.
    const bool down = input.GetPointerDown();
    if ((!down && !(input.GetPointer() && _startObject)) || PanelShown() || !CanMove())
        return;
    Vec2 point = GetTouchPoint();
    if (!down)
        HandleDrag(point);
    // A touch on the interface (a button, the damage panel) is its own, not the unit's beneath.
    else if (!_startObject && !input.IsPointerOverUI())
        HandleTouchDown(point);
}

bool SwipeManager::PanelShown() const
{
    return Shown(levelUpPanel) || Shown(commonPanel) || Shown(pausePanel) || GameUi().ModalShown();
}

bool SwipeManager::BoxIsOpen() const
{
    return isBoxOpen && isBoxOpen();
}

bool SwipeManager::CanMove() const
{
    return CountManager::Instance && CountManager::Instance->CanMove();
}

Vec2 SwipeManager::GetTouchPoint() const
{
    return GameInput().PointerWorld(MainCamera());
}

void SwipeManager::HandleTouchDown(Vec2 point)
{
    if (isBusy || BoxIsOpen())
        return;
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(SoundManager::touchUnitSound);
    if (Physics2D().OverlapPoint(point, Physics::GetMask({"Cover"})))
        return;
    Collider* hit = Physics2D().OverlapPoint(point, Physics::GetMask({"Character"}));
    auto* unit = hit ? dynamic_cast<CharacterBase*>(&hit->Owner()) : nullptr;
    if (!unit)
        return;
    _startObject = unit;
    ScaleObject(unit, kPickedScale, kPickDuration);
    unit->IsClicked = true;
    _firstTouchPosition = point;
    if (SpawnManager::Instance->isTutorial && tutorialStep <= kLastHoldlessTutorialStep)
        return;
    // A quick release and touch again must not let the earlier watch finish this hold early.
    StopRoutine(_longPressRoutine);
    _longPressRoutine = StartRoutine(CheckForLongPress());
}

void SwipeManager::HandleDrag(Vec2 point)
{
    if (isBusy || BoxIsOpen())
        return;
    SpawnManager::Instance->count = 0;
    Vec2 swipe = point - _firstTouchPosition;
    bool isSwipe = swipe.Length() > minSwipeLength &&
                   (std::abs(swipe.x) > kAxisTravel || std::abs(swipe.y) > kAxisTravel);
    if (!isSwipe)
        return;
    _firstTouchPosition = point;
    Swipe(swipe);
    _isSwipe = true;
    HandleTouchUp(); // one touch makes at most one swipe
}

void SwipeManager::HandleTouchUp()
{
    ScaleObject(_startObject, 1, kPickDuration);
    if (!_isSwipe && _startObject && !battle.IsBattle())
        StartFindUnit(_startObject);
    for (CharacterBase* unit : UnitsInUse())
        if (unit->IsClicked)
        {
            ScaleObject(unit, 1, kPickDuration);
            unit->IsClicked = false;
        }
    _startObject = nullptr;
    _isSwipe = false;
}

SwipeManager::Tile SwipeManager::TargetTile(Tile from, float angle, bool diagonal)
{
    int x = from.x, y = from.y;
    if (!diagonal)
    {
        if (InSector(angle, 45, 135))
            return {x, y + 1};
        if (InSector(angle, 135, 225))
            return {x - 1, y};
        if (InSector(angle, 225, 315))
            return {x, y - 1};
        return {x + 1, y};
    }
    if (InSector(angle, 22.5f, 67.5f))
        return {x + 1, y + 1};
    if (InSector(angle, 67.5f, 112.5f))
        return {x, y + 1};
    if (InSector(angle, 112.5f, 157.5f))
        return {x - 1, y + 1};
    if (InSector(angle, 157.5f, 202.5f))
        return {x - 1, y};
    if (InSector(angle, 202.5f, 247.5f))
        return {x - 1, y - 1};
    if (InSector(angle, 247.5f, 292.5f))
        return {x, y - 1};
    if (InSector(angle, 292.5f, 337.5f))
        return {x + 1, y - 1};
    return {x + 1, y};
}

bool SwipeManager::TutorialAccepts(int step, Tile from, float angle)
{
    switch (step)
    {
    case 1:
        return from == Tile{4, 4} && InSector(angle, 135, 225);
    case 2:
        return from == Tile{3, 5} && InSector(angle, 225, 315);
    case 3:
        return from == Tile{1, 3} && InSector(angle, 135, 225);
    case 4:
        return from == Tile{4, 5} && InSector(angle, 135, 225);
    case 5:
        return false;
    case 6:
        return from != Tile{5, 4} || angle <= 45; // the last step's unit may only leave to the right
    default:
        return true;
    }
}

void SwipeManager::Swipe(Vec2 swipe)
{
    if (isBusy || BoxIsOpen() || !_startObject)
        return;
    float angle = std::atan2(swipe.y, swipe.x) * 180.0f / std::numbers::pi_v<float>;
    if (angle < 0)
        angle += 360;
    Vec3 position = _startObject->Position();
    Tile from{static_cast<int>(position.x), static_cast<int>(position.y)};
    SpawnManager& spawn = *SpawnManager::Instance;
    if (spawn.isTutorial && !TutorialAccepts(tutorialStep, from, angle))
        return;
    Tile to = TargetTile(from, angle, EnforceManager::Instance().diagonalMovement);
    CharacterBase* start = spawn.CharacterObject(from.x, from.y);
    CharacterBase* end = spawn.CharacterObject(to.x, to.y);
    if (start && end)
    {
        StartRoutine(SwitchAndMatches(start, end));
    }
    else if (start)
    {
        StartRoutine(NullSwap(start, to.x, to.y));
        _startObject = nullptr;
    }
}

void SwipeManager::ScaleObject(GameObject* obj, float scale, float duration)
{
    if (obj)
        DoScale(*obj, scale, duration);
}

Routine SwipeManager::SwitchAndMatches(CharacterBase* start, CharacterBase* end)
{
    if (!start || !end || isBusy || BoxIsOpen())
        co_return;
    isBusy = true;
    SpawnManager::Instance->count = 0;
    Vec3 startPosition = start->Position();
    Vec3 endPosition = end->Position();
    DoMove(*start, endPosition, kSwapDuration);
    co_await DoMove(*end, startPosition, kSwapDuration).WaitForCompletion();
    co_await MatchesCheck(start);
    co_await MatchesCheck(end);
    // A swap that forms no line stays as it is and still costs the move.
    SpendMove();
    Settle();
}

Routine SwipeManager::MatchesCheck(CharacterBase* unit)
{
    if (unit)
        MatchManager::Instance->IsMatched(unit);
    co_return;
}

Routine SwipeManager::NullSwap(CharacterBase* start, int endX, int endY)
{
    // Below the bottom row there is nowhere to go: nothing happens and no move is spent.
    if (!start || isBusy || BoxIsOpen() || endY < 0)
        co_return;
    isBusy = true;
    SpawnManager::Instance->count = 0;
    co_await DoMove(*start, Vec3(static_cast<float>(endX), static_cast<float>(endY), 0), kSlideDuration)
        .WaitForCompletion();
    SpendMove();
    if (start->sprite())
    {
        // The pool restores full opacity when the unit is back, so it does not flash up again
        // while it shrinks away off the board.
        co_await DoFade(*start, 0, kFadeDuration).WaitForCompletion();
    }
    CharacterPool::ReturnToPool(start);
    Settle();
}

Routine SwipeManager::CheckForLongPress()
{
    CharacterBase* unit = _startObject;
    if (!unit)
        co_return;
    co_await WaitForSecondsRealtime(kHoldDelay);
    auto held = [this, unit] { return _startObject == unit && unit->IsClicked; };
    if (!held())
        co_return;
    SpawnManager::Instance->count = 0;
    GameObject* fill = nullptr;
    GameObject* gauge = MakeGauge(unit->Position() + Vec3(0, 0.5f, 0), fill);
    float timer = 0;
    while (held())
    {
        timer += Time().deltaTime;
        SetGaugeFill(*fill, timer / kHoldFillTime);
        if (timer >= kHoldFillTime)
        {
            // The board is busy from the removal on, like after any other action, so that no
            // swipe starts on the emptied tile before the board has settled.
            isBusy = true;
            // The touch ends with the unit: the release must not grow it back or highlight its
            // partners, and a drag must not act on whatever fills its tile.
            unit->IsClicked = false;
            _startObject = nullptr;
            CharacterPool::ReturnToPool(unit);
            SpendMove();
            Settle();
            break;
        }
        co_await NextFrame();
    }
    Destroy(gauge);
}

void SwipeManager::StartFindUnit(CharacterBase* unit)
{
    // A new tap restarts the highlight.
    StopRoutine(_findRoutine);
    HideHighlight();
    _findRoutine = StartRoutine(FindUnit(unit));
}

Routine SwipeManager::FindUnit(CharacterBase* unit)
{
    for (CharacterBase* other : UnitsInUse())
        if (other->unitGroup == unit->unitGroup && other->unitPuzzleLevel == unit->unitPuzzleLevel)
            if (GameObject* line = other->FindChild("Yellow_Line"))
            {
                line->SetActive(true);
                _activatedLines.push_back(line);
            }
    co_await WaitForSecondsRealtime(kHighlightSeconds);
    HideHighlight();
}

void SwipeManager::HideHighlight()
{
    for (GameObject* line : _activatedLines)
        line->SetActive(false);
    _activatedLines.clear();
}

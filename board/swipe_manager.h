#pragma once
// The player's finger on the board: swap with a neighbour, swipe off the board, hold to remove,
// tap to highlight like units.

#include "core/battle_hooks.h"
#include "platform/instance.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "units/character_base.h"

#include <functional>
#include <vector>

class SwipeManager : public GameObject, public SingleInstance<SwipeManager>
{
public:
    SwipeManager();
    ~SwipeManager() override;

    // The battle around the board and whether a treasure box is open, connected by the battle
    // scene: no gesture starts in the battle phase or while a box is open.
    BattleHooks battle;
    std::function<bool()> isBoxOpen;
    // True while the board settles or a merge runs; no gesture starts then.
    bool isBusy = false;
    float minSwipeLength = 0.4f; // world units
    // Panels that block input while shown (set by the scene; may be null).
    GameObject* levelUpPanel = nullptr;
    GameObject* commonPanel = nullptr;
    GameObject* pausePanel = nullptr;

    void Update() override; // the input dispatch

    bool CanMove() const;
    Vec2 GetTouchPoint() const;
    void HandleTouchDown(Vec2 point);
    void HandleDrag(Vec2 point);
    void HandleTouchUp();
    void Swipe(Vec2 swipe);
    static void ScaleObject(GameObject* obj, float scale, float duration);
    Routine SwitchAndMatches(CharacterBase* start, CharacterBase* end);
    Routine MatchesCheck(CharacterBase* unit);
    Routine NullSwap(CharacterBase* start, int endX, int endY);
    Routine CheckForLongPress();
    void StartFindUnit(CharacterBase* unit);
    Routine FindUnit(CharacterBase* unit);

    // The tutorial's current step (1 to 6 while it runs); 0 when no tutorial step applies.
    int tutorialStep = 0;

    struct Tile
    {
        int x = 0, y = 0;
        bool operator==(const Tile&) const = default;
    };
    // The tile a swipe at angleDegrees (0 to 360, 0 = right, counter-clockwise) from `from` aims at:
    // four sectors, or eight with the diagonal power.
    static Tile TargetTile(Tile from, float angleDegrees, bool diagonal);
    // Whether the tutorial step lets a swipe at angleDegrees start from the tile.
    static bool TutorialAccepts(int step, Tile from, float angleDegrees);

private:
    bool BoxIsOpen() const;
    bool PanelShown() const;
    void HideHighlight();
    CharacterBase* _startObject = nullptr;
    Vec2 _firstTouchPosition;
    bool _isSwipe = false;
    std::vector<GameObject*> _activatedLines;
    RoutineHandle _findRoutine;
    RoutineHandle _longPressRoutine;
};

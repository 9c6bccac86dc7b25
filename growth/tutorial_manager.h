#pragma once
// A new player's first battle: a fixed board, six lessons in turn, covers over every tile the
// lesson does not need, the lesson's text and a pointer that shows its swipe.

#include "core/unit_kinds.h"
#include "platform/instance.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Image;
class Panel;
class Text;

struct TutorialStep
{
    std::vector<std::pair<int, int>> PositionsToRemove; // the tiles left uncovered
    Vec3 PointerStartPosition;
    Vec3 PointerEndPosition;
    int TutorialStepCount = 0; // 1 to 6
    std::string PopupText;
};

class TutorialManager : public GameObject, public SingleInstance<TutorialManager>
{
public:
    TutorialManager();
    ~TutorialManager() override;

    static constexpr float TutorialTriggerCooldown = 1.5f;
    // Top row first; B Ogre, D Orc, E Fishman, F Skeleton, N a treasure unit.
    static constexpr const char* kBoard = "FNNBND\nFEEBED\nDBBFFN\nFDEDND\nFFENFB\nDBDEBE";
    static constexpr int kMoves = 5;

    TutorialStep CurrentTutorialStep;

    // Lays out the fixed board; the board is not settled afterwards.
    Routine TutorialState();
    // A quiet board after a move, and a treasure reward chosen.
    void HandleMatchFound();
    void HandleRewardSelected();
    // Takes the overlays away and marks the tutorial finished for good.
    Routine EndTutorial();

    static std::optional<UnitGroups> ConvertToUnitGroup(char letter);
    static std::vector<TutorialStep> Lessons();

    void Update() override;

private:
    void ProcessTutorialStep(const TutorialStep& step);
    void ProcessNextTutorialStep();
    void MatchCover(const std::vector<std::pair<int, int>>& tiles);
    void TextPopup(const std::string& text);
    Routine MoveGuidePointer(Vec3 start, Vec3 end, float speed, float waitTime);
    // Whether what the current lesson teaches has happened since it was shown.
    bool LessonDone() const;
    bool BoxOpen() const;
    // The next lesson, at the event that ends this one or, inside the cooldown, once it is over.
    void TryAdvance();

    std::deque<TutorialStep> _tutorialSteps;
    // The lesson advances once it is done and the cooldown since the last advance has passed, in
    // real time: a box panel stops the game clock while its lesson is on show.
    double _nextTriggerTime = 0;
    // Counted as they come, so that no event is lost to the frame or the cooldown it falls in.
    int _quietBoards = 0;
    int _rewardChoices = 0;
    // At the lesson's start: the moves left and the counts above.
    int _movesAtStep = 0;
    int _quietAtStep = 0;
    int _choicesAtStep = 0;
    std::map<std::pair<int, int>, GameObject*> _covers;
    GameObject* _currentGuidePointer = nullptr;
    RoutineHandle _pointerRoutine;
    Panel* _currentTextPopup = nullptr;
    Text* _text = nullptr;
};

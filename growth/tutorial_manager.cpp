#include "growth/tutorial_manager.h"

#include "board/count_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "core/analytics_events.h"
#include "core/palette.h"
#include "core/save_keys.h"
#include "growth/common_reward_manager.h"
#include "platform/art.h"
#include "platform/bitmap.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/text.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "units/character_pool.h"
#include "units/unit_art.h"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace
{
// The covers reach past the board on every side, over the off-board tile the last lesson uses.
constexpr int kCoverMinX = -2, kCoverMaxX = 7, kCoverMinY = -4, kCoverMaxY = 14;
constexpr int kPointerOrder = 40; // over the units (10) and the covers (20)
constexpr float kPointerSpeed = 2;
constexpr float kPointerWait = 0.5f;
constexpr int kTextOrder = 96;      // over the offer panel (95), under the result panels (100)
constexpr Vec2 kTextAt{0, 190};     // between the counters and the board
constexpr Vec2 kBoxTextAt{0, -300}; // under the offer panel's cards
constexpr Vec2 kTextSize{500, 100};

// A gloved hand pointing up, its fingertip at the picture's centre, so that the pointer's position
// is where it touches; pressed, the finger is bent a little and a ring spreads under its tip.
PictureRef HandPicture(bool pressed)
{
    constexpr int kSize = 160;
    Bitmap bitmap(kSize, kSize);
    Painter painter(bitmap);
    const float tipY = kSize * 0.5f + (pressed ? 6.0f : 0.0f);
    const Color glove = Color::Hex(0xfff4d6), shade = Color::Hex(0xe8d3a8);
    if (pressed)
    {
        painter.FillRing({kSize * 0.5f, kSize * 0.5f}, 26, 20, kGold.WithAlpha(0.9f));
        painter.FillRing({kSize * 0.5f, kSize * 0.5f}, 36, 32, kGold.WithAlpha(0.45f));
    }
    // The pointing finger, the fist below it, the cuff.
    painter.FillRoundRect({68, tipY - 4, 26, 60}, 13, Paint::Linear({68, 0}, {94, 0}, glove, shade));
    painter.FillRoundRect({54, tipY + 40, 64, 52}, 20, Paint::Linear({54, 0}, {118, 0}, glove, shade));
    painter.FillRoundRect({46, tipY + 46, 22, 30}, 11, shade);
    painter.FillRoundRect({58, tipY + 88, 56, 18}, 6, Color::Hex(0x2f5d8a));
    Outline(bitmap, 4, kInk);
    DropShadow(bitmap, {3, 4}, 4, Color::Black().WithAlpha(0.4f));
    return MakePicture(std::move(bitmap), kUnitPixels * 0.7f); // larger than a tile: it must be seen
}

const PictureRef& ButtonDownSprite()
{
    static const PictureRef picture = HandPicture(true);
    return picture;
}

const PictureRef& ButtonUpSprite()
{
    static const PictureRef picture = HandPicture(false);
    return picture;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t)
{
    return a + (b - a) * t;
}
} // namespace

std::vector<TutorialStep> TutorialManager::Lessons()
{
    return {
        {{{1, 4}, {2, 4}, {3, 4}, {4, 4}}, {4, 3.3f, 0}, {3, 3.3f, 0}, 1, "Move units by swiping them"},
        {{{1, 4}, {2, 4}, {3, 4}, {4, 4}, {3, 5}},
         {3, 4.5f, 0},
         {3, 3.5f, 0},
         2,
         "Swipe once more to combine units\nMerging 4 units will level up 2 units."},
        {{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 3}},
         {1, 2.3f, 0},
         {0, 2.3f, 0},
         3,
         "Combining 5 makes a higher tier unit"},
        {{{1, 5}, {2, 5}, {3, 5}, {4, 5}},
         {4, 4.3f, 0},
         {3, 4.3f, 0},
         4,
         "By combining coins, you can obtain a reinforcement box."},
        {{}, {3, 0.5f, 0}, {3, 1.5f, 0}, 5, "Strengthen your units by pressing the Enhance Select button."},
        {{{5, 4}, {6, 4}}, {5, 3.3f, 0}, {6, 3.3f, 0}, 6, "You can remove units by swiping off the tile."},
    };
}

std::optional<UnitGroups> TutorialManager::ConvertToUnitGroup(char letter)
{
    switch (letter)
    {
    case 'B':
        return UnitGroups::Ogre;
    case 'D':
        return UnitGroups::Orc;
    case 'E':
        return UnitGroups::Fishman;
    case 'F':
        return UnitGroups::Skeleton;
    case 'N':
        return UnitGroups::None;
    default:
        return std::nullopt;
    }
}

TutorialManager::TutorialManager() : GameObject("TutorialManager")
{
    // The listeners look the tutorial up, so they do nothing once it is gone.
    if (SpawnManager::Instance)
        SpawnManager::Instance->OnMatchFound.push_back(
            []
            {
                if (TutorialManager::Instance)
                    TutorialManager::Instance->HandleMatchFound();
            });
    if (CommonRewardManager::Instance)
        CommonRewardManager::Instance->OnRewardSelected.AddListener(
            []
            {
                if (TutorialManager::Instance)
                    TutorialManager::Instance->HandleRewardSelected();
            });
    for (const TutorialStep& step : Lessons())
        _tutorialSteps.push_back(step);
    ProcessNextTutorialStep();
}

TutorialManager::~TutorialManager() {}

Routine TutorialManager::TutorialState()
{
    CharacterPool* pool = CharacterPool::Instance;
    if (pool)
    {
        std::vector<CharacterBase*> idle = pool->NotUsePoolCharacterList();
        std::string_view board = kBoard;
        int row = 0, column = 0;
        for (char letter : board)
        {
            if (letter == '\n')
            {
                ++row;
                column = 0;
                continue;
            }
            const std::optional<UnitGroups> family = ConvertToUnitGroup(letter);
            if (!family)
                Log::Error(std::string("tutorial board: unknown letter '") + letter + "'");
            auto unit = std::find_if(idle.begin(), idle.end(),
                                     [&](CharacterBase* u)
                                     { return family && u->unitGroup == *family && !u->ActiveSelf(); });
            // None left of that family: the tile stays empty until the first settle fills it.
            if (unit != idle.end())
            {
                (*unit)->Initialize();
                (*unit)->SetLevel(1);
                (*unit)->localScale = Vec3(1, 1, 1);
                (*unit)->SetPosition(Vec3(float(column), float(5 - row), 0));
                (*unit)->SetActive(true);
            }
            ++column;
        }
    }
    // The first lesson was shown before the battle had its moves.
    _movesAtStep = CountManager::Instance ? CountManager::Instance->TotalMoveCount : 0;
    co_await NextFrame();
}

void TutorialManager::HandleMatchFound()
{
    ++_quietBoards;
    TryAdvance();
}

void TutorialManager::HandleRewardSelected()
{
    ++_rewardChoices;
    TryAdvance();
}

bool TutorialManager::BoxOpen() const
{
    const SpawnManager* spawn = SpawnManager::Instance;
    return spawn && spawn->isBoxOpen && spawn->isBoxOpen();
}

bool TutorialManager::LessonDone() const
{
    const int moves = CountManager::Instance ? CountManager::Instance->TotalMoveCount : 0;
    const bool moved = moves < _movesAtStep;
    const bool quiet = _quietBoards > _quietAtStep;
    switch (CurrentTutorialStep.TutorialStepCount)
    {
    case 4:
        // The coins' merge opens the box; without one the quiet board ends the lesson.
        return moved && (BoxOpen() || _rewardChoices > _choicesAtStep || quiet);
    case 5:
        // Shown while the box waits for its choice; nothing to wait for once it is closed.
        return _rewardChoices > 0 || !BoxOpen();
    default:
        return moved && quiet;
    }
}

void TutorialManager::Update()
{
    TryAdvance();
}

void TutorialManager::TryAdvance()
{
    if (_tutorialSteps.empty() || Time().realtime < _nextTriggerTime || !LessonDone())
        return;
    ProcessNextTutorialStep();
}

void TutorialManager::ProcessNextTutorialStep()
{
    if (_tutorialSteps.empty())
        return;
    TutorialStep step = std::move(_tutorialSteps.front());
    _tutorialSteps.pop_front();
    ProcessTutorialStep(step);
    _nextTriggerTime = Time().realtime + TutorialTriggerCooldown;
}

void TutorialManager::ProcessTutorialStep(const TutorialStep& step)
{
    CurrentTutorialStep = step;
    _movesAtStep = CountManager::Instance ? CountManager::Instance->TotalMoveCount : 0;
    _quietAtStep = _quietBoards;
    _choicesAtStep = _rewardChoices;
    if (SwipeManager::Instance)
        SwipeManager::Instance->tutorialStep = step.TutorialStepCount;
    MatchCover(step.PositionsToRemove);
    TextPopup(step.PopupText);
    // A lesson with no tile to touch is the box's: its text goes where the cards leave room.
    const Vec2 at = step.PositionsToRemove.empty() ? kBoxTextAt : kTextAt;
    _currentTextPopup->localPosition = {at.x, at.y, 0};
    StopRoutine(_pointerRoutine);
    if (!_currentGuidePointer)
    {
        _currentGuidePointer = Instantiate<GameObject>("GuidePointer");
        _currentGuidePointer->SetParent(this);
        _currentGuidePointer->AddSprite().sortingOrder = kPointerOrder;
    }
    _currentGuidePointer->SetPosition(step.PointerStartPosition);
    _pointerRoutine = StartRoutine(
        MoveGuidePointer(step.PointerStartPosition, step.PointerEndPosition, kPointerSpeed, kPointerWait));
}

void TutorialManager::MatchCover(const std::vector<std::pair<int, int>>& tiles)
{
    if (_covers.empty())
        for (int x = kCoverMinX; x <= kCoverMaxX; ++x)
            for (int y = kCoverMinY; y <= kCoverMaxY; ++y)
            {
                auto* cover = Instantiate<GameObject>("TutorialCover");
                cover->SetParent(this);
                cover->SetPosition(Vec3(float(x), float(y), 0));
                cover->tag = "Cover";
                cover->layer = Physics::NameToLayer("Cover");
                cover->AddSprite().picture = CoverPicture();
                cover->sprite()->sortingOrder = 20;
                Physics2D().AddBox(*cover, BoxColliderSetup{.isTrigger = false});
                _covers[{x, y}] = cover;
            }
    for (auto& [at, cover] : _covers)
        cover->SetActive(std::find(tiles.begin(), tiles.end(), at) == tiles.end());
}

void TutorialManager::TextPopup(const std::string& text)
{
    if (!_currentTextPopup)
    {
        _currentTextPopup = Instantiate<Panel>("TutorialTextPanel");
        _currentTextPopup->size = kTextSize;
        _currentTextPopup->color = Color::Hex(0x1b2738).WithAlpha(0.94f);
        _currentTextPopup->sortingOrder = kTextOrder;
        // Only words: the pointer goes through to the board and the buttons.
        _currentTextPopup->raycastTarget = false;
        _text = MakeText("TutorialText", "", _currentTextPopup, {0, 0}, {470, 100},
                         {.pixelSize = 24, .color = kCream, .outlineWidth = 2, .outlineColor = kPanelInk});
    }
    // Long lessons take two lines; the lesson's text itself stays as it is.
    _text->text = WrapText(text, _text->style, _text->size.x);
    // The panel grows with the lines, so that none runs over its edge.
    const float lines = MeasureText(_text->text, _text->style).y;
    _text->size.y = lines;
    _currentTextPopup->size.y = std::max(kTextSize.y, lines + 28);
    _currentTextPopup->SetActive(true);
}

Routine TutorialManager::MoveGuidePointer(Vec3 start, Vec3 end, float speed, float waitTime)
{
    Sprite* sprite = _currentGuidePointer->sprite();
    while (true)
    {
        for (auto [from, to, picture] :
             {std::tuple{start, end, ButtonDownSprite()}, std::tuple{end, start, ButtonUpSprite()}})
        {
            sprite->picture = picture;
            for (float elapsed = 0; elapsed < 1; elapsed += Time().deltaTime)
            {
                _currentGuidePointer->SetPosition(Lerp(from, to, std::clamp(elapsed * speed, 0.0f, 1.0f)));
                co_await NextFrame();
            }
            _currentGuidePointer->SetPosition(to);
            co_await WaitForSeconds(waitTime);
        }
    }
}

Routine TutorialManager::EndTutorial()
{
    StopRoutine(_pointerRoutine);
    for (auto& [at, cover] : _covers)
        Destroy(cover);
    _covers.clear();
    if (_currentGuidePointer)
        Destroy(_currentGuidePointer);
    _currentGuidePointer = nullptr;
    if (_currentTextPopup)
        Destroy(_currentTextPopup);
    _currentTextPopup = nullptr;
    _text = nullptr;
    _tutorialSteps.clear();
    CurrentTutorialStep = {};
    Store& store = Prefs();
    store.SetString(SaveKeys::TutorialKey, "false");
    // The starters the tutorial was played with stay unlocked and deployed.
    for (UnitGroups family : {UnitGroups::Ogre, UnitGroups::Orc, UnitGroups::Fishman, UnitGroups::Skeleton})
    {
        store.SetString(SaveKeys::FamilyKey(family, SaveKeys::UnlockSuffix), "true");
        store.SetString(SaveKeys::FamilyKey(family, SaveKeys::SelectSuffix), "true");
    }
    if (SpawnManager::Instance)
        SpawnManager::Instance->isTutorial = false;
    if (SwipeManager::Instance)
        SwipeManager::Instance->tutorialStep = 0;
    LogGameEvent(GameEvents::TutorialComplete);
    co_await NextFrame();
}

#include "board/count_manager.h"

#include "core/enforce_manager.h"
#include "core/save_keys.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "units/character_base.h"

#include <string>

CountManager::CountManager() : GameObject("CountManager") {}

CountManager::~CountManager() {}

void CountManager::Initialize(int initialMoveCount)
{
    EnforceState& enforce = EnforceManager::Instance();
    _baseMoveCount = initialMoveCount;
    TotalMoveCount = initialMoveCount + enforce.permanentIncreaseMovementCount;
    enforce.rewardMoveCount = 0;
    UpdateMoveCountText();
}

void CountManager::DecreaseMoveCount()
{
    // Spend while moves are left: a phase given no moves of its own still spends its permanent extra
    // moves (else they could never run out), and a removal that completes after the last move was
    // spent must not take the counter below zero.
    if (TotalMoveCount <= 0)
        return;
    TotalMoveCount -= 1;
    UpdateMoveCountText();
}

void CountManager::IncreaseMoveCount(int count)
{
    TotalMoveCount += count;
    UpdateMoveCountText();
}

void CountManager::IncrementComboCount()
{
    if (TutorialRuns(Prefs()))
        return;
    TotalMoveCount += 1;
    UpdateMoveCountText();
}

void CountManager::UpdateMoveCountText()
{
    if (moveCountText)
        moveCountText->text = std::to_string(TotalMoveCount);
}

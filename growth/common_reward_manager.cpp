#include "growth/common_reward_manager.h"

#include "platform/log.h"

CommonRewardManager::CommonRewardManager() : GameObject("CommonRewardManager") {}

CommonRewardManager::~CommonRewardManager() {}

// Stand-in until the power rewards exist: each box is only announced.
Routine CommonRewardManager::EnqueueTreasure()
{
    while (!PendingTreasure.empty())
    {
        CharacterBase* treasure = PendingTreasure.front();
        PendingTreasure.pop_front();
        Log::Info("treasure box opened (level " + std::to_string(treasure ? treasure->unitPuzzleLevel : 0) +
                  ")");
        co_await NextFrame();
    }
}

#pragma once
// Treasure boxes. A stand-in until the power rewards exist: merged treasure pieces are queued as
// boxes, and opening one only logs it and takes it off the queue.

#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "units/character_base.h"

#include <deque>

class CommonRewardManager : public GameObject, public SingleInstance<CommonRewardManager>
{
public:
    CommonRewardManager();
    ~CommonRewardManager() override;

    // Treasure units merged but not yet opened.
    std::deque<CharacterBase*> PendingTreasure;
    bool isOpenBox = false;

    // Opens the queued boxes one by one.
    Routine EnqueueTreasure();
};

#pragma once
// The puff where an enemy dies: 30 pooled copies, each shown for half a second of real time.

#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"

#include <vector>

class FxManager : public GameObject, public SingleInstance<FxManager>
{
public:
    static constexpr int kPoolSize = 30;
    static constexpr float kLifetime = 0.5f; // seconds of real time

    FxManager();
    ~FxManager() override;

    // Nothing happens when every copy is in use.
    void DeadEffect(Vec3 position);

    std::vector<GameObject*> bornPoolList;

private:
    Routine Play(GameObject* effect);
};

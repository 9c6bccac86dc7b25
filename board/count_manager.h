#pragma once
// The moves left in the current puzzle phase, and the number that shows them.

#include "platform/instance.h"
#include "platform/object.h"

class Text;

class CountManager : public GameObject, public SingleInstance<CountManager>
{
public:
    CountManager();
    ~CountManager() override;

    int TotalMoveCount = 0;
    Text* moveCountText = nullptr;

    // Starts a puzzle phase with n moves (plus the permanent extra moves).
    void Initialize(int initialMoveCount);
    bool CanMove() const { return TotalMoveCount > 0; }
    void DecreaseMoveCount();
    void IncreaseMoveCount(int count);
    // One move back for a chained match (none in the tutorial).
    void IncrementComboCount();
    void UpdateMoveCountText();
    // The moves given to the last Initialize, without the permanent extra moves.
    int BaseMoveCount() const { return _baseMoveCount; }

private:
    int _baseMoveCount = 0;
};

#pragma once
// The stage's picture set and the backdrop's two layouts: in the puzzle phase the sky band sits
// just above the board; in the battle phase it rises to show the field the enemies cross, and the
// castle widens into a band across the wider view.

#include "battle/backdrop_art.h"
#include "platform/instance.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

#include <array>

// The place a stage is fought in (0 to 4) for stages 1 to 20; every other stage number gives 0. The
// lobby's stage card shows the same place.
int BackdropSetForStage(int stage);

class BackGroundManager : public GameObject, public SingleInstance<BackGroundManager>
{
public:
    // Makes the field and the sky band, takes the castle's own picture when a castle exists (so
    // build the castle first), and remembers this puzzle layout.
    BackGroundManager();
    ~BackGroundManager() override;

    GameObject* backGround = nullptr;
    GameObject* top = nullptr;
    GameObject* castle = nullptr;
    // A set left empty here is drawn the first time it is shown, its fallen castle when the castle falls.
    std::array<BattleSpriteSet, kBackdropSetCount> spriteSet;
    // The set in use.
    int index = 0;

    // Set 0 without a stage manager (and nothing is shown); otherwise the stage's set, shown.
    void ChangedBackGround(int stage);
    // Shows set i and gives its tiles to the grid's tile templates (tiles made from now on).
    void BackSprite(int i);
    // Over 1 s, into the battle layout.
    void ChangeBattleSize();
    // Over 1.5 s, back to the puzzle layout; ends a frame later, while the animation goes on.
    Routine ChangePuzzleSize();
    // The castle shows set i's fallen castle (only in a battle with a stage manager).
    void Lose(int i);

private:
    BattleSpriteSet& Set(int i);
    PictureRef Ruin(int i);
    void ShowCastle(PictureRef picture);
    void StopAnimations();

    Vec3 _originalBackGroundPosition; // of the sky band
    Vec3 _originalCastleSize;         // the castle's scale
    Tween _topTween;
    Tween _castleTween;
};

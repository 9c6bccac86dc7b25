#pragma once
// The battle screen's two framings: close on the board for the puzzle phase, pulled back over the
// field for the battle phase. Both animate on the game clock.

#include "platform/instance.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

class Camera;

class CameraManager : public GameObject, public SingleInstance<CameraManager>
{
public:
    // Puts the main camera in the puzzle framing.
    CameraManager();
    ~CameraManager() override;

    static constexpr float kPuzzleSize = 8;
    // The battle framing's centre; the puzzle framing starts there too, so the view never slides.
    static constexpr Vec2 kBattlePosition{2.5f, 3.5f};

    Camera* mainCamera = nullptr;
    float targetSize = 10;
    float duration = 1;

    // Moves to kBattlePosition and zooms out to targetSize over duration.
    void CameraBattleSizeChange();
    // Zooms back to kPuzzleSize over duration, where the camera stands; ends a frame later, while
    // the zoom goes on.
    Routine CameraPuzzleSizeChange();

private:
    void StopAnimations();

    Tween _size;
    Tween _move;
};

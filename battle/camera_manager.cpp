/*
 * Switches the main camera between two zoom sizes with tweens. Each change first kills the tweens
 * of the one before, so that two never drive the camera at once.
 */
#include "battle/camera_manager.h"

#include "platform/engine.h"
#include "platform/render.h"

CameraManager::CameraManager() : GameObject("CameraManager")
{
    mainCamera = &MainCamera();
    mainCamera->position = kBattlePosition;
    mainCamera->orthographicSize = kPuzzleSize;
}

CameraManager::~CameraManager() {}

void CameraManager::StopAnimations()
{
    _size.Kill();
    _move.Kill();
}

void CameraManager::CameraBattleSizeChange()
{
    StopAnimations();
    Camera* camera = mainCamera;
    // Copied before the tween starts, so that each step blends from the same point and not from
    // where the last step left the camera.
    const Vec2 from = camera->position;
    // Exactly on the mark at the end, whatever rounding the steps on the way left.
    _move = DoFloat(
        0, 1, duration,
        [camera, from](float t)
        { camera->position = t >= 1 ? kBattlePosition : from + (kBattlePosition - from) * t; },
        this);
    _size = DoOrthoSize(*camera, targetSize, duration);
}

Routine CameraManager::CameraPuzzleSizeChange()
{
    StopAnimations();
    _size = DoOrthoSize(*mainCamera, kPuzzleSize, duration);
    co_await NextFrame();
}

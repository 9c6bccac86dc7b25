#pragma once
// The game clock. Game time follows the time scale (0 while paused, 1 normally, 2 at double
// speed); real time is the unscaled frame step, so the sim stays deterministic.

#include <cstdint>

class GameClock
{
public:
    float timeScale = 1.0f;
    float deltaTime = 0;         // this frame's game-time step
    float unscaledDeltaTime = 0; // this frame's real step
    double time = 0;             // game time since start
    double realtime = 0;         // real time since start
    int64_t frameCount = 0;

    // Step 2 of the frame.
    void Advance(float step)
    {
        ++frameCount;
        unscaledDeltaTime = step;
        deltaTime = step * timeScale;
        time += deltaTime;
        realtime += step;
    }
};

GameClock& Time();

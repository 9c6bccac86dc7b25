#pragma once
// One pointer (the finger, or the mouse on the desktop), sampled once per frame.

#include "platform/math.h"

#include <functional>
#include <string>

class Camera;

// What the backend saw this frame, in view pixels (origin top-left of the 540 x 960 view).
struct PointerSample
{
    bool pressed = false;
    Vec2 position;
};

class Input
{
public:
    // Step 1 of the frame.
    void BeginFrame(const PointerSample& sample);

    bool GetPointerDown() const { return _down; } // pressed this frame
    bool GetPointer() const { return _held; }     // held (pressed this frame or earlier)
    bool GetPointerUp() const { return _up; }     // released this frame
    // The letter key (upper case) or "/" was pressed this frame: the desktop's development keys.
    bool GetKeyDown(char key) const { return keysDown.find(key) != std::string::npos; }
    Vec2 PointerPosition() const { return _position; }
    Vec2 PointerWorld(const Camera& camera) const;
    // Whether the pointer is over a shown interface element that takes clicks.
    bool IsPointerOverUI() const { return overUi && overUi(_position); }

    std::function<bool(Vec2)> overUi;
    // Step 1 too: the letter keys (upper case) and "/" the backend saw this frame.
    std::string keysDown;

private:
    bool _down = false, _held = false, _up = false;
    Vec2 _position;
};

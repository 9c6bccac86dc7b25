#pragma once
// No window and no sound: the sim scripts the pointer and asks for screenshots.

#include "platform/backend.h"

#include <string>
#include <utility>

class HeadlessBackend : public Backend
{
public:
    // What Poll reports from now on, in view pixels.
    void SetPointer(PointerSample pointer) { _pointer = pointer; }

    bool Poll(PointerSample& pointer) override;
    // Keys the sim presses, reported once.
    void PressKey(char key) { _keysDown += key; }
    std::string TakeKeysDown() override { return std::exchange(_keysDown, {}); }
    bool Draws() const override { return false; }
    void Present(const DrawList& /*list*/) override {}
    bool Screenshot(const DrawList& list, const std::string& path, std::string& error) override;
    std::unique_ptr<AudioDevice> OpenAudio() override;

private:
    PointerSample _pointer;
    std::string _keysDown;
};

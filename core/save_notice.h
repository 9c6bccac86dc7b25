#pragma once
// A line at the foot of the screen while the save is not safe (reset after damage, playing without
// saving, saving failing, a save of a newer version): the store's notice, read every frame.

#include "platform/object.h"

class Text;

class SaveNotice : public GameObject
{
public:
    SaveNotice();
    void Update() override;

private:
    Text* _text = nullptr;
};

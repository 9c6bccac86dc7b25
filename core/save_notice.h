#pragma once
// A card under the top of the screen while the save is not safe (reset after damage, playing
// without saving and why, saving failing, a save of a newer version): the store's notice, read
// every frame.

#include "platform/object.h"

#include <string>

class Image;
class Text;

class SaveNotice : public GameObject
{
public:
    SaveNotice();
    void Update() override;

private:
    Image* _card = nullptr;
    Text* _text = nullptr;
    std::string _shown; // the notice the card was made for
};

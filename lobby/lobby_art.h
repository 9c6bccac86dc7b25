#pragma once
// The lobby's pictures, drawn by code and made once: the currencies, the stage card's five places,
// the tab and button icons, and the lobby's backdrop; and what its panels share to show them.

#include "platform/bitmap.h"
#include "platform/ui.h"

#include <string>

enum class LobbyIcon
{
    Coin,
    Gem,
    Stamina,
    Close,
    Play, // an advertisement to watch
    ArrowLeft,
    ArrowRight,
    Sword,  // the battle tab
    Cards,  // the collection tab
    Chest,  // the store tab
    Scroll, // the quest tab
    Lock
};

// Square, drawn for 64 reference pixels; white icons (close, play, arrows) take a tint.
PictureRef LobbyIconPicture(LobbyIcon icon);
// The stage card's picture of one of the five places the battles are fought in (0 to 4: meadow at
// noon, desert at dusk, snowy pass at dawn, swamp forest at night, volcano at evening), 400 by 230.
PictureRef StagePicture(int place);
inline constexpr Vec2 kStagePictureSize{400, 230};
// Behind everything: deep blue with a faint pattern of tiles.
PictureRef LobbyBackdropPicture();

// A bar that shows a value and takes no drag, on the panels' dark well.
Slider* MakeBar(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, Color fill);
// A rounded box with a soft shadow that takes no pointer: a card or well behind other widgets.
Widget* MakeBox(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, Color color, float radius);
// A tab's panel over the lobby, between the top bar and the bottom menu, under the lobby's pop-ups:
// the collection's and the quests' look. It keeps the pointer from the lobby beneath.
void StyleTabPanel(Panel& panel);
// An interface sound, when the sound player exists.
void PlayLobbySound(const char* clip);

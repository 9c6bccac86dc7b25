#include "battle/battle_scene.h"

#include "battle/count_manager.h"
#include "battle/game_manager.h"
#include "battle/sound_manager.h"
#include "board/grid_manager.h"
#include "board/match_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "growth/common_reward_manager.h"
#include "growth/enforce_manager.h"
#include "lobby/selected_unit_holder.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "units/character_pool.h"

namespace
{
// Enough copies of each family for a whole board of it plus the units shrinking away.
constexpr int kPoolSize = 40;

// The puzzle framing: the board in the lower part of the view, room above for the field.
constexpr Vec2 kCameraPosition{2.5f, 4.6f};
constexpr float kCameraSize = 6.4f;

PictureRef Backdrop()
{
    Bitmap bmp(180, 320);
    Painter p(bmp);
    p.FillRect({0, 0, 180, 320}, Paint::Linear({0, 0}, {0, 320},
                                               {{0.0f, Color::Hex(0x3b5f7a)},
                                                {0.32f, Color::Hex(0x6f8f5a)},
                                                {0.36f, Color::Hex(0x24344a)},
                                                {1.0f, Color::Hex(0x141d2b)}}));
    return MakePicture(std::move(bmp), 180.0f / 7.2f);
}

void MoveCounter(CountManager* counter)
{
    auto* back = Instantiate<Image>("MovesBack");
    back->raycastTarget = false;
    back->localPosition = {0, 400, 0};
    back->size = {150, 96};
    back->color = Color::Hex(0x0d1522, 0.75f);
    auto* caption = Instantiate<Text>("MovesCaption", "MOVES");
    caption->SetParent(back);
    caption->localPosition = {0, 28, 0};
    caption->size = {150, 30};
    caption->style.pixelSize = 18;
    caption->style.color = Color::Hex(0x9fb7d0);
    auto* number = Instantiate<Text>("MoveCount");
    number->SetParent(back);
    number->localPosition = {0, -10, 0};
    number->size = {150, 60};
    number->style.pixelSize = 46;
    number->style.color = Color::Hex(0xffe8a3);
    number->style.outlineWidth = 3;
    number->style.outlineColor = Color::Hex(0x0b1420);
    counter->moveCountText = number;
    counter->UpdateMoveCountText();
}
} // namespace

void BuildBattleScene()
{
    Camera& camera = MainCamera();
    camera.position = kCameraPosition;
    camera.orthographicSize = kCameraSize;
    camera.backgroundColor = Color::Hex(0x141d2b);

    auto* backdrop = Instantiate<GameObject>("Backdrop");
    backdrop->localPosition = {kCameraPosition.x, kCameraPosition.y, 0};
    Sprite& s = backdrop->AddSprite();
    s.picture = Backdrop();
    s.sortingOrder = -100;

    Instantiate<SoundManager>();
    auto* game = Instantiate<GameManager>();
    Instantiate<GridManager>();
    Instantiate<EnforceManager>();
    Instantiate<CommonRewardManager>();
    SelectedUnitHolder::Instance().Refresh();
    auto* characters = Instantiate<CharacterManager>();
    characters->Build();
    EnforceManager::Instance().characterList.assign(characters->characterList.begin(),
                                                    characters->characterList.end() - 1);
    auto* pool = Instantiate<CharacterPool>(kPoolSize);
    pool->Fill(*characters);
    Instantiate<SpawnManager>();
    Instantiate<MatchManager>();
    Instantiate<SwipeManager>();
    auto* counter = Instantiate<CountManager>();
    MoveCounter(counter);

    game->LoadGame();
}

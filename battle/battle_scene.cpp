#include "battle/battle_scene.h"

#include "battle/background_manager.h"
#include "battle/battle_connections.h"
#include "battle/camera_manager.h"
#include "battle/game_manager.h"
#include "battle/pause_manager.h"
#include "battle/stage_manager.h"
#include "board/count_manager.h"
#include "board/grid_manager.h"
#include "board/match_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "core/enforce_manager.h"
#include "core/sound_manager.h"
#include "enemies/castle_manager.h"
#include "enemies/enemy_pattern_manager.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_spawn_manager.h"
#include "fight/atk_manager.h"
#include "fight/damage_popup.h"
#include "fight/dps.h"
#include "fight/family_weapons.h"
#include "fight/fx_manager.h"
#include "fight/weapons_pool.h"
#include "growth/common_reward_manager.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "units/character_pool.h"
#include "units/selected_unit_holder.h"

namespace
{
constexpr Color kInk = Color::Hex(0x0b1420); // the dark outline of the numbers
// Enough copies of each family for a whole board of it plus the units shrinking away.
constexpr int kPoolSize = 40;

void MoveCounter(CountManager* counter)
{
    auto* back = Instantiate<Image>("MovesBack");
    back->raycastTarget = false;
    back->localPosition = {0, 400, 0};
    back->size = {150, 96};
    back->color = Color::Hex(0x0d1522, 0.75f);
    MakeText("MovesCaption", "MOVES", back, {0, 28}, {150, 30},
             {.pixelSize = 18, .color = Color::Hex(0x9fb7d0)});
    Text* number =
        MakeText("MoveCount", "", back, {0, -10}, {150, 60},
                 {.pixelSize = 46, .color = Color::Hex(0xffe8a3), .outlineWidth = 3, .outlineColor = kInk});
    counter->moveCountText = number;
    counter->UpdateMoveCountText();
}

void WaveText(StageManager* stage)
{
    Text* text =
        MakeText("WaveText", "", nullptr, {-190, 400}, {150, 60},
                 {.pixelSize = 34, .color = Color::Hex(0xe8f0ff), .outlineWidth = 3, .outlineColor = kInk});
    stage->waveText = text;
}

void SpeedButton(GameManager* game)
{
    Button* button = MakeButton("SpeedButton", "x1", nullptr, {190, 400}, {110, 70}, Color::Hex(0x2f5d8a),
                                {.pixelSize = 32});
    button->onClick.AddListener([game] { game->GameSpeedSelect(); });
    game->speedUpImage = button;
}

// A red warning disc with a crown: the boss comes down this column.
PictureRef BossMarkerPicture()
{
    constexpr int kPixels = 128;
    Bitmap bmp(kPixels, kPixels);
    Painter p(bmp);
    p.FillCircle({64, 64}, 54,
                 Paint::Radial({64, 64}, 54, Color::Hex(0xff4a3a, 0.2f), Color::Hex(0xc81e1e, 0.75f)));
    p.StrokeCircle({64, 64}, 52, 6, Color::Hex(0xffd0c0));
    p.FillPolygon({{34, 84}, {34, 46}, {48, 62}, {64, 38}, {80, 62}, {94, 46}, {94, 84}},
                  Paint::Linear({0, 38}, {0, 84}, Color::Hex(0xffe98a), Color::Hex(0xd99a1e)));
    Outline(bmp, 3, Color::Hex(0x3a0d0d));
    return MakePicture(std::move(bmp), static_cast<float>(kPixels));
}

// Templates for every family and board level; the pool makes copies for the deck's families only.
void Weapons()
{
    auto* weapons = Instantiate<WeaponsPool>();
    weapons->weapons = FamilyWeaponTemplates();
    weapons->berserkerWeapon = BerserkerWeaponTemplate();
    weapons->Fill();
}

void BossMarker(GameManager* game)
{
    auto* marker = Instantiate<GameObject>("BossMarker");
    Sprite& s = marker->AddSprite();
    s.picture = BossMarkerPicture();
    s.sortingOrder = 30;
    marker->SetActive(false);
    game->bossArea = marker;
}
} // namespace

void SetBattleLayerCollisions()
{
    const uint32_t meetsEnemies = Physics::GetMask({"Weapon", "Castle"});
    const uint32_t enemies = Physics::GetMask({"Enemy"});
    for (int layer = 0; layer < Physics::kLayerCount; ++layer)
        Physics2D().SetLayerCollisionMask(layer, (1u << layer) & meetsEnemies ? enemies : 0);
    Physics2D().SetLayerCollisionMask(Physics::NameToLayer("Enemy"), meetsEnemies);
}

void BuildBattleScene()
{
    SetBattleLayerCollisions();
    MainCamera().backgroundColor = Color::Hex(0x141d2b);
    Instantiate<CameraManager>();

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

    auto* stage = Instantiate<StageManager>();
    WaveText(stage);
    Instantiate<EnemyPool>()->Fill();
    Instantiate<EnemySpawnManager>();
    // The castle first: the walks end on its line.
    Instantiate<CastleManager>();
    // After the grid and the castle: it dresses both.
    Instantiate<BackGroundManager>();
    Instantiate<EnemyPatternManager>();
    Weapons();
    Instantiate<AtkManager>();
    Instantiate<DamagePopup>();
    Instantiate<FxManager>();
    Instantiate<DpsConsole>();
    SpeedButton(game);
    BossMarker(game);
    // Last: it shows the deck and starts the stage's music.
    Instantiate<PauseManager>();
    SwipeManager::Instance->pausePanel = PauseManager::Instance->pausePanel;

    ConnectBattleManagers();
    game->StartRoutine(game->LoadGame());
}

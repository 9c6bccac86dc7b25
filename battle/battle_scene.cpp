#include "battle/battle_scene.h"

#include "battle/background_manager.h"
#include "battle/battle_connections.h"
#include "battle/camera_manager.h"
#include "battle/clear_reward_manager.h"
#include "battle/game_manager.h"
#include "battle/pause_manager.h"
#include "battle/stage_manager.h"
#include "board/count_manager.h"
#include "board/grid_manager.h"
#include "board/match_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "core/ads_manager.h"
#include "core/enforce_manager.h"
#include "core/run_state.h"
#include "core/save_keys.h"
#include "core/save_notice.h"
#include "core/sound_manager.h"
#include "core/stamina_refill.h"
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
#include "growth/enforce_powers.h"
#include "growth/exp_manager.h"
#include "growth/level_up_reward_manager.h"
#include "growth/power_type_manager.h"
#include "growth/tutorial_manager.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "units/character_pool.h"
#include "units/selected_unit_holder.h"

namespace
{
constexpr Color kInk = Color::Hex(0x0b1420); // the dark outline of the numbers

constexpr Color kControl = Color::Hex(0x2f5d8a); // the face of the speed and pause buttons
constexpr Color kCaption = Color::Hex(0x9fb7d0);

// A counter's box, drawn as the buttons beside it are: rounded, in their colour, with their soft
// shadow, but taking no pointer.
Image* CounterBox(const char* name, Vec2 at, Vec2 size)
{
    constexpr float kDetail = 2, kMargin = 8, kRadius = 14;
    Bitmap bmp(int((size.x + 2 * kMargin) * kDetail), int((size.y + 2 * kMargin) * kDetail));
    Painter p(bmp);
    PixelRect face{kMargin * kDetail, kMargin * kDetail, size.x * kDetail, size.y * kDetail};
    p.FillRoundRect(face, kRadius * kDetail,
                    Paint::Linear({0, face.y}, {0, face.Bottom()},
                                  Color::Lerp(kControl, Color::White(), 0.08f),
                                  Color::Lerp(kControl, kInk, 0.25f)));
    DropShadow(bmp, {0, 3 * kDetail}, 3 * kDetail, Color::Black().WithAlpha(0.45f));
    auto* box = Instantiate<Image>(name);
    box->raycastTarget = false;
    box->localPosition = {at.x, at.y, 0};
    box->size = size + Vec2{2 * kMargin, 2 * kMargin};
    box->picture = MakePicture(std::move(bmp), kDetail);
    return box;
}

void MoveCounter(CountManager* counter)
{
    Image* box = CounterBox("MovesBack", {0, 400}, {150, 96});
    MakeText("MovesCaption", "MOVES", box, {0, 28}, {150, 30}, {.pixelSize = 18, .color = kCaption});
    Text* number =
        MakeText("MoveCount", "", box, {0, -10}, {150, 60},
                 {.pixelSize = 46, .color = Color::Hex(0xffe8a3), .outlineWidth = 3, .outlineColor = kInk});
    counter->moveCountText = number;
    counter->UpdateMoveCountText();
}

// Across the top edge, above the wave, moves and speed row: the level, then the bar to the next one.
void ExpBar(ExpManager* exp)
{
    exp->levelText =
        MakeText("ExpLevel", "", nullptr, {-222, 462}, {80, 30},
                 {.pixelSize = 20, .color = Color::Hex(0xbfe6ff), .outlineWidth = 2, .outlineColor = kInk});
    auto* bar = Instantiate<Slider>("ExpBar");
    bar->localPosition = {38, 462, 0};
    bar->size = {424, 14};
    bar->interactable = false;
    bar->showHandle = false;
    bar->raycastTarget = false;
    bar->backgroundColor = Color::Hex(0x0d1522, 0.8f);
    bar->fillColor = Color::Hex(0x4fb8f0);
    exp->expBar = bar;
    exp->ShowBar();
}

void WaveText(StageManager* stage)
{
    Image* box = CounterBox("WaveBack", {-190, 400}, {130, 84});
    MakeText("WaveCaption", "WAVE", box, {0, 24}, {130, 26}, {.pixelSize = 16, .color = kCaption});
    Text* text =
        MakeText("WaveText", "", box, {0, -9}, {130, 50},
                 {.pixelSize = 32, .color = Color::Hex(0xe8f0ff), .outlineWidth = 3, .outlineColor = kInk});
    stage->waveText = text;
}

void SpeedButton(GameManager* game)
{
    Button* button =
        MakeButton("SpeedButton", "x1", nullptr, {190, 400}, {110, 70}, kControl, {.pixelSize = 32});
    button->onClick.AddListener([game] { game->GameSpeedSelect(); });
    game->speedUpImage = button;
    // The big label is the speed now; the note tells of a double speed waiting for the battle.
    button->Label()->localPosition.y = 6;
    game->nextSpeedNote = MakeText("NextSpeedNote", "battle x2", button, {0, -22}, {110, 20},
                                   {.pixelSize = 14, .color = Color::Hex(0xffe8a3)});
    game->UpdateSpeedLabel();
}

// A ring round the column the boss comes down, with a crown on its top edge: hollow and
// translucent, so the unit it marks stays in sight.
PictureRef BossMarkerPicture()
{
    constexpr int kPixels = 128;
    Bitmap bmp(kPixels, kPixels);
    Painter p(bmp);
    p.StrokeCircle({64, 68}, 50, 7, Color::Hex(0xe8323a));
    p.StrokeCircle({64, 68}, 50, 2.5f, Color::Hex(0xffd0c0));
    p.FillPolygon({{46, 24}, {46, 4}, {54, 13}, {64, 2}, {74, 13}, {82, 4}, {82, 24}},
                  Paint::Linear({0, 2}, {0, 24}, Color::Hex(0xffe98a), Color::Hex(0xd99a1e)));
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
    s.color = Color::White().WithAlpha(0.8f);
    s.sortingOrder = 30;
    marker->SetActive(false);
    game->bossArea = marker;
}
// Only the pairs a handler uses make contacts: weapons and the castle meet enemies; the rest (enemy
// on enemy, units, covers) would only cost the physics a contact for every overlap.
void SetBattleLayerCollisions()
{
    const uint32_t meetsEnemies = Physics::GetMask({"Weapon", "Castle"});
    const uint32_t enemies = Physics::GetMask({"Enemy"});
    for (int layer = 0; layer < Physics::kLayerCount; ++layer)
        Physics2D().SetLayerCollisionMask(layer, (1u << layer) & meetsEnemies ? enemies : 0);
    Physics2D().SetLayerCollisionMask(Physics::NameToLayer("Enemy"), meetsEnemies);
}
} // namespace

void BuildBattleScene(const BattleSceneOptions& options)
{
    SetBattleLayerCollisions();
    MainCamera().backgroundColor = Color::Hex(0x141d2b);
    Instantiate<CameraManager>();

    Instantiate<SoundManager>();
    Instantiate<AdsManager>();
    Instantiate<RunState>();
    Instantiate<StaminaRefill>();
    auto* game = Instantiate<GameManager>();
    Instantiate<GridManager>();
    // The catalogue before any power is loaded.
    Instantiate<PowerTypeManager>();
    Instantiate<EnforceManager>();
    Instantiate<EnforcePowers>();
    if (options.rewards)
        game->commonRewardPanel = Instantiate<CommonRewardManager>()->Panel().root;
    game->levelUpRewardPanel = Instantiate<LevelUpRewardManager>()->Panel().root;
    auto* characters = Instantiate<CharacterManager>();
    if (options.deck.empty() && TutorialRuns(Prefs()))
    {
        // The tutorial is played with the four starters, whatever the store holds.
        characters->characterList = {UnitGroups::Ogre, UnitGroups::Orc, UnitGroups::Fishman,
                                     UnitGroups::Skeleton, UnitGroups::None};
    }
    else if (options.deck.empty())
    {
        SelectedUnitHolder::Instance().Refresh();
        characters->Build();
    }
    else
    {
        characters->characterList = options.deck;
        characters->characterList.push_back(UnitGroups::None);
    }
    EnforceManager::Instance().characterList.assign(characters->characterList.begin(),
                                                    characters->characterList.end() - 1);
    // The lobby discards this deck's damage records after the battle is gone.
    RunState::Instance->deck = EnforceManager::Instance().characterList;
    auto* pool = Instantiate<CharacterPool>(options.poolSize);
    pool->Fill(*characters);
    Instantiate<SpawnManager>();
    Instantiate<MatchManager>();
    Instantiate<SwipeManager>();
    auto* counter = Instantiate<CountManager>();
    MoveCounter(counter);
    ExpBar(Instantiate<ExpManager>());

    auto* stage = Instantiate<StageManager>();
    WaveText(stage);
    Instantiate<ClearRewardManager>();
    auto* enemies = Instantiate<EnemyPool>();
    if (options.enemyCopies)
        for (EnemyPool::EnemySettings& settings : enemies->enemyList)
            settings.poolSize = *options.enemyCopies;
    enemies->Fill();
    Instantiate<EnemySpawnManager>();
    // The castle first: the walks end on its line.
    Instantiate<CastleManager>();
    // After the grid and the castle: it dresses both.
    Instantiate<BackGroundManager>();
    Instantiate<EnemyPatternManager>();
    if (options.weapons)
    {
        Weapons();
        Instantiate<AtkManager>();
        Instantiate<DamagePopup>();
        Instantiate<FxManager>();
        if (options.dpsConsole)
            Instantiate<DpsConsole>();
    }
    SpeedButton(game);
    BossMarker(game);
    // Last: it shows the deck and starts the stage's music.
    Instantiate<PauseManager>();
    SwipeManager::Instance->pausePanel = PauseManager::Instance->pausePanel;

    Instantiate<SaveNotice>();
    // After the board and the box panel it listens to.
    if (TutorialRuns(Prefs()) && !options.emptyBoard)
        Instantiate<TutorialManager>();

    ConnectBattleManagers();
    if (options.emptyBoard)
    {
        GridManager::Instance->GenerateInitialGrid(options.emptyBoard->height);
        counter->Initialize(options.emptyBoard->moves);
    }
    else
    {
        game->StartRoutine(game->LoadGame());
    }
}

/*
 * Holds the battle's backdrop layers and swaps their pictures and layout. A stage number is turned
 * into a set index, the set is drawn when first needed and kept, and its pictures go to the field,
 * the sky band, the castle and the grid's tile templates. Moving between the puzzle and battle
 * layouts tweens the band's position and the castle's scale. The castle is optional throughout, so
 * those steps are skipped without it.
 */
#include "battle/background_manager.h"

#include "battle/stage_manager.h"
#include "board/grid_manager.h"
#include "enemies/castle_manager.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace
{
constexpr int kBackOrder = -100;
constexpr int kTopOrder = -90;
constexpr Vec3 kBackPosition{2.5f, 3.5f, 0};
// The sky band's bottom edge: just above a six-row board, then above the field the enemies cross.
constexpr Vec3 kTopPuzzlePosition{2.5f, 5.6f, 0};
constexpr Vec3 kTopBattlePosition{2.5f, 8.6f, 0};
// Wide enough for the battle view (11.25 units) with a little to spare; the wall's top stays put.
constexpr Vec3 kCastleBattleScale{1.25f, 1.25f, 1};
constexpr float kBattleTime = 1;
constexpr float kPuzzleTime = 1.5f;

GameObject* Layer(GameObject* parent, const char* name, Vec3 at, int sortingOrder)
{
    auto* layer = Instantiate<GameObject>(name);
    layer->SetParent(parent);
    layer->localPosition = at;
    layer->AddSprite().sortingOrder = sortingOrder;
    return layer;
}
} // namespace

int BackdropSetForStage(int stage)
{
    // Entry 0 is padding, so the stage number can index the table directly: stage 7 gives set 3.
    // Any new stage needs both an entry here and a wider range check below.
    static constexpr int kSets[] = {0, 0, 1, 2, 3, 4, 1, 3, 0, 4, 2, 3, 1, 2, 0, 4, 2, 1, 3, 0, 4};
    return stage >= 1 && stage <= 20 ? kSets[stage] : 0;
}

BackGroundManager::BackGroundManager() : GameObject("BackGroundManager")
{
    backGround = Layer(this, "BackGround", kBackPosition, kBackOrder);
    top = Layer(this, "Top", kTopPuzzlePosition, kTopOrder);
    if (CastleManager::Instance)
        castle = CastleManager::Instance->FindChild("CastleSprite");
    // This must be read before any tween moves the band, because ChangePuzzleSize returns to
    // exactly this position.
    _originalBackGroundPosition = top->localPosition;
    _originalCastleSize = castle ? castle->localScale : Vec3{1, 1, 1};
}

BackGroundManager::~BackGroundManager() {}

BattleSpriteSet& BackGroundManager::Set(int i)
{
    // An index outside the range falls back to set 0, so the array access below stays in bounds.
    if (i < 0 || i >= kBackdropSetCount)
        i = 0;
    BattleSpriteSet& set = spriteSet[size_t(i)];
    // The back picture marks whether a set is filled. If it is missing, the whole set is replaced,
    // including any other picture already put into it.
    if (!set.back)
        set = BackdropSet(i);
    return set;
}

PictureRef BackGroundManager::Ruin(int i)
{
    BattleSpriteSet& set = Set(i);
    if (!set.destroySprite)
        set.destroySprite = FallenCastle(i);
    return set.destroySprite;
}

void BackGroundManager::ShowCastle(PictureRef picture)
{
    if (!castle || !castle->sprite())
        return;
    castle->sprite()->picture = std::move(picture);
    // The sets' castles hang from their wall's top edge, which is the castle's trigger edge.
    castle->localPosition = {0, 0, 0};
}

void BackGroundManager::ChangedBackGround(int stage)
{
    // The index is reset before the check, so without a stage manager it does not keep the
    // previous stage's value.
    index = 0;
    if (!StageManager::Instance)
        return;
    index = BackdropSetForStage(stage);
    BackSprite(index);
}

void BackGroundManager::BackSprite(int i)
{
    const BattleSpriteSet& set = Set(i);
    backGround->sprite()->picture = set.back;
    top->sprite()->picture = set.topSprite;
    ShowCastle(set.castleSprite);
    if (GridManager* grid = GridManager::Instance)
    {
        grid->grid1Sprite = set.grid1;
        grid->grid2Sprite = set.grid2;
    }
}

void BackGroundManager::StopAnimations()
{
    // Old tweens are stopped before new ones start; otherwise two could pull the same position or
    // scale towards different targets when the phase changes early.
    _topTween.Kill();
    _castleTween.Kill();
}

void BackGroundManager::ChangeBattleSize()
{
    StopAnimations();
    _topTween = DoLocalMove(*top, kTopBattlePosition, kBattleTime);
    if (castle)
        _castleTween = DoScale(*castle, kCastleBattleScale, kBattleTime);
}

Routine BackGroundManager::ChangePuzzleSize()
{
    StopAnimations();
    _topTween = DoLocalMove(*top, _originalBackGroundPosition, kPuzzleTime);
    if (castle)
        _castleTween = DoScale(*castle, _originalCastleSize, kPuzzleTime);
    co_await NextFrame();
}

void BackGroundManager::Lose(int i)
{
    if (StageManager::Instance)
        ShowCastle(Ruin(i));
}

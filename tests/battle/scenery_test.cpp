// The battle screen's two framings and the stage's picture set: the camera's animations, the
// backdrop's layouts, which set each stage shows, the board's tiles and the fallen castle.

#include "battle/backdrop_art.h"
#include "battle/background_manager.h"
#include "battle/camera_manager.h"
#include "battle/game_manager.h"
#include "core/enforce_manager.h"
#include "enemies/castle_manager.h"
#include "enemies/enemy_roster.h"
#include "platform/analytics.h"
#include "platform/png.h"
#include "platform/render.h"
#include "platform/store.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

namespace
{
// A second of animation and a frame to spare: 60 steps of 1/60 fall a hair short of 1.
constexpr int kSecond = 61;

// Joins the test framework's fixture with the battle one, so a test can build a whole battle with
// Build or only instantiate the few managers it needs. Most checks compare the picture an object
// holds with the one in the expected set.
struct Scenery : ::testing::Test, BattleFixture
{
    void SetUp() override
    {
        // Both settings must stand before a test builds its scene. The tutorial flag is stored as
        // text, hence the string "false".
        engine.SetAnalytics(std::make_unique<FakeAnalytics>());
        Prefs().SetString("TutorialKey", "false");
    }
    // Six tiny distinct pictures a set, so that only the tests about the art wait for it.
    static void GiveTestSets(BackGroundManager& background)
    {
        // The bitmaps are all a single pixel, so creating them costs next to nothing. Each field
        // gets its own MakePicture call, because one shared picture would let a mix-up between
        // fields pass.
        for (BattleSpriteSet& set : background.spriteSet)
            set = {MakePicture(Bitmap(1, 1)), MakePicture(Bitmap(1, 1)), MakePicture(Bitmap(1, 1)),
                   MakePicture(Bitmap(1, 1)), MakePicture(Bitmap(1, 1)), MakePicture(Bitmap(1, 1))};
    }
    static PictureRef Shown(const GameObject* object) { return object->sprite()->picture; }
};

TEST_F(Scenery, EachStageShowsItsPictureSet)
{
    struct Case
    {
        // Stages 1 to 20 each have a set from 0 to 4, in no regular order: stage 7 shows set 3,
        // for example. The last four entries, 21, 0, -1 and 35, lie outside that range and fall
        // back to set 0.
        int stage, set;
    } cases[] = {{1, 0},  {2, 1},  {3, 2},  {4, 3},  {5, 4},  {6, 1},  {7, 3},  {8, 0},
                 {9, 4},  {10, 2}, {11, 3}, {12, 1}, {13, 2}, {14, 0}, {15, 4}, {16, 2},
                 {17, 1}, {18, 3}, {19, 0}, {20, 4}, {21, 0}, {0, 0},  {-1, 0}, {35, 0}};
    Build({.deck = kDeck, .emptyBoard = EmptyBoard{}});
    BackGroundManager* background = BackGroundManager::Instance;
    GiveTestSets(*background);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stage);
        background->ChangedBackGround(c.stage);
        EXPECT_EQ(background->index, c.set);
        const BattleSpriteSet& set = background->spriteSet[size_t(c.set)];
        // Four of the set's six pictures are checked here. The standing castle and its ruin have
        // tests of their own further down.
        EXPECT_EQ(Shown(background->backGround), set.back);
        EXPECT_EQ(Shown(background->top), set.topSprite);
        EXPECT_EQ(GridManager::Instance->grid1Sprite, set.grid1);
        EXPECT_EQ(GridManager::Instance->grid2Sprite, set.grid2);
    }
}

TEST_F(Scenery, WithoutAStageManagerSetZeroIsChosenAndNothingShown)
{
    auto* background = Instantiate<BackGroundManager>();
    GiveTestSets(*background);
    // Starts from an index other than 0, so the check below proves that the call wrote it.
    background->index = 3;
    background->ChangedBackGround(2);
    EXPECT_EQ(background->index, 0);
    EXPECT_FALSE(Shown(background->backGround));
    EXPECT_FALSE(Shown(background->top));
}

TEST_F(Scenery, TheCameraPullsBackOntoTheFieldAndZoomsBackInWhereItStands)
{
    auto* cameras = Instantiate<CameraManager>();
    Camera& camera = MainCamera();
    EXPECT_EQ(camera.orthographicSize, CameraManager::kPuzzleSize);

    // Starts away from the battle position, so that the move can be seen along with the zoom.
    camera.position = {0, 0};
    cameras->CameraBattleSizeChange();
    // 61 / 2 gives 30 frames, about half a second, so size and position must both lie strictly
    // between their start and end values. A jump straight to the end would fail here.
    Frames(kSecond / 2);
    EXPECT_GT(camera.orthographicSize, 8);
    EXPECT_LT(camera.orthographicSize, 10);
    EXPECT_GT(camera.position.x, 0);
    EXPECT_LT(camera.position.x, 2.5f);
    // Brings the total to 91 frames, well past the one-second animation, so the end values can be
    // compared exactly.
    Frames(kSecond);
    EXPECT_EQ(camera.orthographicSize, 10);
    EXPECT_EQ(camera.position, (Vec2{2.5f, 3.5f}));

    // The puzzle framing keeps the position, wherever that is.
    camera.position = {1, 2};
    // The routine and the zoom have different lengths: the routine ends after one frame, while the
    // camera keeps moving for the rest of the second. A caller that waits for the routine must not
    // take the zoom as finished.
    RoutineHandle zoom = cameras->StartRoutine(cameras->CameraPuzzleSizeChange());
    Frames(1);
    EXPECT_FALSE(zoom.IsRunning()) << "the battle flow waits one frame only";
    EXPECT_GT(camera.orthographicSize, 8) << "the zoom goes on after the routine";
    Frames(kSecond);
    EXPECT_EQ(camera.orthographicSize, 8);
    EXPECT_EQ(camera.position, (Vec2{1, 2}));
}

TEST_F(Scenery, TilesMadeAfterASetIsShownTakeItsTiles)
{
    auto* board = Instantiate<GridManager>();
    auto* background = Instantiate<BackGroundManager>();
    GiveTestSets(*background);
    // The set has to be shown before the grid is generated, since a tile takes its picture when it
    // is made.
    background->BackSprite(1);
    board->GenerateInitialGrid(6);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(Shown(board->Tile(x, y)),
                      (x + y) % 2 == 0 ? background->spriteSet[1].grid1 : background->spriteSet[1].grid2);

    // Tiles on the board keep their pictures; the row added later shows the new set's.
    background->BackSprite(4);
    board->AddRow();
    const BattleSpriteSet &before = background->spriteSet[1], &now = background->spriteSet[4];
    for (int x = 0; x < 6; ++x)
    {
        // The old bottom row moved up unchanged; the new one goes on with the checkerboard below it.
        bool even = x % 2 == 0;
        // The row that was y 0 is now y 1 with its pictures unchanged, so the pattern's parity has
        // flipped. At x 0 the old tile shows grid1, and the new tile below it must show grid2 to
        // keep the checkerboard.
        EXPECT_EQ(Shown(board->Tile(x, 1)), even ? before.grid1 : before.grid2);
        EXPECT_EQ(Shown(board->Tile(x, 0)), even ? now.grid2 : now.grid1);
    }
}

TEST_F(Scenery, TheFirstBoardOfABattleShowsTheStagesTiles)
{
    // Stage 3 uses set 2, as in the stage table above, which is why the set is read from index 2
    // below.
    Prefs().SetInt("LatestStage", 3);
    // The battle's start draws the stage's real set before it lays the grid.
    Build({.deck = kDeck});
    BackGroundManager* background = BackGroundManager::Instance;

    // The loop reads rows 0 to 5, so a board of another height has to stop the test here.
    ASSERT_EQ(grid->gridHeight, 6);
    const BattleSpriteSet& set = background->spriteSet[2];
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(Shown(grid->Tile(x, y)), (x + y) % 2 == 0 ? set.grid1 : set.grid2) << x << "," << y;
}

// The battle scene, not started, with the test sets.
struct SceneryCastle : Scenery
{
    BackGroundManager* background = nullptr;

    void SetUp() override
    {
        // This SetUp replaces the base one, so the base has to be called by hand, and before
        // Build, for its analytics and tutorial setting to count.
        Scenery::SetUp();
        Build({.deck = kDeck, .emptyBoard = EmptyBoard{}});
        background = BackGroundManager::Instance;
        // The backdrop exists only after Build, so the test sets can't be given earlier.
        GiveTestSets(*background);
    }
    // Looks the picture up through the castle, not through the backdrop, so that a test can check
    // that the backdrop dresses this very object.
    GameObject* CastlePicture() const { return castle->FindChild("CastleSprite"); }
};

TEST_F(SceneryCastle, TheSetDressesTheCastlesOwnPicture)
{
    background->ChangedBackGround(4);
    EXPECT_EQ(background->castle, CastlePicture());
    EXPECT_EQ(Shown(CastlePicture()), background->spriteSet[3].castleSprite);
    int showing = 0;
    // Counts the objects in the whole scene that show the set's standing castle. Objects without a
    // sprite add nothing.
    for (const GameObject* o : Objects().All())
        showing += o->sprite() && o->sprite()->picture == background->spriteSet[3].castleSprite;
    EXPECT_EQ(showing, 1) << "one castle, not a second one";
}

TEST_F(SceneryCastle, TheFallenCastleShowsTheSetsRuin)
{
    background->ChangedBackGround(5);
    GameManager::Instance->IsBattle = true;
    castle->HpPoint = 100;
    EnemyBase* enemy = MakeEnemy(EnemyBase::EnemyClasses::SwordMan, false);
    // Standing on the castle's edge, the enemy brings it from 100 points to 0 within the single
    // frame that follows.
    enemy->SetPosition({2.5f, castle->EndY(), 0});
    Frames(1);
    // The ruin is only due once the castle has fallen, so the test stops here if it still stands.
    ASSERT_EQ(castle->HpPoint, 0);
    EXPECT_EQ(Shown(CastlePicture()), background->spriteSet[4].destroySprite);

    // The next wave's puzzle phase puts the standing castle back.
    background->ChangedBackGround(5);
    EXPECT_EQ(Shown(CastlePicture()), background->spriteSet[4].castleSprite);
}

// The backdrop's own fallback, so the castle and the backdrop alone: every battle scene has a stage.
TEST_F(Scenery, NoRuinWithoutAStageManager)
{
    Instantiate<EnforceManager>();
    Instantiate<GameManager>();
    auto* castleManager = Instantiate<CastleManager>();
    auto* background = Instantiate<BackGroundManager>();
    GiveTestSets(*background);
    GameObject* picture = castleManager->FindChild("CastleSprite");
    // With no stage to choose a set by, Lose must leave the picture as it is, so the one from
    // before the call is the expected value.
    PictureRef before = Shown(picture);
    background->Lose(2);
    EXPECT_EQ(Shown(picture), before);
}

// The real pictures in both layouts: nothing of the view is left bare, and the wall stays on the
// castle's trigger edge.
TEST_F(SceneryCastle, BothLayoutsCoverTheirViews)
{
    // Drops the test sets that SetUp gave, so that BackSprite has to fetch the real art.
    background->spriteSet = {};
    background->BackSprite(0);
    const BattleSpriteSet& set = background->spriteSet[0];
    ASSERT_EQ(set.back, BackdropSet(0).back) << "the real art is drawn when first shown";

    struct Framing
    {
        const char* name;
        float size;
    };
    // Checks one framing and returns half the castle's width on the field, so that the caller can
    // compare framings. It looks only at where things stand now, so the animations must have run
    // out before it is called.
    auto check = [&](const Framing& framing)
    {
        SCOPED_TRACE(framing.name);
        // The camera's size is half the view's height, and the width follows from the view's
        // proportions. At size 10 the view is 20 units high.
        const float halfWidth = framing.size * kViewWidth / kViewHeight;
        const Vec2 centre = CameraManager::kBattlePosition;
        Vec2 back = set.back->Size();
        EXPECT_GE(back.x / 2, halfWidth);
        EXPECT_GE(back.y / 2, framing.size);
        EXPECT_EQ(background->backGround->Position().xy(), centre);

        const Vec3 top = background->top->Position();
        // The sky picture stands on its position, so its upper edge is y plus its full height.
        // With the camera at y 3.5 and size 10, that edge must reach 13.5.
        EXPECT_GE(top.y + set.topSprite->Size().y, centre.y + framing.size)
            << "the sky reaches the view's top";
        EXPECT_GE(top.y, 5.5f) << "the sky stays above the board";
        EXPECT_GE(set.topSprite->Size().x / 2, halfWidth);

        const GameObject* wall = CastlePicture();
        EXPECT_FLOAT_EQ(wall->Position().y, castle->EndY());
        return wall->LossyScale().x * set.castleSprite->Size().x / 2;
    };
    float puzzleHalf = check({"puzzle", CameraManager::kPuzzleSize});

    // The camera and the backdrop are animated by separate calls. Both have to start and run their
    // full second before the battle framing can be judged.
    CameraManager::Instance->CameraBattleSizeChange();
    background->ChangeBattleSize();
    Frames(kSecond);
    const float battleSize = CameraManager::Instance->targetSize;
    float battleHalf = check({"battle", battleSize});
    EXPECT_GE(battleHalf, battleSize * kViewWidth / kViewHeight) << "the castle spans the battle view";
    EXPECT_GT(background->top->Position().y, 5.6f) << "the sky band rose";

    // As with the camera, the routine ends after one frame while the backdrop is still moving, so
    // the test runs on before it checks again.
    RoutineHandle back = background->StartRoutine(background->ChangePuzzleSize());
    Frames(1);
    EXPECT_FALSE(back.IsRunning());
    Frames(kSecond * 3 / 2);
    // Going to battle and back must not leave the castle wider or narrower than it was at first.
    EXPECT_FLOAT_EQ(check({"puzzle again", CameraManager::kPuzzleSize}), puzzleHalf);
    EXPECT_EQ(background->top->Position().y, 5.6f);
}

TEST(BackdropArt, EverySetIsItsOwnPlaceWithItsOwnRuin)
{
    // Sums blue minus red over the picture, weighted by alpha, so see-through pixels don't count.
    // A result above 0 means that blue outweighs red overall, though single pixels may still be
    // warm.
    auto blueOverRed = [](const Bitmap& b)
    {
        double sum = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
            {
                Color c = Bitmap::Unpack(b.Get(x, y));
                sum += (c.b - c.r) * c.a;
            }
        return sum;
    };
    // Lined up on their pivots (the wall's top), the share of the castle's shape the ruin lost or
    // gained: broken walls, rubble and smoke.
    auto silhouetteChange = [](const Picture& castle, const Picture& ruin)
    {
        // The pivot is measured up from the bottom and rows are counted down from the top, hence
        // the 1 minus. A pivot of 0.75 in a picture 100 rows high is row 25.
        auto pivotRow = [](const Picture& p)
        { return int(std::lround((1 - p.Pivot().y) * p.bitmap().Height())); };
        const Bitmap &a = castle.bitmap(), &b = ruin.bitmap();
        // If the castle's pivot is on row 20 and the ruin's on row 30, the shift is 10, and castle
        // row y is compared with ruin row y + 10. Without it, a mere difference in height would
        // count as damage.
        const int shift = pivotRow(ruin) - pivotRow(castle);
        int changed = 0, shape = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
            {
                // The top byte is alpha, and a pixel counts as solid when it is more than about
                // half opaque. Thin haze and soft edges are left out this way.
                bool inCastle = (a.Get(x, y) >> 24) > 128, inRuin = (b.Get(x, y + shift) >> 24) > 128;
                shape += inCastle;
                changed += inCastle != inRuin;
            }
        // Lost and gained pixels both count, measured against the standing castle's area: 10 lost
        // and 6 gained of 200 give 0.08, which passes the 0.05 asked for below.
        return double(changed) / shape;
    };
    for (int i = 0; i < kBackdropSetCount; ++i)
    {
        SCOPED_TRACE(i);
        const BattleSpriteSet& set = BackdropSet(i);
        PictureRef back = set.back;
        EXPECT_EQ(BackdropSet(i).back, back) << "drawn once";
        // Compares with the earlier sets only, so each pair is checked once and set 0 with none.
        // The pixels are compared, since two separate pictures could still look the same.
        for (int j = 0; j < i; ++j)
            for (auto [mine, theirs] : {std::pair{set.back, BackdropSet(j).back},
                                        {set.topSprite, BackdropSet(j).topSprite},
                                        {set.castleSprite, BackdropSet(j).castleSprite},
                                        {set.grid1, BackdropSet(j).grid1}})
                EXPECT_NE(CompareBitmaps(mine->bitmap(), theirs->bitmap()).fractionDifferent, 0)
                    << "like set " << j;
        EXPECT_EQ(set.back->Size(), (Vec2{kBackWidth, kBackHeight}));
        EXPECT_NEAR(set.castleSprite->Size().x, kCastleWidth, 0.01f);
        PictureRef ruin = FallenCastle(i);
        EXPECT_EQ(FallenCastle(i), ruin) << "drawn once";
        EXPECT_NEAR(ruin->Size().x, kCastleWidth, 0.01f);
        EXPECT_EQ(set.grid1->Size(), (Vec2{1, 1}));
        EXPECT_EQ(set.grid2->Size(), (Vec2{1, 1}));
        // More than half of the pixels must differ between the two tiles, so that the checkerboard
        // can be seen.
        EXPECT_GT(CompareBitmaps(set.grid1->bitmap(), set.grid2->bitmap()).fractionDifferent, 0.5);
        // The board stays in cool colours, whatever the place.
        EXPECT_GT(blueOverRed(set.grid1->bitmap()), 0);
        EXPECT_GT(blueOverRed(set.grid2->bitmap()), 0);
        EXPECT_GT(silhouetteChange(*set.castleSprite, *ruin), 0.05);
    }
}
} // namespace

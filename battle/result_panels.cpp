/*
 * Builds the battle's closing panel from code-drawn pictures, texts and buttons, and hands back
 * raw pointers into the finished tree. MakeResultPanel lays out what both outcomes share, then
 * adds either one continue button or, through LoseButtons, the countdown offer. It leaves the wave
 * text empty, the grids without children, and the shade and root hidden. OpenResultPanel comes
 * after it, showing both and starting the countdown if there is one. RewardItemPositions only
 * computes offsets for items under the reward grid.
 */
#include "battle/result_panels.h"

#include "battle/countdown_script.h"
#include "core/palette.h"
#include "fight/dps.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int kPanelOrder = 100; // over the board, the counters, the speed button and the pause panel
constexpr Vec2 kPanelSize{500, 780};
constexpr Color kCaption = Color::Hex(0x9fb7d0);
constexpr Color kRule = Color::Hex(0x2e4560);

// Positions are measured from the panel's centre with y upwards, so its height of 780 runs from
// 390 to -390. The banner takes 369 down to 283, the buttons -290 down to -358.
constexpr float kBannerY = 326;
constexpr Vec2 kBannerSize{450, 86};
constexpr float kWaveY = 272;
constexpr float kRewardsCaptionY = 232;
constexpr float kFirstItemRowY = 170;
// Six items 66 wide at this step span 5 * 76 + 66 = 446 of the panel's 500, with 10 between
// neighbours.
constexpr float kItemStep = 76; // across a row
constexpr float kItemRowStep = 88;
constexpr int kItemsPerRow = 6;
constexpr float kDamageCaptionY = 8;
constexpr Vec2 kFirstDamageRow{-86, -36};
constexpr Vec2 kTotalAt{160, -132};
constexpr Vec2 kTotalSize{140, 150};
constexpr float kButtonsY = -324;
constexpr Vec2 kButtonSize{250, 68};

// Pictures are drawn at twice the reference size, so they stay sharp in a large window.
constexpr float kDetail = 2;

// The title's ribbon: a band lit from above with its two tails folded behind it.
Bitmap BannerBitmap(Color light, Color dark)
{
    const float w = kBannerSize.x * kDetail, h = kBannerSize.y * kDetail;
    Bitmap bmp(static_cast<int>(w), static_cast<int>(h));
    Painter p(bmp);
    const Color tail = Color::Lerp(dark, kPanelInk, 0.35f);
    const float tailTop = h * 0.3f, tailBottom = h * 0.92f, notch = w * 0.05f, tailIn = w * 0.12f;
    // The tails go in first so that the band covers their inner ends: in the 900 by 172 bitmap
    // this one runs from x 8 to 108, and the band starts at 63. The last point, at x 53, cuts the
    // notch.
    p.FillPolygon({{8, tailTop},
                   {tailIn, tailTop},
                   {tailIn, tailBottom},
                   {8, tailBottom},
                   {8 + notch, (tailTop + tailBottom) / 2}},
                  tail);
    p.FillPolygon({{w - 8, tailTop},
                   {w - tailIn, tailTop},
                   {w - tailIn, tailBottom},
                   {w - 8, tailBottom},
                   {w - 8 - notch, (tailTop + tailBottom) / 2}},
                  tail);
    const PixelRect band{w * 0.07f, 8, w * 0.86f, h * 0.74f};
    p.FillRoundRect(band, 14 * kDetail, Paint::Linear({0, band.y}, {0, band.Bottom()}, light, dark));
    p.StrokeRoundRect({band.x + 4, band.y + 4, band.width - 8, band.height - 8}, 11 * kDetail, 3,
                      Color::White().WithAlpha(0.35f));
    Outline(bmp, 2.5f * kDetail, kPanelInk);
    DropShadow(bmp, {0, 3 * kDetail}, 3 * kDetail, Color::Black().WithAlpha(0.45f));
    return bmp;
}

// Drawn when first shown: a headless battle never draws its result panels.
PictureRef BannerPicture(Color light, Color dark)
{
    // The size given here has to match the bitmap BannerBitmap makes later, so both derive it from
    // the same constants. The colours are captured by value because the drawing outlives this
    // call.
    return MakeDeferredPicture(
        static_cast<int>(kBannerSize.x * kDetail), static_cast<int>(kBannerSize.y * kDetail),
        [light, dark] { return BannerBitmap(light, dark); }, kDetail);
}

// The countdown's dial on the continue button.
PictureRef DialPicture()
{
    constexpr int kPixels = static_cast<int>(56 * kDetail);
    Bitmap bmp(kPixels, kPixels);
    Painter p(bmp);
    const Vec2 c{kPixels / 2.0f, kPixels / 2.0f};
    p.FillCircle(c, kPixels / 2.0f - 6,
                 Paint::Linear({0, 0}, {0, float(kPixels)}, Color::Hex(0xfff0b8), Color::Hex(0xe8b04a)));
    p.StrokeCircle(c, kPixels / 2.0f - 10, 3, Color::Hex(0x9a6a1a));
    Outline(bmp, 2.5f * kDetail, kPanelInk);
    return MakePicture(std::move(bmp), kDetail);
}

// The damage total's box, a well in the panel.
PictureRef TotalBoxPicture()
{
    const float w = kTotalSize.x * kDetail, h = kTotalSize.y * kDetail;
    Bitmap bmp(static_cast<int>(w), static_cast<int>(h));
    Painter p(bmp);
    p.FillRoundRect({0, 0, w, h}, 16 * kDetail,
                    Paint::Linear({0, 0}, {0, h}, Color::Hex(0x1a2636), Color::Hex(0x24344a)));
    p.StrokeRoundRect({2, 2, w - 4, h - 4}, 15 * kDetail, 2 * kDetail, Color::Hex(0x33496a));
    return MakePicture(std::move(bmp), kDetail);
}

Text* Caption(const std::string& name, const char* text, GameObject* parent, Vec2 at)
{
    return MakeText(name, text, parent, at, {440, 26}, {.pixelSize = 18, .color = kCaption});
}

// An empty widget used as an origin: children are placed relative to it, so RewardItemPositions
// can return offsets around zero.
Widget* Grid(const std::string& name, GameObject* parent, Vec2 at)
{
    auto* grid = Instantiate<Widget>(name);
    grid->SetParent(parent);
    grid->localPosition = {at.x, at.y, 0};
    return grid;
}

// The lost battle's offer: the dial on the continue, the lobby beside it; once the offer is over
// the lobby button moves to the middle.
void LoseButtons(ResultPanel& result)
{
    Panel* panel = result.root;
    auto* script = Instantiate<CountdownScript>();
    script->SetParent(panel);
    result.countdownScript = script;

    const TextStyle label{.pixelSize = 24};
    Button* ads = MakeButton("AdsContinueButton", "Continue (ad)", panel, {-96, kButtonsY},
                             {280, kButtonSize.y}, Color::Hex(0x3f7fcf), label);
    // The dial covers x -230 to -174 of a button that starts at -236, so the label moves right to
    // clear it.
    ads->Label()->localPosition.x = 28;
    script->adsContinueBtn = ads;
    Image* dial = MakeImage("CountdownDial", panel, {-202, kButtonsY}, {56, 56}, DialPicture());
    script->countdown = dial;
    script->countdownText =
        MakeText("Countdown", std::to_string(static_cast<int>(CountdownScript::TotalTime)), dial, {0, 0},
                 {56, 56}, {.pixelSize = 26, .color = kPanelInk});
    script->robbyBtn = MakeButton("LobbyButton", "Lobby", panel, {146, kButtonsY}, {172, kButtonSize.y},
                                  Color::Hex(0x6a6f7a), label);
    // Holds the button pointer itself, as the script calls this after LoseButtons has returned.
    // Only x changes, from 146 to 0; the ad button and the dial are not touched here.
    script->onOfferEnded = [robby = script->robbyBtn] { robby->localPosition.x = 0; };
}
} // namespace

ResultPanel MakeResultPanel(bool won)
{
    ResultPanel result;
    result.won = won;
    const char* name = won ? "StageClearPanel" : "LosePanel";
    // Dims the battle round the panel, so that the counters and buttons beside it do not read as
    // there to be pressed.
    result.shade = Instantiate<Image>(std::string(name) + "Shade");
    // The shade is not a child of the panel, so it has to be shown and hidden separately. It sorts
    // one step below, so the panel itself is not dimmed.
    result.shade->size = {kViewWidth, kViewHeight};
    result.shade->color = Color::Hex(0x050a12, 0.6f);
    result.shade->sortingOrder = kPanelOrder - 1;
    result.shade->SetActive(false);
    auto* panel = Instantiate<Panel>(name);
    result.root = panel;
    panel->size = kPanelSize;
    // Opaque: the board under it would read through.
    panel->color = Color::Hex(0x1b2738);
    panel->cornerRadius = 26;
    // Takes the pointer, so the board and every button beside it stay untouched.
    panel->raycastTarget = true;
    panel->modal = true;
    panel->sortingOrder = kPanelOrder;

    const std::string n = name;
    const PictureRef banner = won ? BannerPicture(Color::Hex(0xffd86a), Color::Hex(0xc98a1c))
                                  : BannerPicture(Color::Hex(0xe0605a), Color::Hex(0x8e2e2e));
    Image* ribbon = MakeImage(n + "Banner", panel, {0, kBannerY}, kBannerSize, banner);
    // Raised by 7 because the band's middle lies above the picture's: 8 + 0.74 * 172 / 2 is about
    // 72 pixels from the top against 86, and 14 pixels are 7 units at double detail.
    MakeText(n + "Title", won ? "Stage cleared!" : "The castle has fallen", ribbon, {0, 7}, {360, 50},
             {.pixelSize = won ? 36 : 30, .color = kCream, .outlineWidth = 3, .outlineColor = kPanelInk});
    result.waveText = MakeText(n + "Wave", "", panel, {0, kWaveY}, {440, 32},
                               {.pixelSize = 24, .color = Color::Hex(0xe8f0ff)});
    MakeImage(n + "Rule", panel, {0, kRewardsCaptionY + 20}, {440, 3})->color = kRule;

    Caption(n + "RewardsCaption", "REWARDS", panel, {0, kRewardsCaptionY});
    result.rewardGrid = Grid("RewardGrid", panel, {0, kFirstItemRowY});

    MakeImage(n + "DamageRule", panel, {0, kDamageCaptionY + 20}, {440, 3})->color = kRule;
    Caption(n + "DamageCaption", "DAMAGE DEALT", panel, {0, kDamageCaptionY});
    result.unitDpsGrid = Grid("UnitDpsGrid", panel, kFirstDamageRow);
    result.dps = Instantiate<Dps>();
    result.dps->SetParent(panel);
    // Hidden on its own account, so that the template stays out of sight when the root is shown.
    result.dps->SetActive(false);
    Image* total = MakeImage("TotalDpsBox", panel, kTotalAt, kTotalSize, TotalBoxPicture());
    MakeText("TotalCaption", "TOTAL", total, {0, 38}, {130, 26}, {.pixelSize = 18, .color = kCaption});
    result.totalDps = MakeText(
        "TotalDps", "0", total, {0, -10}, {136, 50},
        {.pixelSize = 32, .color = Color::Hex(0xffe8a3), .outlineWidth = 2, .outlineColor = kPanelInk});

    // Each outcome sets just one of the two pointers: continueBtn stays null on a lost panel,
    // countdownScript on a won one.
    if (won)
        result.continueBtn = MakeButton("ContinueButton", "Continue", panel, {0, kButtonsY},
                                        {260, kButtonSize.y}, Color::Hex(0x4f9a5c), {.pixelSize = 28});
    else
        LoseButtons(result);
    panel->SetActive(false);
    return result;
}

// The panel opens before the countdown starts, so the offer's time does not run against a hidden
// panel.
void OpenResultPanel(const ResultPanel& panel)
{
    panel.shade->SetActive(true);
    OpenPanel(*panel.root);
    if (panel.countdownScript)
        panel.countdownScript->StartCountdown();
}

// Fills rows from left to right, with y falling. Eight items give six at x -190 to 190 with y 0,
// then two at -38 and 38 with y -88. A count of 0 gives an empty list.
std::vector<Vec2> RewardItemPositions(int count)
{
    // The rows stand in the middle of the room for two.
    const int rows = (count + kItemsPerRow - 1) / kItemsPerRow;
    // A single row is lowered by 88 / 2 = 44 and two rows start at 0. The max keeps a third row
    // from pushing the first above the grid's origin.
    const float top = -static_cast<float>(std::max(0, 2 - rows)) * kItemRowStep / 2;
    std::vector<Vec2> at;
    for (int i = 0; i < count; ++i)
    {
        const int row = i / kItemsPerRow, column = i % kItemsPerRow;
        // A shorter last row is centred by its own number: for 8 items, row 1 holds min(6, 8 - 6)
        // = 2.
        const int inRow = std::min(kItemsPerRow, count - row * kItemsPerRow);
        at.push_back({(static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * kItemStep,
                      top - static_cast<float>(row) * kItemRowStep});
    }
    return at;
}

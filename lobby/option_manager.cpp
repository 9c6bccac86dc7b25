/*
 * Builds the settings button with its drawn cog, a dimming shade, and a hidden panel holding the
 * sound switches and two link buttons. The constructor runs Build first, since every later step
 * uses a widget made there, then attaches the handlers and hides the panel. Opening turns the
 * shade on before the panel appears; closing keeps it until the panel's closing animation
 * completes. The link buttons pass the stored addresses to OpenUrl.
 */
#include "lobby/option_manager.h"

#include "lobby/lobby_art.h"

#include "core/palette.h"
#include "core/sound_manager.h"
#include "core/sound_switches.h"
#include "platform/art.h"
#include "platform/browser.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/tween.h"

#include <cmath>

namespace
{
constexpr int kPanelOrder = 50;

// A cog: eight teeth round a ring.
PictureRef GearPicture()
{
    Bitmap bmp(72, 72);
    Painter p(bmp);
    const Vec2 centre{36, 36};
    // One tooth is turned in eight steps of 45 degrees, the full 360. Its root lies at y = 20, 16
    // above the centre, so the disc of radius 22 drawn next overlaps it and leaves no gap.
    for (int i = 0; i < 8; ++i)
        p.FillPolygon(Emblem::Transformed({{31, 6}, {41, 6}, {43, 20}, {29, 20}}, centre, i * 45.0f),
                      Color::White());
    p.FillCircle(centre, 22, Color::White());
    // The hole goes right through, so the button shows in it.
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
        {
            // Measured from the pixel's middle, which gives the hole a soft edge one pixel wide:
            // at d = 9 the factor is 0 and the pixel clears, at d = 10 it is 0.5, and from 10.5
            // outwards the alpha stays as it was.
            float d = Vec2::Distance({x + 0.5f, y + 0.5f}, centre);
            Color c = Bitmap::Unpack(bmp.Get(x, y));
            bmp.Set(x, y, Bitmap::Pack(c.WithAlpha(c.a * Clamp01(d - 9.5f))));
        }
    // Comes after the hole is cut: the other way round, the loop would also erase the shadow that
    // falls inside the ring.
    DropShadow(bmp, {0, 2}, 1.5f, kPanelInk.WithAlpha(0.6f));
    return MakePicture(std::move(bmp), 2);
}

} // namespace

OptionManager::OptionManager()
    : GameObject("OptionManager"), privacyPolicy(TILEKEEP_PRIVACY_POLICY_URL),
      termsOfService(TILEKEEP_TERMS_OF_SERVICE_URL)
{
    Build();

    openBtn->onClick.AddListener(
        [this]
        {
            PlayLobbySound(SoundManager::popupOpen);
            _shade->SetActive(true);
            OpenPanel(*settingPanel);
        });
    closeBtn->onClick.AddListener(
        [this]
        {
            PlayLobbySound(SoundManager::popupClose);
            ClosePanel(*settingPanel).OnComplete([this] { _shade->SetActive(false); });
        });
    // The lobby music starts here.
    _switches->Show();
    // Hidden directly, not through ClosePanel, so the lobby does not open with a closing
    // animation.
    settingPanel->SetActive(false);

    privacyPolicyBtn->onClick.AddListener([this] { PrivacyPolicyURL(); });
    termsOfServiceBtn->onClick.AddListener([this] { TermsOfServiceURL(); });
}

// Defined here, where sound_switches.h is included: the header just forward-declares
// SoundSwitches, and the unique_ptr needs the full type to delete it.
OptionManager::~OptionManager() {}

void OptionManager::Build()
{
    openBtn = MakeButton("SettingButton", "", nullptr, {222, 412}, {64, 56}, Color::Hex(0x2f5d8a));
    MakeImage("SettingIcon", openBtn, {}, {38, 38}, GearPicture());

    _shade = Instantiate<Image>("SettingShade");
    _shade->size = {kViewWidth, kViewHeight};
    _shade->color = Color::Hex(0x050a12, 0.7f);
    // One below the panel's order, so the shade dims what lies behind the panel but not the panel
    // itself.
    _shade->sortingOrder = kPanelOrder - 1;
    _shade->SetActive(false);

    settingPanel = Instantiate<Panel>("SettingPanel");
    settingPanel->size = {440, 560};
    settingPanel->color = Color::Hex(0x1b2738);
    settingPanel->cornerRadius = 26;
    settingPanel->sortingOrder = kPanelOrder;
    MakeText("SettingTitle", "Settings", settingPanel, {0, 226}, {300, 60},
             {.pixelSize = 42, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    closeBtn = MakeButton("SettingCloseButton", "", settingPanel, {178, 232}, {56, 56}, Color::Hex(0xb0523f));
    MakeImage("SettingCloseIcon", closeBtn, {}, {30, 30}, LobbyIconPicture(LobbyIcon::Close));
    auto* rule = MakeImage("SettingTitleRule", settingPanel, {0, 186}, {380, 3}, nullptr);
    rule->color = Color::Hex(0x2e4560);

    const TextStyle caption{.pixelSize = 30, .color = Color::Hex(0xe8f0ff), .align = TextAlign::Left};
    MakeText("MusicCaption", "Music", settingPanel, {-70, 110}, {200, 50}, caption);
    MakeText("SoundCaption", "Sound", settingPanel, {-70, 0}, {200, 50}, caption);
    _switches = std::make_unique<SoundSwitches>(
        SoundSwitchesSetup{.parent = settingPanel,
                           .musicAt = {120, 110},
                           .soundAt = {120, 0},
                           .size = {84, 84},
                           .musicOnName = "MusicOnButton",
                           .musicOffName = "MusicOffButton",
                           .soundOnName = "SoundOnButton",
                           .soundOffName = "SoundOffButton",
                           .restartMusic = [](SoundManager& sounds) { sounds.BGM(SoundManager::bgmClip); }});

    const TextStyle label{.pixelSize = 26};
    privacyPolicyBtn = MakeButton("PrivacyPolicyButton", "Privacy Policy", settingPanel, {0, -116}, {340, 66},
                                  Color::Hex(0x3f7fcf), label);
    termsOfServiceBtn = MakeButton("TermsOfServiceButton", "Terms of Service", settingPanel, {0, -202},
                                   {340, 66}, Color::Hex(0x3f7fcf), label);
}

void OptionManager::PrivacyPolicyURL()
{
    OpenUrl(privacyPolicy);
}

void OptionManager::TermsOfServiceURL()
{
    OpenUrl(termsOfService);
}

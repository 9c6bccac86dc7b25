/*
 * Shows one family in a modal panel and lets the player pay for its next level. The constructor
 * builds the widgets, fills them through CheckForLevelUp and starts the opening animation, so the
 * owner sets onLevelUp and onClosed on a panel that is already showing. A level-up tests
 * CanLevelUp again, pays, refills the panel and then tells the owner. Closing runs the other way:
 * the buttons go dead first, the panel shrinks, and only then are panel and shade destroyed and
 * the owner told. The family is held by pointer and must outlive the panel.
 */
#include "lobby/collection_info_panel.h"

#include "core/palette.h"
#include "core/sound_manager.h"
#include "core/wallet.h"
#include "lobby/collection_art.h"
#include "lobby/collection_icon.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/text.h"
#include "platform/tween.h"

#include <string>

namespace
{
constexpr int kPanelOrder = 60; // over the collection, under the settings
constexpr Vec2 kPanelSize{450, 640};
constexpr float kDescWidth = 390;

void PlaySound(const char* clip)
{
    // Without a sound manager the panel works silently.
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(clip);
}

const char* PropertyName(UnitProperties property)
{
    switch (property)
    {
    case UnitProperties::Darkness:
        return "Darkness";
    case UnitProperties::Physics:
        return "Physical";
    case UnitProperties::Water:
        return "Water";
    case UnitProperties::Poison:
        return "Poison";
    case UnitProperties::Fire:
        return "Fire";
    case UnitProperties::None:
        // None has no name, so the panel leaves the text beside its badge empty.
        break;
    }
    return "";
}

const TextStyle kCaption{.pixelSize = 16, .color = Color::Hex(0x9fb7d0)};
} // namespace

bool CanLevelUp(const CharacterBase& family)
{
    // Level 14 is the top: a family at 13 can still rise, one at 14 cannot. The level needs its
    // own test, because a piece need of 0, which ShowPieces takes for the top level, would be met
    // by any count. Exactly enough pieces or coins will do.
    return family.unLock && family.unitPieceLevel < 14 &&
           family.UnitPieceCount >= family.UnitPieceMaxPiece() &&
           Wallet::Coins() >= family.CharacterLevelUpCoin();
}

InformationPanel::InformationPanel(CharacterBase& family) : Panel("InformationPanel"), characterBase(&family)
{
    // Dims the collection and keeps the pointer off it.
    _shade = Instantiate<Image>("InformationShade");
    _shade->size = {kViewWidth, kViewHeight};
    _shade->color = Color::Hex(0x050a12, 0.75f);
    // One below the panel, so the shade covers what is under order 59 but not the panel itself.
    _shade->sortingOrder = kPanelOrder - 1;
    _shade->raycastTarget = true;

    size = kPanelSize;
    color = Color::Hex(0x1b2738);
    cornerRadius = 26;
    sortingOrder = kPanelOrder;
    raycastTarget = true;
    _nameText = MakeText(
        "InfoName", "", this, {0, 280}, {330, 56},
        {.pixelSize = 38, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    closeBtn = MakeButton("InfoCloseButton", "", this, {183, 284}, {56, 56}, Color::Hex(0xb0523f));
    MakeText("InfoCloseMark", "X", closeBtn, {}, {56, 56}, {.pixelSize = 28});
    MakeImage("InfoTitleRule", this, {0, 244}, {390, 3})->color = Color::Hex(0x2e4560);

    _unitBack = MakeImage("InfoUnitBack", this, {-104, 128}, {152, 198});
    _unitImage = MakeImage("InfoUnitImage", _unitBack, {0, 22}, {124, 124});
    _unitLevelText = MakeText("InfoUnitLevel", "", _unitBack, {0, -70}, {140, 34},
                              {.pixelSize = 26, .outlineWidth = 2, .outlineColor = kPanelInk});

    MakeText("InfoElementCaption", "ELEMENT", this, {94, 206}, {190, 24}, kCaption);
    _propertyImage = MakeImage("InfoProperty", this, {40, 168}, {40, 40});
    _propertyText = MakeText("InfoPropertyText", "", this, {120, 168}, {120, 34},
                             {.pixelSize = 22, .color = Color::Hex(0xe8f0ff), .align = TextAlign::Left});
    MakeText("InfoPiecesCaption", "PIECES", this, {94, 110}, {190, 24}, kCaption);
    _pieceSlider = MakePieceBar("InfoPieceSlider", this, {94, 76}, {190, 26}, 17, _pieceText);

    MakeImage("InfoDescBack", this, {0, -60}, {400, 150}, StripPicture({400, 150}));
    _noticeText = MakeText("InfoDesc", "", this, {0, -60}, {kDescWidth - 20, 130},
                           {.pixelSize = 18, .bold = false, .color = Color::Hex(0xe8f0ff)});

    _levelUpText = MakeText("InfoLevelUpCaption", "LEVEL UP", this, {0, -170}, {300, 26}, kCaption);
    levelUpBtn = MakeButton("InfoLevelUpButton", "", this, {0, -230}, {300, 76}, Color::Hex(0x4f9a5c),
                            {.pixelSize = 30, .outlineWidth = 2, .outlineColor = kPanelInk});
    _coin = MakeImage("InfoLevelUpCoin", levelUpBtn, {-58, 0}, {36, 36}, CoinPicture());
    levelUpBtn->onClick.AddListener([this] { LevelUp(); });
    closeBtn->onClick.AddListener([this] { ClosePanel(); });

    // Fills the texts and pictures before the opening animation starts, so the panel never grows
    // in empty.
    CheckForLevelUp();
    OpenPanel(*this);
}

InformationPanel::~InformationPanel() {}

void InformationPanel::CheckForLevelUp()
{
    // The answer holds only for the moment of the call. If coins or pieces change elsewhere while
    // the panel is open, this has to be called again to update the button.
    levelUpBtn->interactable = CanLevelUp(*characterBase);
    Information();
}

void InformationPanel::Information()
{
    CharacterBase& family = *characterBase;
    _nameText->text = std::string(UnitGroupName(family.unitGroup));
    _unitBack->picture = CardBackPicture(family.UnitGrade);
    // Uses the real portrait even for a locked family, unlike the card in the collection;
    // CanLevelUp keeps the button disabled for it.
    _unitImage->picture = family.GetSpriteForLevel(family.unitPieceLevel);
    _unitLevelText->text = "LV." + std::to_string(family.unitPieceLevel);
    _propertyImage->picture = PropertyBadgePicture(family.UnitProperty);
    _propertyText->text = PropertyName(family.UnitProperty);
    // Wrapped to 370, the width of the text's own box, and measured in the style it is drawn with,
    // so that the line breaks fit.
    _noticeText->text = WrapText(family.UnitDesc, _noticeText->style, kDescWidth - 20);
    ShowPieces(*_pieceSlider, *_pieceText, family);
    // The same limit as in CanLevelUp, written the other way round; the two must change together.
    const bool top = family.unitPieceLevel > 13;
    Text* label = levelUpBtn->Label();
    label->text = top ? "Max Level" : std::to_string(family.CharacterLevelUpCoin());
    // Below the top the cost moves 20 to the right to make room for the coin at its left; "Max
    // Level" has no coin and sits in the middle.
    label->localPosition.x = top ? 0 : 20;
    _coin->SetActive(!top);
    _levelUpText->SetActive(!top);
}

void InformationPanel::LevelUp()
{
    // The button's state dates from the last CheckForLevelUp, so the conditions are tested again
    // before anything is paid.
    if (!CanLevelUp(*characterBase))
        return;
    PlaySound(SoundManager::levelUpBtnSound);
    // The payment is done within the start; the routine only waits a frame after it.
    StartRoutine(characterBase->UnitLevelUp(characterBase->unitGroup));
    // Runs after the payment so that it reads the new level, pieces and coins. Going from 13 to
    // 14, it disables the button and shows "Max Level".
    CheckForLevelUp();
    // Called last, when family and panel already show the new level, so the owner can refresh its
    // own cards from them.
    if (onLevelUp)
        onLevelUp();
}

void InformationPanel::ClosePanel()
{
    PlaySound(SoundManager::popupClose);
    // Both buttons are disabled for the length of the animation, or a second click could start
    // another close or pay for a level meanwhile. The call below needs its leading colons to reach
    // the free function, since this method hides it by having the same name.
    levelUpBtn->interactable = closeBtn->interactable = false;
    ::ClosePanel(*this).OnComplete(
        [this]
        {
            // The shade was never made a child of the panel, so it has to be destroyed separately.
            // It stays until the animation ends and keeps the pointer off the collection until
            // then.
            Destroy(_shade);
            Destroy(this);
            if (onClosed)
                onClosed();
        });
}

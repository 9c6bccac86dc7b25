#pragma once
// A family's information panel, opened from the collection: its picture and level, element,
// description and pieces, and the level-up button with its coin cost ("Max Level" at the top).
// The combat figures and the skill list join it later.

#include "platform/ui.h"
#include "units/character_base.h"

#include <functional>

class InformationPanel : public Panel
{
public:
    // Shown at once, growing from nothing.
    explicit InformationPanel(CharacterBase& family);
    ~InformationPanel() override;

    CharacterBase* characterBase = nullptr;
    Button* levelUpBtn = nullptr;
    Button* closeBtn = nullptr;
    // After each level-up it pays for, and once it has closed.
    std::function<void()> onLevelUp;
    std::function<void()> onClosed;

    // Enabled only when the family can level; then fills the panel.
    void CheckForLevelUp();
    // Plays its sound, shrinks away and is destroyed with its shade.
    void ClosePanel();

private:
    void Information();
    void LevelUp();

    Image* _shade = nullptr;
    Text* _nameText = nullptr;
    Image* _unitBack = nullptr;
    Image* _unitImage = nullptr;
    Text* _unitLevelText = nullptr;
    Image* _propertyImage = nullptr;
    Text* _propertyText = nullptr;
    Text* _noticeText = nullptr;
    Slider* _pieceSlider = nullptr;
    Text* _pieceText = nullptr;
    Text* _levelUpText = nullptr;
    Image* _coin = nullptr;
};

// Pieces and coins enough, and below the top level.
bool CanLevelUp(const CharacterBase& family);

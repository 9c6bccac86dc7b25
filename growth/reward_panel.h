#pragma once
// The offer panel of the level-up choice, the boxes and the wave reward: up to three cards in
// their grade's colour, each with the power's icon, title and description, and the re-roll button
// with its advertisement mark. One root object (a shade over the battle) holds it all; the panel
// grows in when opened and shrinks away when closed.

#include "core/ads_manager.h"
#include "core/unit_kinds.h"
#include "growth/power_type_manager.h"
#include "platform/bitmap.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Button;
class Image;
class Panel;
class Text;
class Widget;

// One offer as its card shows it.
struct OfferCard
{
    PictureRef icon;
    UnitGrades grade = UnitGrades::G;
    std::string title;
    std::string text;
};

// The card of an entry: its icon and grade, or for a power of a deck unit (family set) that
// unit's level 1 picture and grade.
OfferCard CardFor(Data& data, std::optional<UnitGroups> family = std::nullopt);

class RewardPanel
{
public:
    static constexpr int kOffers = 3;

    // name: the panel's ("LevelUpRewardPanel"); the root is name + "Shade". onPick gets the entry of
    // the card clicked; onReroll runs when the re-roll is.
    RewardPanel(const std::string& name, const std::string& title, std::function<void(Data&)> onPick,
                std::function<void()> onReroll);

    Widget* root = nullptr;
    Panel* panel = nullptr;
    Text* title = nullptr;
    std::array<Button*, kOffers> offers{};
    std::array<Text*, kOffers> texts{};
    std::array<Image*, kOffers> icons{};
    Button* reroll = nullptr;

    // The offers on their cards (as many as offers), the rest hidden.
    void Show(std::vector<Data*> shown, const std::vector<OfferCard>& cards);
    // The offers shown while open; empty after Close.
    const std::vector<Data*>& Offers() const { return _offers; }
    void Open();
    void Close();
    // Open: from Open to Close. Shown: until the closing has shrunk it away.
    bool IsOpen() const { return _open; }
    bool IsShown() const;

    // A new choice: its one re-roll is there (unless shown is false, as in the tutorial).
    void ResetReroll(bool shown);
    // The re-roll button: asks for the advertisement of that purpose and hides the button while it
    // shows; an advertisement that is not ready leaves it.
    void AskReroll(ButtonType purpose);
    // The advertisement paid nothing: the re-roll is still there.
    void RerollMissed();

private:
    std::function<void(Data&)> _onPick;
    std::function<void()> _onReroll;
    bool _open = false;
    bool _rerollAsked = false;
    std::vector<Data*> _offers;
    std::array<Text*, kOffers> _titles{};
    std::array<Image*, kOffers> _pips{};
};

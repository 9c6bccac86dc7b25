#pragma once
// The lobby's collection, "CollectionPanel": the deck row of four, the unlocked families and the
// locked ones, each a card (lobby/collection_icon.h). A tapped card offers information, level up,
// remove or use; a use on a full deck starts a swap (the deck pulses until one of it is tapped).
// A locked family unlocks by itself once it holds the pieces of its first level. The main panel
// shows copies of the deck's cards.

#include "platform/instance.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "units/character_base.h"

#include <map>
#include <vector>

class InformationPanel;
class UnitIcon;

class HoldCharacterList : public Panel, public SingleInstance<HoldCharacterList>
{
public:
    // Builds the tab hidden (the bottom menu shows it), with every family's card.
    HoldCharacterList();
    ~HoldCharacterList() override;

    // The eleven family templates in collection order.
    std::vector<CharacterBase*> characterList;
    Widget* selectedContent = nullptr;       // the deck row
    Widget* activateUnitContent = nullptr;   // unlocked families not in the deck
    Widget* inActivateUnitContent = nullptr; // locked families
    // The main panel's deck row, where the copies go (null: none shown).
    Widget* mainUnitContent = nullptr;
    // Each deck card and its copy on the main panel.
    std::map<UnitIcon*, UnitIcon*> UnitIconMapping;
    std::vector<UnitIcon*> unitList; // cards of the families not in the deck, in collection order
    std::vector<UnitIcon*> topList;  // the deck's cards, in deck order
    UnitIcon* selectedToSwap = nullptr;

    // Refreshes every card of the family after its pieces changed, unlocking it when it holds
    // enough. Every reward that credits pieces calls it.
    void UpdateRewardPiece(CharacterBase& family);
    // The main panel's deck row: its copies of the deck's cards are made there now and after each
    // change of the deck, full-size cards 122 reference pixels apart about the row's centre (scale
    // the row to fit them).
    void SetMainUnitContent(Widget* row);
    void UpdateMainUnitContent();
    void SyncWithSelected(UnitIcon& icon);
    // A tap on a card's body: its overlay opens (another one closes), or a pending swap ends.
    void SwapBackGround(UnitIcon& icon);
    // The pending card takes the tapped deck card's place in the deck.
    void SwapUnitInstances(UnitIcon& first, UnitIcon& second);
    // The card showing its overlay, or null.
    UnitIcon* ActiveIcon() const { return _activeStatusPanel; }
    UnitIcon* CardOf(UnitGroups family) const;
    // The information panel open now, or null.
    InformationPanel* OpenInformationPanel() const { return _informationPanel; }

    // A press outside the open overlay closes it.
    void Update() override;
    void OnEnable() override;

private:
    void InstanceUnit();
    void SetupUnitIcon(UnitIcon& icon);
    void UpdateUnit(UnitIcon& icon);
    void CloseOverlay();
    void Use(UnitIcon& icon);
    void Remove(UnitIcon& icon);
    void OpenInformation(CharacterBase& family);
    void Unlock(CharacterBase& family);
    // Places the cards: the deck in its row, the others in rows of four under their captions.
    void Layout();
    Routine SwapPulse();

    std::vector<UnitIcon*> _cards; // by family
    std::vector<UnitIcon*> _copies;
    UnitIcon* _activeStatusPanel = nullptr;
    InformationPanel* _informationPanel = nullptr;
    Text* _deckCaption = nullptr;
    Widget* _collectionArea = nullptr;
    Text* _unlockedCaption = nullptr;
    Text* _lockedCaption = nullptr;
    // The first grade-B and grade-P unlocks of this visit are reported.
    bool _blueUnlock = false;
    bool _purpleUnlock = false;
};

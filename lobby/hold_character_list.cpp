/*
 * Builds one card for each family template and keeps it in one of two lists, topList for the
 * deployed and unitList for the rest, alongside the deck held by SelectedUnitHolder. Button
 * listeners set in InstanceUnit lead to Use, Remove or a swap; these change the holder, move cards
 * between the lists, rebuild the main panel's copies and let Layout place everything again.
 * selectedToSwap is the shared mode switch: while it is set, a tap on a card's body serves the
 * swap and opens no overlay. New pieces and level-ups arrive through UpdateRewardPiece, which can
 * unlock the family before refreshing its cards.
 */
#include "lobby/hold_character_list.h"

#include "core/analytics_events.h"
#include "core/palette.h"
#include "core/save_keys.h"
#include "core/sound_manager.h"
#include "lobby/collection_art.h"
#include "lobby/collection_icon.h"
#include "lobby/information_panel.h"
#include "lobby/lobby_art.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "units/families.h"
#include "units/goods.h"
#include "units/selected_unit_holder.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Between the top bar and the bottom menu.
constexpr int kColumns = 4;
constexpr float kColumnStep = 122;
constexpr float kRowStep = kCardSize.y + 10;
constexpr float kDeckY = 252;
constexpr float kAreaTop = 150;          // the collection's captions and rows start here
constexpr float kAreaHeight = 150 + 372; // down to just above the panel's foot
constexpr float kCaptionHeight = 30;
constexpr float kDimmed = 0.3f; // the cards a swap cannot take
constexpr float kPulseScale = 0.95f;
constexpr float kPulseSeconds = 0.5f;

const TextStyle kCaption{.pixelSize = 19, .color = Color::Hex(0x9fb7d0)};

void PlaySound(const char* clip)
{
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(clip);
}

// Walks up the parents starting with obj itself, so the root counts as inside itself and a null
// obj gives false.
bool IsWithin(const GameObject* obj, const GameObject* root)
{
    for (; obj; obj = obj->Parent())
        if (obj == root)
            return true;
    return false;
}

Widget* Container(const char* name, GameObject* parent)
{
    auto* widget = Instantiate<Widget>(name);
    widget->SetParent(parent);
    return widget;
}

// The four columns are centred on x 0, at -183, -61, 61 and 183. The index wraps, so 5 falls in
// the second column at -61.
float ColumnX(std::size_t index)
{
    return (static_cast<float>(index % kColumns) - 1.5f) * kColumnStep;
}

// Keeps the order of the remaining cards, and leaves the list as it is when the icon is not in it.
void Erase(std::vector<UnitIcon*>& list, UnitIcon* icon)
{
    list.erase(std::remove(list.begin(), list.end(), icon), list.end());
}
} // namespace

// The captions and containers are made first because InstanceUnit ends in Layout, which writes to
// them.
HoldCharacterList::HoldCharacterList() : Panel("CollectionPanel")
{
    StyleTabPanel(*this);

    _deckCaption = MakeText("DeckCaption", "", this, {0, 350}, {480, 28}, kCaption);
    auto* strip = Instantiate<Image>("DeckStrip");
    strip->SetParent(this);
    strip->localPosition = {0, kDeckY, 0};
    strip->size = {506, kCardSize.y + 22};
    strip->picture = StripPicture(strip->size);
    // The empty slots use the same ColumnX and kDeckY as the deck's cards, so a card comes to lie
    // on its slot.
    for (std::size_t i = 0; i < SelectedUnitHolder::DeckSize; ++i)
    {
        auto* slot = Instantiate<Image>("DeckSlot");
        slot->SetParent(this);
        slot->localPosition = {ColumnX(i), kDeckY, 0};
        slot->size = kCardSize;
        slot->picture = EmptyDeckSlotPicture();
    }
    selectedContent = Container("SelectedContent", this);
    selectedContent->localPosition = {0, kDeckY, 0};
    // The area's origin is its top edge. Layout stacks the sections downwards from there, so
    // shrinking the area leaves its top in place.
    _collectionArea = Container("CollectionArea", this);
    _collectionArea->localPosition = {0, kAreaTop, 0};
    _unlockedCaption = MakeText("UnlockedCaption", "COLLECTION", _collectionArea, {}, {480, 26}, kCaption);
    activateUnitContent = Container("ActivateUnitContent", _collectionArea);
    _lockedCaption = MakeText("LockedCaption", "LOCKED", _collectionArea, {}, {480, 26}, kCaption);
    inActivateUnitContent = Container("InActivateUnitContent", _collectionArea);

    InstanceUnit();
    SetActive(false);
}

HoldCharacterList::~HoldCharacterList() {}

// Makes the cards and refills the holder's deck from the families' selected flags. The holder is a
// shared instance, so its list is cleared first; otherwise a second build would push the same
// families again.
void HoldCharacterList::InstanceUnit()
{
    SelectedUnitHolder& holder = SelectedUnitHolder::Instance();
    holder.selectedUnit.clear();
    characterList = MakeFamilyTemplates(this);
    for (CharacterBase* family : characterList)
    {
        auto* icon = Instantiate<UnitIcon>(*family, "");
        _cards.push_back(icon);
        icon->unitBtn->onClick.AddListener([this, icon] { SwapBackGround(*icon); });
        icon->infoBtn->onClick.AddListener(
            [this, icon]
            {
                PlaySound(SoundManager::popupOpen);
                OpenInformation(*icon->characterBase);
            });
        // Nothing is paid from the card itself: this opens the same panel as the information
        // button, and the payment is made there.
        icon->levelUpBtn->onClick.AddListener([this, icon] { OpenInformation(*icon->characterBase); });
        icon->removeBtn->onClick.AddListener([this, icon] { Remove(*icon); });
        icon->useBtn->onClick.AddListener([this, icon] { Use(*icon); });
        if (family->selected && (!family->unLock || holder.IsFull()))
        {
            // A save that deploys a locked family, or more than four, is mended: the deck keeps the
            // first four unlocked ones.
            Log::Warning(CharacterBase::Key(family->unitGroup, CharacterBase::SelectKey) +
                         " was \"true\" for a family " +
                         (family->unLock ? "past a full deck" : "still locked") +
                         "; it is taken out of the deck");
            holder.Remove(*family);
        }
        SetupUnitIcon(*icon);
        // Read again here because the mend above may have changed it. The holder's list and
        // topList are filled together and so start in the same order.
        if (family->selected)
        {
            holder.selectedUnit.push_back(family->unitGroup);
            topList.push_back(icon);
        }
        else
            unitList.push_back(icon);
    }
    // A second pass, once each family has its card in a list: a family whose saved pieces already
    // suffice is unlocked here, and Unlock looks up the card and lays out the lists.
    for (CharacterBase* family : characterList)
        UpdateRewardPiece(*family);
    // Unlock lays out too, but on a start where nothing unlocks this is the call that places the
    // cards.
    Layout();
}

void HoldCharacterList::SetupUnitIcon(UnitIcon& icon)
{
    // A locked card does not take taps until its family unlocks.
    icon.unitBtn->interactable = icon.characterBase->unLock;
    UpdateUnit(icon);
}

void HoldCharacterList::UpdateUnit(UnitIcon& icon)
{
    // CanLevelUp is asked at this moment, from pieces, level and coins, so this has to run again
    // after one of them changes.
    icon.Refresh(CanLevelUp(*icon.characterBase));
}

// Searches the collection's own cards, not the copies on the main panel; null when no card has
// that family.
UnitIcon* HoldCharacterList::CardOf(UnitGroups family) const
{
    for (UnitIcon* icon : _cards)
        if (icon->characterBase->unitGroup == family)
            return icon;
    return nullptr;
}

void HoldCharacterList::UpdateRewardPiece(CharacterBase& family)
{
    // Holding exactly the needed number is enough. A family already unlocked skips this, so its
    // unlock is neither logged nor saved twice.
    if (family.unitGroup != UnitGroups::None && !family.unLock &&
        family.UnitPieceCount >= family.UnitPieceMaxPiece())
        Unlock(family);
    // Cards are matched by the address of the family, not by its group, so the caller must pass
    // the same object the card points to.
    for (UnitIcon* icon : _cards)
        if (icon->characterBase == &family)
            UpdateUnit(*icon);
    for (UnitIcon* copy : _copies)
        if (copy->characterBase == &family)
            UpdateUnit(*copy);
}

// The flag is set before SetupUnitIcon and Layout because both read it: the first to let the card
// take taps, the second to move it from the locked section to the unlocked one.
void HoldCharacterList::Unlock(CharacterBase& family)
{
    if (family.UnitGrade == UnitGrades::B && !_blueUnlock)
    {
        _blueUnlock = true;
        LogGameEvent(GameEvents::BlueUnlocked);
    }
    if (family.UnitGrade == UnitGrades::P && !_purpleUnlock)
    {
        _purpleUnlock = true;
        LogGameEvent(GameEvents::PurpleUnlocked);
    }
    if (family.unitGroup == UnitGroups::DeathChiller)
        LogGameEvent(GameEvents::ChillerUnlocked);
    if (family.unitGroup == UnitGroups::DarkElf)
        LogGameEvent(GameEvents::DarkElfUnlocked);
    family.unLock = true;
    // Unlocking spends no pieces: a family unlocked with its first level's pieces can level at once.
    Store& store = Prefs();
    store.SetString(CharacterBase::Key(family.unitGroup, CharacterBase::UnLockKey), "true");
    store.Save();
    if (UnitIcon* icon = CardOf(family.unitGroup))
        SetupUnitIcon(*icon);
    Layout();
}

// Passing null takes the copies away and shows none until another row is set.
void HoldCharacterList::SetMainUnitContent(Widget* row)
{
    mainUnitContent = row;
    UpdateMainUnitContent();
}

// Copies are not moved but destroyed and made again in topList order, so a pointer to a copy does
// not outlast a change of the deck. The list and the map are emptied before the early return,
// which keeps them from pointing at destroyed copies when there is no row.
void HoldCharacterList::UpdateMainUnitContent()
{
    for (UnitIcon* copy : _copies)
        Destroy(copy);
    _copies.clear();
    UnitIconMapping.clear();
    if (!mainUnitContent)
        return;
    for (std::size_t i = 0; i < topList.size(); ++i)
    {
        UnitIcon* card = topList[i];
        auto* copy = Instantiate<UnitIcon>(*card->characterBase, "Main");
        copy->SetParent(mainUnitContent);
        copy->localPosition = {ColumnX(i), 0, 0};
        // The copy hides its overlay before SyncWithSelected, which passes that hidden state on to
        // the deck card.
        copy->unitBtn->onClick.AddListener(
            [this, copy]
            {
                PlaySound(SoundManager::popupOpen);
                copy->ShowOverlay(false);
                OpenInformation(*copy->characterBase);
                SyncWithSelected(*copy);
            });
        UpdateUnit(*copy);
        _copies.push_back(copy);
        UnitIconMapping[card] = copy;
    }
}

// Works from either side of a pair: given a card it finds the copy, given a copy the card. The
// state goes from the argument to its partner. A card outside the deck has no partner and is left
// alone.
void HoldCharacterList::SyncWithSelected(UnitIcon& icon)
{
    UnitIcon* partner = nullptr;
    for (auto [card, copy] : UnitIconMapping)
        if (card == &icon)
            partner = copy;
        else if (copy == &icon)
            partner = card;
    if (!partner)
        return;
    partner->ShowOverlay(icon.OverlayShown());
    UpdateUnit(icon);
    UpdateUnit(*partner);
}

void HoldCharacterList::SwapBackGround(UnitIcon& icon)
{
    if (selectedToSwap)
    {
        // During a swap only a deck card has an effect. Taps on other cards, the pending one
        // included, leave the swap waiting.
        if (std::find(topList.begin(), topList.end(), &icon) != topList.end())
            SwapUnitInstances(*selectedToSwap, icon);
        return;
    }
    PlaySound(SoundManager::unitSelect);
    // At most one overlay is open: the previous one is hidden unless it belongs to this same card.
    if (_activeStatusPanel && _activeStatusPanel != &icon)
        _activeStatusPanel->ShowOverlay(false);
    _activeStatusPanel = &icon;
    icon.ShowActions(CanLevelUp(*icon.characterBase), icon.characterBase->selected);
    icon.ShowOverlay(true);
}

void HoldCharacterList::CloseOverlay()
{
    if (_activeStatusPanel)
        _activeStatusPanel->ShowOverlay(false);
    _activeStatusPanel = nullptr;
}

void HoldCharacterList::Update()
{
    const Input& input = GameInput();
    if (!_activeStatusPanel || !input.GetPointerDown())
        return;
    // A press off the UI gives null, which counts as outside and closes the overlay. A press on
    // infoBack or one of its children leaves it open, so the buttons there still get their click.
    const Widget* under = input.IsPointerOverUI() ? GameUi().WidgetAt(input.PointerPosition()) : nullptr;
    if (!IsWithin(under, _activeStatusPanel->infoBack))
        CloseOverlay();
}

void HoldCharacterList::OnEnable()
{
    // Hiding the tab stopped the pulse of a pending swap.
    if (selectedToSwap)
        StartRoutine(SwapPulse());
}

// With a free place the card joins the deck at once. On a full deck nothing in the deck changes
// yet: the card is only remembered in selectedToSwap, and SwapUnitInstances does the exchange when
// a deck card is tapped.
void HoldCharacterList::Use(UnitIcon& icon)
{
    PlaySound(SoundManager::unitSelect);
    SelectedUnitHolder& holder = SelectedUnitHolder::Instance();
    CloseOverlay();
    if (!holder.IsFull())
    {
        holder.Add(*icon.characterBase);
        Erase(unitList, &icon);
        topList.push_back(&icon);
        UpdateUnit(icon);
        UpdateMainUnitContent();
        Layout();
        return;
    }
    if (selectedToSwap)
        return;
    selectedToSwap = &icon;
    icon.swapMark->SetActive(true);
    // The other cards step back behind the deck and take no taps until the swap is done.
    for (UnitIcon* other : unitList)
        if (other != &icon)
        {
            other->alpha = kDimmed;
            other->unitBtn->interactable = false;
        }
    Layout();
    // Must come after selectedToSwap is set, since the routine ends at once while it is null.
    StartRoutine(SwapPulse());
}

void HoldCharacterList::SwapUnitInstances(UnitIcon& first, UnitIcon& second)
{
    SelectedUnitHolder& holder = SelectedUnitHolder::Instance();
    // A swap starts on a full deck, so the tapped family leaves before the pending one joins. The
    // new card is appended to topList: with A B C D deployed, putting E in for B gives the row A C
    // D E.
    holder.Remove(*second.characterBase);
    holder.Add(*first.characterBase);
    Erase(topList, &second);
    topList.push_back(&first);
    Erase(unitList, &first);
    unitList.push_back(&second);
    selectedToSwap = nullptr;
    for (UnitIcon* icon : _cards)
    {
        // The tweens are stopped before the scale is reset, or a pulse still running would write
        // its own scale over it. SetupUnitIcon then takes the button's state from unLock, so
        // locked cards stay closed to taps.
        Tweens().Kill(*icon);
        icon->localScale = {1, 1, 1};
        icon->alpha = 1;
        icon->swapMark->SetActive(false);
        SetupUnitIcon(*icon);
    }
    UpdateMainUnitContent();
    Layout();
}

void HoldCharacterList::Remove(UnitIcon& icon)
{
    SelectedUnitHolder::Instance().Remove(*icon.characterBase);
    CloseOverlay();
    Erase(topList, &icon);
    unitList.push_back(&icon);
    UpdateUnit(icon);
    UpdateMainUnitContent();
    Layout();
}

void HoldCharacterList::OpenInformation(CharacterBase& family)
{
    CloseOverlay();
    // The pointer stays set until onClosed runs, after the closing animation, so a second panel
    // cannot open over the first.
    if (_informationPanel)
        return;
    _informationPanel = Instantiate<InformationPanel>(family);
    _informationPanel->onLevelUp = [this, &family] { UpdateRewardPiece(family); };
    _informationPanel->onClosed = [this] { _informationPanel = nullptr; };
}

// Works out the places afresh from the lists, the unlock flags and selectedToSwap, so it is to be
// called after a change to one of them. The running y starts at the area's top and goes negative
// downwards.
void HoldCharacterList::Layout()
{
    const std::size_t deckSize = SelectedUnitHolder::Instance().selectedUnit.size();
    _deckCaption->text = selectedToSwap ? "TAP A DEPLOYED UNIT TO SWAP"
                                        : "DEPLOYED  " + std::to_string(deckSize) + " / " +
                                              std::to_string(SelectedUnitHolder::DeckSize);
    _deckCaption->style.color = selectedToSwap ? kGold : kCaption.color;
    for (std::size_t i = 0; i < topList.size(); ++i)
    {
        topList[i]->SetParent(selectedContent);
        topList[i]->localPosition = {ColumnX(i), 0, 0};
    }

    // Both sections in collection order, each under its caption.
    std::vector<UnitIcon*> ordered = unitList;
    // The sort is on a copy because Use, Remove and swaps only append to unitList, so its own
    // order follows the taps.
    std::sort(ordered.begin(), ordered.end(),
              [](const UnitIcon* a, const UnitIcon* b)
              { return a->characterBase->unitGroup < b->characterBase->unitGroup; });
    float y = 0;
    auto section = [&](Text* caption, Widget* content, bool unlocked)
    {
        std::vector<UnitIcon*> icons;
        for (UnitIcon* icon : ordered)
            if (icon->characterBase->unLock == unlocked)
                icons.push_back(icon);
        // An empty section hides its caption and takes no height, so the next one moves up.
        caption->SetActive(!icons.empty());
        if (icons.empty())
            return;
        caption->localPosition.y = y - kCaptionHeight / 2;
        y -= kCaptionHeight;
        content->localPosition.y = y;
        for (std::size_t i = 0; i < icons.size(); ++i)
        {
            icons[i]->SetParent(content);
            icons[i]->localPosition = {ColumnX(i),
                                       -kCardSize.y / 2 - static_cast<float>(i / kColumns) * kRowStep, 0};
        }
        // Rounded up to whole rows: 4 cards give (4 + 3) / 4 = 1 and 5 cards give 2.
        const auto rows = static_cast<float>((icons.size() + kColumns - 1) / kColumns);
        y -= rows * kRowStep + 4;
    };
    section(_unlockedCaption, activateUnitContent, true);
    section(_lockedCaption, inActivateUnitContent, false);
    // A deck of two or fewer leaves more rows than fit: the collection shrinks to fit.
    const float scale = std::min(1.0f, kAreaHeight / -y);
    // The height used is -y, which is above 0 once a section has a card. At 600 the scale is 522 /
    // 600 = 0.87; at 400 it stays 1. Width shrinks with height, so the cards keep their shape.
    _collectionArea->localScale = {scale, scale, 1};
}

// Each round shrinks the deck's cards to 0.95 and back in two halves of 0.5 seconds, and the wait
// of 1 second matches that, so rounds follow one another without overlap. The loop ends at the
// first wake after selectedToSwap is cleared.
Routine HoldCharacterList::SwapPulse()
{
    while (selectedToSwap)
    {
        for (UnitIcon* icon : topList)
            NewSequence()
                .Append(DoScale(*icon, kPulseScale, kPulseSeconds))
                .Append(DoScale(*icon, 1.0f, kPulseSeconds));
        co_await WaitForSeconds(2 * kPulseSeconds);
    }
}

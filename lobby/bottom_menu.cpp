/*
 * Builds the bar at the foot of the lobby and switches between its panels. Each tab joins a panel
 * with two buttons in nearly the same place, a pressable one and a highlighted one that takes no
 * press. The constructor finds or makes the panels, wires the pressable buttons to Select and ends
 * by selecting the battle tab. The Tab value, the row in kLooks and the slot in _tabs share one
 * index, which holds it all together.
 */
#include "lobby/bottom_menu.h"

#include "core/palette.h"
#include "core/sound_manager.h"
#include "lobby/lobby_art.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace
{
constexpr float kMenuY = -424;
constexpr Vec2 kTabSize{132, 104};
// Two more than a selected tab's width, so that neighbours never touch.
constexpr float kTabStep = 134;

struct TabLook
{
    const char* name;
    const char* caption;
    const char* panel;
    LobbyIcon icon;
};

// The rows follow the order of the Tab enum, because TabName and the constructor turn one into the
// other by a plain cast.
constexpr TabLook kLooks[BottomMenu::kTabCount] = {
    {"BattleTab", "Battle", "MainPanel", LobbyIcon::Sword},
    {"CollectionTab", "Units", "CollectionPanel", LobbyIcon::Cards},
    {"StoreTab", "Store", "StorePanel", LobbyIcon::Chest},
    {"QuestTab", "Quests", "QuestPanel", LobbyIcon::Scroll},
};

// A tab still to come: its icon and name on a card that says so.
Panel* ComingSoon(const TabLook& look)
{
    // The root carries the panel's own name and is transparent to both eye and pointer; only the
    // card on it shows.
    auto* root = Instantiate<Panel>(look.panel);
    root->size = {kViewWidth, kViewHeight};
    root->color = Color::Clear();
    root->shadow = false;
    root->raycastTarget = false;
    Widget* card =
        MakeBox(std::string(look.panel) + "Card", root, {0, 80}, {440, 420}, Color::Hex(0x1b2738, 0.96f), 28);
    MakeImage(std::string(look.panel) + "Icon", card, {0, 70}, {150, 150}, LobbyIconPicture(look.icon));
    MakeText(std::string(look.panel) + "Title", look.caption, card, {0, -50}, {360, 60},
             {.pixelSize = 44, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    MakeText(std::string(look.panel) + "Soon", "Coming soon", card, {0, -120}, {360, 40},
             {.pixelSize = 26, .bold = false, .color = Color::Hex(0x9fb7d0)});
    return root;
}
} // namespace

std::string BottomMenu::TabName(Tab tab)
{
    return kLooks[static_cast<int>(tab)].name;
}

BottomMenu::BottomMenu() : GameObject("BottomMenu")
{
    auto* bar = MakeImage("BottomMenuBar", nullptr, {0, kMenuY - 4}, {kViewWidth, 120}, nullptr);
    bar->color = Color::Hex(0x0a1320, 0.96f);
    for (int i = 0; i < kTabCount; ++i)
    {
        const TabLook& look = kLooks[i];
        TabParts& tab = _tabs[i];
        // Looked up once, here. A panel created after the menu is not picked up, and its
        // placeholder stays in use.
        tab.panel = Objects().Find(look.panel, false);
        if (!tab.panel)
            tab.panel = ComingSoon(look);
        // 1.5 is half of the last index, which centres the four tabs: x is -201, -67, 67 and 201.
        // It has to change with kTabCount.
        const Vec2 at{(i - 1.5f) * kTabStep, kMenuY};
        tab.unClick = MakeButton(look.name, "", nullptr, at, kTabSize - Vec2{8, 8}, Color::Hex(0x1b2738));
        MakeImage(std::string(look.name) + "Icon", tab.unClick, {0, 12}, {56, 56},
                  LobbyIconPicture(look.icon));
        MakeText(std::string(look.name) + "Caption", look.caption, tab.unClick, {0, -32}, {120, 28},
                 {.pixelSize = 19, .color = Color::Hex(0x9fb7d0)});
        // A button's rounded look that takes no press.
        tab.click = MakeButton(std::string(look.name) + "Selected", "", nullptr, at + Vec2{0, 8}, kTabSize,
                               Color::Hex(0x3f7fcf));
        tab.click->interactable = false;
        // A button that is not interactable takes this tint; white keeps the highlight at its full
        // colour.
        tab.click->disabledTint = Color::White();
        MakeImage(std::string(look.name) + "SelectedIcon", tab.click, {0, 14}, {68, 68},
                  LobbyIconPicture(look.icon));
        MakeText(std::string(look.name) + "SelectedCaption", look.caption, tab.click, {0, -34}, {124, 30},
                 {.pixelSize = 21, .outlineWidth = 2, .outlineColor = kPanelInk});
        // Copied for the listener, since i has moved on by the time of a press.
        const auto which = static_cast<Tab>(i);
        tab.unClick->onClick.AddListener(
            [this, which]
            {
                if (SoundManager::Instance)
                    SoundManager::Instance->PlaySound(SoundManager::popupOpen);
                Select(which);
            });
    }
    // Up to here both looks of every tab are on; this call leaves one each. It goes past the
    // listener, so no sound plays when the lobby opens.
    Select(Tab::Battle);
}

// Sets every tab, not just the old and the new one, so it needs no earlier state and selecting the
// same tab twice changes nothing.
void BottomMenu::Select(Tab tab)
{
    _selected = tab;
    for (int i = 0; i < kTabCount; ++i)
    {
        const bool shown = static_cast<int>(tab) == i;
        _tabs[i].panel->SetActive(shown);
        _tabs[i].click->SetActive(shown);
        _tabs[i].unClick->SetActive(!shown);
    }
}

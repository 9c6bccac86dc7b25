#pragma once
// The lobby's tabs along the foot of the screen: battle (the main panel), the collection, the
// store and the quests. A tab shows its panel and its selected look, and hides the others'.

#include "platform/instance.h"
#include "platform/ui.h"

#include <array>
#include <string>

class BottomMenu : public GameObject, public SingleInstance<BottomMenu>
{
public:
    enum class Tab
    {
        Battle,
        Collection,
        Store,
        Quest
    };
    static constexpr int kTabCount = 4;

    // After the main panel; the collection is the scene's "CollectionPanel" when it has one, else
    // a "coming soon" card like the store's and the quests'.
    BottomMenu();

    void BattleClick() { Select(Tab::Battle); }
    void CardClick() { Select(Tab::Collection); }
    void StoreClick() { Select(Tab::Store); }
    void QuestClick() { Select(Tab::Quest); }
    void Select(Tab tab);
    Tab Selected() const { return _selected; }
    // "BattleTab", "CollectionTab", "StoreTab", "QuestTab".
    static std::string TabName(Tab tab);

private:
    struct TabParts
    {
        GameObject* panel = nullptr;
        Button* unClick = nullptr; // pressable while another tab is shown
        Button* click = nullptr;   // the selected look
    };
    std::array<TabParts, kTabCount> _tabs;
    Tab _selected = Tab::Battle;
};

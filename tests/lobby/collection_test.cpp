// The collection built as the lobby builds it, headless: the main panel's copies of the deck, and
// what a tap on a copy opens.

#include "lobby/collection_icon.h"
#include "lobby/hold_character_list.h"
#include "lobby/information_panel.h"
#include "lobby/select_scene.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/starter_deck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class CollectionTest : public ::testing::Test
{
protected:
    // The engine is a member and so already runs when this body starts; Prefs() and Instantiate
    // rely on that. The deck and the Cobra's unlock are stored before the scene is built, so that
    // the collection is built from them.
    CollectionTest()
    {
        Store& store = Prefs();
        StoreStarterDeck(store);
        store.SetString("CobraUnlock", "true");
        BuildSelectScene();
        list = HoldCharacterList::Instance;
        list->SetActive(true);
        row = Instantiate<Widget>("MainUnitContent");
    }

    // Steps of a sixtieth of a second: 30 frames are half a second.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(1.0f / 60.0f);
    }

    // The copies under the row, by family name.
    std::vector<std::string> Copies() const
    {
        // The names come in the order of the row's children, so comparing them checks the order of
        // the deck as well. Children that are no UnitIcon, and copies already destroyed but still
        // in the row, are left out.
        std::vector<std::string> names;
        for (GameObject* child : row->Children())
            if (auto* copy = dynamic_cast<UnitIcon*>(child); copy && !copy->IsDestroyed())
                names.push_back(std::string(UnitGroupName(copy->characterBase->unitGroup)));
        return names;
    }

    // The lobby reads its quest table.
    Engine engine{
        EngineSetup{.savePath = {}, .assetsDir = TILEKEEP_SOURCE_ASSETS, .seed = 1, .analyticsPath = {}},
        std::make_unique<HeadlessBackend>()};
    HoldCharacterList* list = nullptr;
    Widget* row = nullptr;
};

TEST_F(CollectionTest, TheMainPanelsRowCopiesTheDeckAndFollowsItsChanges)
{
    // The row stays empty until the list is given it; from then on the list keeps it up to date.
    EXPECT_TRUE(Copies().empty());
    list->SetMainUnitContent(row);
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Ogre", "Orc", "Fishman", "Skeleton"}));
    EXPECT_EQ(list->UnitIconMapping.size(), 4u);

    // With four families in the deck, the Cobra needs a place: choose it, press Use, then tap the
    // Orc that gives way. The newcomer goes to the end of the row, not to the Orc's second place.
    ASSERT_TRUE(GameUi().PressButton("Family_Cobra"));
    ASSERT_TRUE(GameUi().PressButton("UseButton"));
    ASSERT_TRUE(GameUi().PressButton("Family_Orc"));
    Frames(1);
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Ogre", "Fishman", "Skeleton", "Cobra"}));

    // A removal needs no replacement; the others move up and keep their order.
    ASSERT_TRUE(GameUi().PressButton("Family_Fishman"));
    ASSERT_TRUE(GameUi().PressButton("RemoveButton"));
    Frames(1);
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Ogre", "Skeleton", "Cobra"}));
}

TEST_F(CollectionTest, ATapOnACopyOpensTheFamilysInformation)
{
    list->SetMainUnitContent(row);
    list->SetActive(false); // the main panel shows, not the collection
    ASSERT_TRUE(GameUi().PressButton("MainFamily_Skeleton"));
    ASSERT_NE(list->OpenInformationPanel(), nullptr);
    EXPECT_EQ(list->OpenInformationPanel()->characterBase->unitGroup, UnitGroups::Skeleton);
    // One panel at a time.
    ASSERT_TRUE(GameUi().PressButton("MainFamily_Ogre"));
    // The second tap is taken as a press but changes nothing: the Skeleton's panel stays until it
    // is closed.
    EXPECT_EQ(list->OpenInformationPanel()->characterBase->unitGroup, UnitGroups::Skeleton);
    ASSERT_TRUE(GameUi().PressButton("InfoCloseButton"));
    // Half a second lets the closing run to its end. Until then the list still reports the old
    // panel, and the Ogre's would not open.
    Frames(30);
    EXPECT_EQ(list->OpenInformationPanel(), nullptr);
    ASSERT_TRUE(GameUi().PressButton("MainFamily_Ogre"));
    EXPECT_EQ(list->OpenInformationPanel()->characterBase->unitGroup, UnitGroups::Ogre);
}
} // namespace

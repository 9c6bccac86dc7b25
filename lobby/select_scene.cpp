#include "lobby/select_scene.h"

#include "core/ads_manager.h"
#include "core/run_state.h"
#include "core/save_notice.h"
#include "core/sound_manager.h"
#include "core/stamina_refill.h"
#include "core/wallet.h"
#include "lobby/bottom_menu.h"
#include "lobby/hold_character_list.h"
#include "lobby/loading_manager.h"
#include "lobby/lobby_art.h"
#include "lobby/main_panel.h"
#include "lobby/option_manager.h"
#include "lobby/quest_manager.h"
#include "lobby/store_menu.h"
#include "lobby/time_manager.h"
#include "lobby/time_reward_manager.h"
#include "lobby/wallet_bar.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace
{
// What the lobby's advertisements grant. They may pay out after the lobby is gone: the wallet
// lives in the store, and a start needs its main panel (gone: nothing).
void SetLobbyGrants(AdsManager& ads)
{
    // The wallet's advertisements also show their payout on the store's panel, which pays the coins.
    ads.SetGrant(ButtonType::Coin,
                 []
                 {
                     if (StoreMenu::Instance)
                         StoreMenu::Instance->OpenAds(StoreMenu::BoxGrade::Coin);
                     else
                         Wallet::AddCoins(PackAmount(RewardTypes::Coin));
                 });
    ads.SetGrant(ButtonType::Stamina,
                 []
                 {
                     Wallet::AddStamina(PackAmount(RewardTypes::Stamina));
                     if (StoreMenu::Instance)
                         StoreMenu::Instance->OpenAds(StoreMenu::BoxGrade::Stamina);
                 });
    ads.SetGrant(ButtonType::Gem,
                 []
                 {
                     Wallet::AddGems(PackAmount(RewardTypes::Gem));
                     if (StoreMenu::Instance)
                         StoreMenu::Instance->OpenAds(StoreMenu::BoxGrade::Gem);
                 });
    for (auto [purpose, chest] : {std::pair{ButtonType::BronzeAds, StoreMenu::ButtonType::BronzeAds},
                                  std::pair{ButtonType::SilverAds, StoreMenu::ButtonType::SilverAds},
                                  std::pair{ButtonType::GoldAds, StoreMenu::ButtonType::GoldAds}})
        ads.SetGrant(purpose,
                     [type = chest]
                     {
                         if (StoreMenu::Instance)
                             StoreMenu::Instance->SummonChest(type);
                     });
    ads.SetGrant(ButtonType::AdsStart,
                 []
                 {
                     if (!MainPanel::Instance)
                         return;
                     // Kept for the next battle even when the start is refused.
                     RunState::Instance->adsMoveCount += MainPanel::kAdsStartMoves;
                     MainPanel::Instance->StartGame();
                 });
    ads.SetGrant(ButtonType::None, {});
    // The exchange pays out for the quest it was asked for; gone with a new list, it is ignored.
    ads.SetGrant(ButtonType::ShuffleQuest,
                 []
                 {
                     if (QuestManager* quests = QuestManager::Instance)
                         quests->ShuffleQuest(quests->shuffleQuestKey);
                 });
}

// Every advertisement watched in the lobby counts for the views quest. The dispatcher outlives the
// lobby: the listener of an earlier visit goes quiet with that visit's bridge.
void CountLobbyViews(AdsManager& ads)
{
    if (!Quest::Instance)
        return;
    ads.onRewardEarned.AddListener(
        [alive = std::weak_ptr<bool>(Quest::Instance->alive)](ButtonType)
        {
            if (!alive.expired() && Quest::Instance)
                Quest::Instance->AdsViewQuest();
        });
}
} // namespace

void BuildSelectScene()
{
    MainCamera().backgroundColor = Color::Hex(0x16324f);
    Instantiate<SoundManager>();
    Instantiate<AdsManager>();
    Instantiate<RunState>();
    Instantiate<StaminaRefill>();
    Instantiate<TimeManager>();
    SetLobbyGrants(*AdsManager::Instance);

    auto* backdrop =
        MakeImage("LobbyBackdrop", nullptr, {}, {kViewWidth, kViewHeight}, LobbyBackdropPicture());
    backdrop->sortingOrder = -10;
    Instantiate<MainPanel>();
    Instantiate<HoldCharacterList>()->SetMainUnitContent(MainPanel::Instance->mainUnitContent);
    Instantiate<StoreMenu>();
    Instantiate<QuestManager>();
    CountLobbyViews(*AdsManager::Instance);
    Instantiate<BottomMenu>();
    Instantiate<TimeRewardManager>();
    Instantiate<EnergyPackScript>();
    Instantiate<OptionManager>();
    Instantiate<LoadingManager>();
    Instantiate<SaveNotice>();
}

/*
 * Runs the battle tab: the player browses the unlocked stages and starts, continues or discards a
 * battle. The constructor builds the widgets, shows the latest stage and, if a saved battle
 * exists, raises the continue question over a shade shared with the warning. While that question
 * is up, StartGame, AdsStart and OpenTimeReward do nothing. Choices reach the battle scene through
 * RunState and the store, so both are written before a scene is loaded.
 */
#include "lobby/main_panel.h"

#include "battle/background_manager.h"
#include "core/ads_manager.h"
#include "core/palette.h"
#include "core/run_state.h"
#include "core/save_keys.h"
#include "core/scene_names.h"
#include "core/sound_manager.h"
#include "core/stamina_refill.h"
#include "core/wallet.h"
#include "lobby/lobby_art.h"
#include "lobby/time_reward_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "units/character_base.h"

#include <algorithm>

namespace
{
// The dialogs share this order, and their shade sits one below it, over the rest of the tab.
constexpr int kPanelOrder = 60;
constexpr Vec2 kCardSize{480, 380};
constexpr float kCardY = 150;
// The deck's cards, drawn smaller than in the collection, between the stage card and Start.
constexpr float kDeckRowY = -105;
constexpr float kDeckRowScale = 0.8f;
constexpr Color kTitleGold = Color::Hex(0xffe08a);
constexpr TextStyle kTitle{
    .pixelSize = 42, .color = kTitleGold, .outlineWidth = 3, .outlineColor = kPanelInk};
constexpr TextStyle kBody{.pixelSize = 24, .bold = false, .color = Color::Hex(0xe8f0ff)};

// Has no parent, so it is not part of the MainPanel widget and sorts by its own order. It comes
// back active; whoever builds it must hide it when it is not wanted yet.
Panel* ModalPanel(const std::string& name, Vec2 size)
{
    auto* panel = Instantiate<Panel>(name);
    panel->size = size;
    panel->color = Color::Hex(0x1b2738);
    panel->cornerRadius = 26;
    panel->raycastTarget = true;
    panel->sortingOrder = kPanelOrder;
    return panel;
}

Button* ArrowButton(const std::string& name, GameObject* parent, float x, LobbyIcon icon)
{
    Button* button = MakeButton(name, "", parent, {x, 10}, {56, 96}, Color::Hex(0x2f5d8a));
    MakeImage(name + "Icon", button, {}, {36, 36}, LobbyIconPicture(icon));
    return button;
}
} // namespace

MainPanel::MainPanel() : Panel("MainPanel")
{
    color = Color::Clear();
    shadow = false;
    raycastTarget = false; // the tab's root, not a card
    size = {kViewWidth, kViewHeight};
    // All widgets are built before the stage is shown, because ShowStage writes to the card's
    // text, picture, bar and arrows. BuildWarning also makes the shade that the continue question
    // uses.
    BuildCard();
    BuildStartButtons();
    BuildWarning();
    BuildContinue();

    // The presence of this key marks a battle left unfinished; its value is not read here.
    const bool saved = Prefs().HasKey(SaveKeys::UnitState);
    continuePanel->SetActive(saved);
    _shade->SetActive(saved);
    // Capped at the last stage, so a larger stored number cannot lead the arrows past the stages
    // there are.
    LatestStage =
        std::min(ReadRangedInt(Prefs(), SaveKeys::LatestStage, 1, SaveKeys::LatestStageRange), kLastStage);
    ShowStage(LatestStage);
    if (saved)
    {
        const int stage = SavedStage();
        const int wave =
            ReadRangedInt(Prefs(), SaveKeys::StageKey(stage, SaveKeys::ProgressWaveSuffix), 1, {1, 1000});
        _continueText->text = "Your battle on Stage " + std::to_string(stage) + "\nwas left at wave " +
                              std::to_string(wave) + ".";
    }
}

void MainPanel::BuildCard()
{
    Widget* card = MakeBox("StageCard", this, {0, kCardY}, kCardSize, Color::Hex(0x1b2738, 0.96f), 28);
    stageText = MakeText("StageText", "", card, {0, 156}, {360, 60}, kTitle);
    stageImage = MakeImage("StageImage", card, {0, 10}, kStagePictureSize, nullptr);
    previousStageBtn = ArrowButton("PreviousStageButton", card, -212, LobbyIcon::ArrowLeft);
    nextStageBtn = ArrowButton("NextStageButton", card, 212, LobbyIcon::ArrowRight);
    previousStageBtn->onClick.AddListener([this] { PreviousStage(); });
    nextStageBtn->onClick.AddListener([this] { NextStage(); });

    // The idle reward in the card's corner, across from nothing the player browses with.
    timeRewardBtn = MakeButton("TimeRewardButton", "", card, {196, 150}, {76, 76}, Color::Hex(0x2f5d8a));
    timeRewardBtn->cornerRadius = 38;
    MakeImage("TimeRewardIcon", timeRewardBtn, {0, 2}, {58, 58}, TimeRewardPicture());
    // A ruby dot with a white rim.
    timeRewardMark = MakeBox("TimeRewardMark", timeRewardBtn, {27, 27}, {26, 26}, Color::White(), 13);
    MakeBox("TimeRewardMarkDot", timeRewardMark, {}, {18, 18}, kRuby, 9);
    // Hidden until Update finds a reward waiting.
    timeRewardMark->SetActive(false);
    timeRewardBtn->onClick.AddListener([this] { OpenTimeReward(); });

    MakeText("RecordCaption", "BEST WAVE", card, {0, -130}, {300, 30},
             {.pixelSize = 20, .color = Color::Hex(0x9fb7d0)});
    stageProgress = MakeBar("StageProgress", card, {0, -162}, {380, 34}, Color::Hex(0x5cc26f));
    stageProgressText = MakeText("StageProgressText", "", card, {0, -162}, {200, 34},
                                 {.pixelSize = 24, .outlineWidth = 2, .outlineColor = kPanelInk});

    // An empty holder for the deck's cards. Its scale applies to its children, so the cards can
    // keep their collection size.
    mainUnitContent = Instantiate<Widget>("MainUnitContent");
    mainUnitContent->SetParent(this);
    mainUnitContent->localPosition = {0, kDeckRowY, 0};
    mainUnitContent->localScale = {kDeckRowScale, kDeckRowScale, 1};
}

void MainPanel::BuildStartButtons()
{
    startBtn = MakeButton("StartButton", "", this, {0, -222}, {330, 104}, Color::Hex(0x4f9a5c));
    MakeText("StartText", "Start", startBtn, {-30, 0}, {180, 60},
             {.pixelSize = 46, .outlineWidth = 3, .outlineColor = kPanelInk});
    Image* cost = MakeImage("StartCost", startBtn, {110, 0}, {82, 50}, nullptr);
    cost->color = Color::Hex(0x2e6b3a);
    MakeImage("StartCostIcon", cost, {-20, 0}, {38, 38}, LobbyIconPicture(LobbyIcon::Stamina));
    MakeText("StartCostText", std::to_string(kStaminaCost), cost, {16, 0}, {36, 40},
             {.pixelSize = 28, .outlineWidth = 2, .outlineColor = kPanelInk});
    startBtn->onClick.AddListener([this] { StartGame(); });

    startAdsBtn = MakeButton("AdsStartButton", "", this, {0, -318}, {330, 72}, Color::Hex(0x3f7fcf));
    // The play mark at the left edge, the words clear of it.
    MakeImage("AdsStartIcon", startAdsBtn, {-134, 0}, {36, 36}, LobbyIconPicture(LobbyIcon::Play));
    MakeText("AdsStartText", "Start +" + std::to_string(kAdsStartMoves) + " Moves", startAdsBtn, {22, 0},
             {250, 44}, {.pixelSize = 26, .outlineWidth = 2, .outlineColor = kPanelInk});
    startAdsBtn->onClick.AddListener([this] { AdsStart(); });
}

void MainPanel::BuildWarning()
{
    _shade = Instantiate<Image>("LobbyShade");
    _shade->size = {kViewWidth, kViewHeight};
    _shade->color = Color::Hex(0x050a12, 0.7f);
    _shade->raycastTarget = true;
    _shade->sortingOrder = kPanelOrder - 1;

    warningPanel = ModalPanel("WarningPanel", {420, 280});
    MakeText("WarningTitle", "Not yet", warningPanel, {0, 90}, {300, 56}, kTitle);
    messageText = MakeText("WarningText", "", warningPanel, {0, 10}, {380, 70}, kBody);
    Button* ok = MakeButton("WarningCloseButton", "OK", warningPanel, {0, -90}, {200, 70},
                            Color::Hex(0x3f7fcf), {.pixelSize = 30});
    ok->onClick.AddListener(
        [this]
        {
            // The shade is dropped only when the closing has completed, and it stays if the
            // continue question is still up behind the warning.
            PlayLobbySound(SoundManager::popupClose);
            ::ClosePanel(*warningPanel)
                .OnComplete([this] { _shade->SetActive(continuePanel->ActiveSelf()); });
        });
    warningPanel->SetActive(false);
}

void MainPanel::BuildContinue()
{
    continuePanel = ModalPanel("ContinuePanel", {440, 340});
    MakeText("ContinueTitle", "Continue?", continuePanel, {0, 112}, {340, 60}, kTitle);
    _continueText = MakeText("ContinueText", "", continuePanel, {0, 20}, {380, 90}, kBody);
    confirmBtn = MakeButton("ContinueButton", "Continue", continuePanel, {100, -108}, {180, 72},
                            Color::Hex(0x4f9a5c), {.pixelSize = 30});
    cancelBtn = MakeButton("CancelButton", "Cancel", continuePanel, {-100, -108}, {180, 72},
                           Color::Hex(0xb0523f), {.pixelSize = 30});
    confirmBtn->onClick.AddListener([this] { ContinueGame(); });
    cancelBtn->onClick.AddListener([this] { CancelContinue(); });
}

// Takes the stage as given, so callers keep it between 1 and LatestStage. SelectStage is set first
// because UpdateButtonStates reads it.
void MainPanel::ShowStage(int stage)
{
    SelectStage = stage;
    stageImage->picture = StagePicture(PreviewStage(stage));
    const auto [waves, record] = GetStageWave(stage);
    maxWave = waves;
    recordWave = record;
    UpdateProgress(stage, waves, record);
    UpdateButtonStates();
}

int MainPanel::PreviewStage(int stage)
{
    return BackdropSetForStage(stage);
}

// Returns the stage's number of waves and its best wave. Missing keys read as 10 waves and a best
// of 0.
std::pair<int, int> MainPanel::GetStageWave(int selectStage)
{
    Store& store = Prefs();
    const int waves =
        ReadRangedInt(store, SaveKeys::StageKey(selectStage, SaveKeys::MaxWaveSuffix), 10, {1, 1000});
    const int clear =
        ReadRangedInt(store, SaveKeys::StageKey(selectStage, SaveKeys::ClearWaveSuffix), 0, {0, 1000});
    int record =
        ReadRangedInt(store, SaveKeys::StageKey(selectStage, SaveKeys::RecordWaveSuffix), 0, {0, 1000});
    // The record follows the cleared wave upwards and is not lowered: cleared 7 with record 5
    // stores and returns 7, cleared 3 with record 5 leaves 5. Showing a stage can therefore write
    // to the store.
    if (clear >= record)
    {
        record = clear;
        store.SetInt(SaveKeys::StageKey(selectStage, SaveKeys::RecordWaveSuffix), record);
    }
    return {waves, record};
}

// ShowStage passes the record as clearWave, so the text reads best wave over total, such as "7 /
// 10".
void MainPanel::UpdateProgress(int stage, int waves, int clearWave)
{
    stageText->text = "Stage " + std::to_string(stage);
    stageProgress->maxValue = static_cast<float>(waves);
    stageProgress->SetValueWithoutNotify(static_cast<float>(clearWave));
    stageProgressText->text = std::to_string(clearWave) + " / " + std::to_string(waves);
}

// With only stage 1 unlocked both arrows are hidden.
void MainPanel::UpdateButtonStates()
{
    previousStageBtn->SetActive(SelectStage > 1);
    nextStageBtn->SetActive(SelectStage < LatestStage);
}

void MainPanel::NextStage()
{
    // The same bound that hides the arrow, checked again because ShowStage does not check it.
    if (SelectStage < LatestStage)
        ShowStage(SelectStage + 1);
}

void MainPanel::PreviousStage()
{
    if (SelectStage > 1)
        ShowStage(SelectStage - 1);
}

std::vector<UnitGroups> MainPanel::StoredDeck()
{
    // As stored, in family order: the holder plays the starters for a battle with a short deck, which
    // must not hide a deck of three here.
    std::vector<UnitGroups> deck;
    for (int i = 0; i < CharacterBase::kFamilyCount; ++i)
    {
        // Families are numbered from 0 in the enum's order, so the deck comes out in that order,
        // not in the order of picking. It can hold any number of families, and StartGame checks
        // the size.
        const auto family = static_cast<UnitGroups>(i);
        if (ParseStoredBool(Prefs().GetString(CharacterBase::Key(family, CharacterBase::SelectKey), "false"),
                            false))
            deck.push_back(family);
    }
    return deck;
}

int MainPanel::SavedStage()
{
    // The latest stage is both the default and the upper bound, so a saved battle is not placed on
    // a stage that is still locked.
    const int latest = ReadRangedInt(Prefs(), SaveKeys::LatestStage, 1, SaveKeys::LatestStageRange);
    return ReadRangedInt(Prefs(), SaveKeys::SavedStage, latest, {1, latest});
}

void MainPanel::ShowWarning(const std::string& message)
{
    PlayLobbySound(SoundManager::popupOpen);
    // The message is kept unwrapped for Warning(), while the label gets a copy with line breaks
    // fitted to its width.
    _warning = message;
    messageText->text = WrapText(message, messageText->style, messageText->size.x);
    _shade->SetActive(true);
    warningPanel->SetActive(true);
    OpenPanel(*warningPanel);
}

std::string MainPanel::Warning() const
{
    // Empty as soon as the panel is hidden, even though _warning keeps the last message.
    return warningPanel->ActiveSelf() ? _warning : std::string();
}

void MainPanel::StartGame()
{
    // The saved battle is continued or discarded first.
    if (continuePanel->ActiveSelf())
        return;
    // The tutorial is played with the four starters, deployed or not.
    const std::vector<UnitGroups> deck =
        TutorialRuns(Prefs()) ? std::vector<UnitGroups>{UnitGroups::Ogre, UnitGroups::Orc,
                                                        UnitGroups::Fishman, UnitGroups::Skeleton}
                              : StoredDeck();
    // Both refusals come before the first write, so a start that is turned down changes neither
    // the stamina nor the stored battle.
    if (deck.size() != kDeckSize)
        return ShowWarning("You need to Deploy 4 Units");
    if (Wallet::Stamina() < kStaminaCost)
        return ShowWarning("Stamina is low");
    Store& store = Prefs();
    // Only an existing key is set to 1; a missing one stays missing.
    if (store.HasKey(SaveKeys::Retry))
        store.SetInt(SaveKeys::Retry, 1);
    // The tutorial's battle is free.
    if (!TutorialRuns(store))
        Wallet::AddStamina(-kStaminaCost);
    // After the spending above, so the saved state includes it.
    if (StaminaRefill::Instance)
        StaminaRefill::Instance->SaveStaminaState();
    // A fresh battle from its first wave.
    store.DeleteKey(SaveKeys::EnforceData);
    // Only the chosen stage's progress goes back to wave 1; its record stays.
    store.SetInt(SaveKeys::StageKey(SelectStage, SaveKeys::ProgressWaveSuffix), 1);
    store.SetInt(SaveKeys::GridHeight, 6);
    store.Save();
    // RunState carries the stage and deck into the battle scene. The deck is read again in
    // ReturnRobby, to clear the records of the families that fought.
    RunState::Instance->selectStage = SelectStage;
    RunState::Instance->deck = deck;
    Scenes().LoadScene(kBattleScene);
}

// Costs no stamina and leaves the saved battle's keys in the store. The stage comes from the save,
// not from the one being browsed.
void MainPanel::ContinueGame()
{
    RunState::Instance->selectStage = SavedStage();
    Scenes().LoadScene(kBattleScene);
}

void MainPanel::CancelContinue()
{
    // Read by LoadingManager when the lobby is built again, so its overlay stays hidden after
    // declining.
    Prefs().SetString(SaveKeys::Loading, "false");
    continuePanel->SetActive(false);
    _shade->SetActive(false);
    ReturnRobby();
}

void MainPanel::ReturnRobby()
{
    Store& store = Prefs();
    // The damage records of the deck that fought; before any battle of this run, the stored deck's.
    const std::vector<UnitGroups>& fought = RunState::Instance->deck;
    // The conditional yields a vector of its own, either the stored deck or a copy of the one that
    // fought, and the loop keeps it alive until it ends.
    for (UnitGroups family : fought.empty() ? StoredDeck() : fought)
        store.DeleteKey(SaveKeys::FamilyKey(family, SaveKeys::DpsSuffix));
    // The wave reset below belongs to the saved battle's stage, which may differ from the one
    // shown on the card.
    const int stage = SavedStage();
    // Without this key the next MainPanel opens without the continue question.
    store.DeleteKey(SaveKeys::UnitState);
    store.DeleteKey(SaveKeys::EnforceData);
    store.SetInt(SaveKeys::StageKey(stage, SaveKeys::ProgressWaveSuffix), 1);
    store.SetInt(SaveKeys::GridHeight, 6);
    // Saved before the scene changes, so the lobby that opens next reads the cleared state.
    store.Save();
    Scenes().LoadScene(kSelectScene);
}

void MainPanel::Update()
{
    // Checked every frame, so the dot appears and disappears by itself; with no manager it stays
    // off.
    timeRewardMark->SetActive(TimeRewardManager::Instance && TimeRewardManager::Instance->RewardWaits());
}

void MainPanel::OpenTimeReward()
{
    if (continuePanel->ActiveSelf() || !TimeRewardManager::Instance)
        return;
    TimeRewardManager::Instance->OpenPanel();
}

void MainPanel::AdsStart()
{
    if (continuePanel->ActiveSelf() || !AdsManager::Instance)
        return;
    // Only asks for the ad, tagged with the button it came from. No stamina is spent and no scene
    // is loaded here.
    AdsManager::Instance->ShowRewardedAd(ButtonType::AdsStart);
}

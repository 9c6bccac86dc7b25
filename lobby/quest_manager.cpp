/*
 * Runs the day's quest list: draws it from the table, shows its rows, pays the rewards and
 * replaces the list when the day changes. SetQuest is the entry to both paths: without a stored
 * day CreateNewQuests draws one, otherwise LoadQuests rebuilds the saved one. Progress lives in
 * the store's counters, and BattleQuestUpdate copies it into the rows. A claim goes through
 * PayReward to the reward panel, whose closing leads through CloseReward and Quest to the
 * clear-all count. fixQuestList and rotationQuestList split the rows by kind, while questInstances
 * holds both and must change with them.
 */
#include "lobby/quest_manager.h"

#include "core/ads_manager.h"
#include "core/palette.h"
#include "core/save_keys.h"
#include "core/scene_names.h"
#include "core/wallet.h"
#include "lobby/hold_character_list.h"
#include "lobby/lobby_art.h"
#include "lobby/time_manager.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/scene.h"
#include "platform/store.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kHeaderY = 350;
constexpr float kAllClearY = 290;
constexpr float kRowStep = 100;
constexpr int kRotationQuests = 3;
const TextStyle kCaption{.pixelSize = 19, .color = Color::Hex(0x9fb7d0), .align = TextAlign::Left};

// Rounds down and stops at zero: 3725.9 seconds give "01:02:05", a negative time "00:00:00". Hours
// are not wrapped at 24.
std::string Countdown(double seconds)
{
    const long total = std::max(0L, static_cast<long>(std::floor(seconds)));
    auto two = [](long n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return two(total / 3600) + ":" + two(total / 60 % 60) + ":" + two(total % 60);
}

bool HasType(const std::vector<QuestAssemble*>& rows, QuestTypes type)
{
    return std::any_of(rows.begin(), rows.end(),
                       [type](const QuestAssemble* row) { return row->QuestType == type; });
}

void EraseType(std::vector<QuestData>& candidates, QuestTypes type)
{
    std::erase_if(candidates, [type](const QuestData& c) { return c.questType == type; });
}
} // namespace

QuestManager::QuestManager() : Panel("QuestPanel")
{
    StyleTabPanel(*this);

    MakeText("QuestTitle", "DAILY QUESTS", this, {-110, kHeaderY}, {260, 30}, kCaption);
    TextStyle timerStyle = kCaption;
    timerStyle.align = TextAlign::Right;
    timerStyle.color = Color::Hex(0xffe08a);
    timer = MakeText("QuestTimer", "", this, {110, kHeaderY}, {260, 30}, timerStyle);
    questObject = Instantiate<QuestObject>(this, Vec2{0, kAllClearY});
    questObject->SetParent(this);
    questObject->allClearRow->rewardBtn->onClick.AddListener([this]
                                                             { SpecialQuestReward(QuestTypes::AllClear); });
    questObject->adsRow->rewardBtn->onClick.AddListener([this] { SpecialQuestReward(QuestTypes::ViewAds); });
    questTransform = Instantiate<Widget>("QuestContent");
    questTransform->SetParent(this);
    questTransform->size = {};
    questRewardPanel = Instantiate<QuestRewardPanel>();
    Instantiate<Quest>()->questManager = this;

    // The listener finds the manager through Instance instead of capturing this, so it holds no
    // pointer that could outlive the panel.
    if (TimeManager::Instance)
        TimeManager::Instance->onDayChanged.AddListener(
            []
            {
                if (QuestManager::Instance)
                    QuestManager::Instance->ResetQuest();
            });
    // The day's list is there from the lobby's start, whether its tab is shown or not.
    SetQuest();
    SetActive(false);
}

// Rebuilds the rows from the store at each showing, so progress counted while the tab was hidden
// appears.
void QuestManager::OnEnable()
{
    SetQuest();
    Update();
}

void QuestManager::Update()
{
    if (TimeManager::Instance)
        timer->text = "Ends in : " + Countdown(TimeManager::Instance->SecondsToNextDay());
}

void QuestManager::ClearList()
{
    fixQuestList.clear();
    rotationQuestList.clear();
    questInstances.clear();
    // Walks a copy of the child list, so the loop stays valid if Destroy changes the original. The
    // lists above are emptied first, or they would keep pointers to destroyed rows.
    for (GameObject* row : std::vector<GameObject*>(questTransform->Children()))
        Destroy(row);
}

void QuestManager::SetQuest()
{
    ClearList();
    if (!Prefs().HasKey(SaveKeys::QuestData))
        CreateNewQuests();
    else
    {
        // The pool must be filled before LoadQuests, since RotationQuestCreate removes each
        // restored type from it. This call also fills _csvData, which SpecialRow reads.
        SetUpRotationList();
        LoadQuests();
    }
    Layout();
    Update();
}

void QuestManager::Layout()
{
    // The list lies between the clear-all row and the view-advertisements row.
    for (size_t i = 0; i < questInstances.size(); ++i)
        questInstances[i]->localPosition = {0, kAllClearY - kRowStep * static_cast<float>(i + 1), 0};
    // One step below the last row. With five quests the rows sit at y = 190, 90, -10, -110 and
    // -210, and this one at -310.
    questObject->adsRow->localPosition = {
        0, kAllClearY - kRowStep * static_cast<float>(questInstances.size() + 1), 0};
}

// Keeps the raw lines in _csvData for SpecialRow and returns the parsed rows. An unreadable table
// clears the lines too, so a later claim does not pay from an older copy.
std::vector<QuestData> QuestManager::ParseCsvData()
{
    const std::optional<std::string> text = GameAssets().LoadText("questData");
    if (!text)
    {
        Log::Error("questData: the table cannot be read; no quests today");
        _csvData.clear();
        return {};
    }
    QuestTable table = ParseQuestTable(*text);
    _csvData = std::move(table.lines);
    return std::move(table.rows);
}

// Fixed rows are made during the loop, before the draw, because RotationQuestSelection skips types
// already in questInstances. RotationQuestCreate saves after each drawn quest; the SaveQuest at
// the end also covers a day on which none was drawn.
void QuestManager::CreateNewQuests()
{
    rotationQuestCandidates.clear();
    for (const QuestData& data : ParseCsvData())
    {
        if (data.questCondition == QuestCondition::Rotation)
            rotationQuestCandidates.push_back(data);
        else
            FixQuestCreate(data);
    }
    RotationQuestSelection();
    SaveQuest();
}

void QuestManager::SetUpRotationList()
{
    rotationQuestCandidates.clear();
    for (const QuestData& data : ParseCsvData())
        if (data.questCondition == QuestCondition::Rotation)
            rotationQuestCandidates.push_back(data);
}

// Shuffles by giving each candidate a random key and sorting on it: keys 0.7, 0.2, 0.9 and 0.5 put
// the candidates in the order 2, 4, 1, 3. The first three of distinct types are taken, fewer if
// the types run out. The vector holds copies because RotationQuestCreate erases from
// rotationQuestCandidates while the loop runs.
void QuestManager::RotationQuestSelection()
{
    std::vector<std::pair<float, QuestData>> drawn;
    for (const QuestData& candidate : rotationQuestCandidates)
        if (!HasType(questInstances, candidate.questType))
            drawn.emplace_back(Rng().Value(), candidate);
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    int made = 0;
    for (const auto& [key, data] : drawn)
    {
        if (made == kRotationQuests)
            break;
        // Each of its own type: a second row of a type already drawn waits for another day.
        if (HasType(rotationQuestList, data.questType))
            continue;
        RotationQuestCreate(data);
        ++made;
    }
}

// The saved text is parsed in full before a row is made. That order matters: RotationQuestCreate
// calls SaveQuest, which overwrites the stored list with the rows built so far.
void QuestManager::LoadQuests()
{
    const std::vector<QuestData> day = ParseQuestListText(Prefs().GetString(SaveKeys::QuestData, ""));
    if (day.empty())
    {
        Log::Warning("\"QuestData\" holds no quest that reads; today's quests are drawn again");
        CreateNewQuests();
        return;
    }
    for (const QuestData& data : day)
    {
        if (data.questCondition == QuestCondition::Rotation)
            RotationQuestCreate(data);
        else
            FixQuestCreate(data);
    }
    // SaveQuest does not store the special rows, so their goals and rewards come from the table at
    // each load. A type the table lacks is not passed on.
    for (QuestTypes type : {QuestTypes::AllClear, QuestTypes::ViewAds})
        if (std::optional<QuestData> row = SpecialRow(type))
            questObject->SpecialQuests(type, *row);
}

void QuestManager::SaveQuest()
{
    std::vector<QuestData> day;
    std::vector<QuestAssemble*> rows = fixQuestList;
    rows.insert(rows.end(), rotationQuestList.begin(), rotationQuestList.end());
    // Keeps the first row of each type, since progress is counted per type. Fixed rows stand
    // first, so a fixed quest wins over a rotating one of its type.
    for (size_t i = 0; i < rows.size(); ++i)
        if (std::none_of(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i),
                         [&](const QuestAssemble* earlier)
                         { return earlier->QuestType == rows[i]->QuestType; }))
            day.push_back(rows[i]->Data());
    Prefs().SetString(SaveKeys::QuestData, QuestListText(day));
    BattleQuestUpdate();
}

void QuestManager::FixQuestCreate(const QuestData& data)
{
    if (IsSpecialQuest(data.questType))
    {
        questObject->SpecialQuests(data.questType, data);
        return;
    }
    QuestAssemble* row = questObject->CreateQuestFromData(data, questTransform);
    BindRow(*row);
    fixQuestList.push_back(row);
    questInstances.push_back(row);
}

// Saving here also gives the new row its stored progress, through BattleQuestUpdate. Its type
// leaves the pool, so a later exchange does not draw it from there while it is on show.
QuestAssemble* QuestManager::RotationQuestCreate(const QuestData& data)
{
    QuestAssemble* row = questObject->CreateQuestFromData(data, questTransform);
    BindRow(*row);
    rotationQuestList.push_back(row);
    questInstances.push_back(row);
    EraseType(rotationQuestCandidates, data.questType);
    SaveQuest();
    return row;
}

void QuestManager::BindRow(QuestAssemble& row)
{
    row.receiveBtn->onClick.AddListener([this, &row] { ReceiveQuestReward(row); });
    row.shuffleBtn->onClick.AddListener([this, &row] { CallShuffleAds(row); });
}

// The progress counter is kept per type, the four suffixed entries per quest key, so both kinds of
// key have to be deleted. The row's own flags are cleared with them before its state is worked out
// again.
void QuestManager::InitQuest(QuestAssemble& row)
{
    Store& store = Prefs();
    store.DeleteKey(QuestCounterKey(row.QuestType));
    for (std::string_view suffix : {SaveKeys::QuestValueSuffix, SaveKeys::QuestCompleteSuffix,
                                    SaveKeys::QuestReceiveSuffix, SaveKeys::QuestShuffleSuffix})
        store.DeleteKey(QuestKey(row.questKey, suffix));
    row.isCompleted = row.isReceived = row.isShuffled = false;
    row.ShowProgress(0);
    QuestObject::UpdateQuestStates(row);
    store.Save();
}

// The rows are reset first, while questInstances still tells which keys to delete. QuestData must
// be gone before SetQuest runs, or yesterday's list would be loaded again.
void QuestManager::ResetQuest()
{
    for (QuestAssemble* row : questInstances)
        InitQuest(*row);
    fixQuestList.clear();
    rotationQuestList.clear();
    rotationQuestCandidates.clear();
    questObject->InitSpecialQuest(QuestTypes::AllClear);
    questObject->InitSpecialQuest(QuestTypes::ViewAds);
    // A day's quests count that day's play: a counter of a type without a quest today starts again
    // too, so that yesterday's kills do not complete a quest drawn tomorrow.
    Store& store = Prefs();
    for (int type = 0; type < kQuestTypeCount; ++type)
        if (!IsSpecialQuest(static_cast<QuestTypes>(type)))
            store.DeleteKey(QuestCounterKey(static_cast<QuestTypes>(type)));
    store.DeleteKey(SaveKeys::QuestData);
    // An exchange asked for yesterday exchanges nothing today.
    shuffleQuestKey.clear();
    if (questRewardPanel->ActiveSelf())
        questRewardPanel->Close();
    store.Save();
    SetQuest();
}

void QuestManager::BattleQuestUpdate()
{
    Store& store = Prefs();
    for (QuestAssemble* row : questInstances)
    {
        row->ShowProgress(store.GetInt(QuestCounterKey(row->QuestType), 0));
        QuestObject::UpdateQuestStates(*row);
    }
    store.Save();
}

// Remembers the quest's key, not its row, since SetQuest can replace the rows before the payout
// arrives. The key is set before the call so that it is there even if the payout comes at once,
// and cleared when ShowRewardedAd returns false.
void QuestManager::CallShuffleAds(QuestAssemble& row)
{
    if (row.RowState() != QuestAssemble::State::Shuffle || !AdsManager::Instance)
        return;
    shuffleQuestKey = row.questKey;
    if (!AdsManager::Instance->ShowRewardedAd(ButtonType::ShuffleQuest))
        shuffleQuestKey.clear();
}

// Takes the key by value: the first line clears shuffleQuestKey, which would empty a reference to
// that member. The quest is looked up and its state checked again, because a day change since the
// request may have replaced the list.
void QuestManager::ShuffleQuest(std::string questKey)
{
    shuffleQuestKey.clear();
    auto found = std::find_if(rotationQuestList.begin(), rotationQuestList.end(),
                              [&](const QuestAssemble* row) { return row->questKey == questKey; });
    if (found == rotationQuestList.end() || (*found)->RowState() != QuestAssemble::State::Shuffle)
    {
        Log::Info("quest exchange: \"" + questKey +
                  "\" is no longer a quest to exchange; the payout is ignored");
        return;
    }
    QuestAssemble& row = **found;
    const QuestTypes exchanged = row.QuestType;
    // InitQuest needs the row's type and key, so it comes before Destroy. The reference is to the
    // row itself, not to the list's slot, and stays valid after the pointer is erased.
    InitQuest(row);
    rotationQuestList.erase(found);
    std::erase(questInstances, &row);
    Destroy(&row);

    // Not of a type on show today (a fixed quest's included), and not done already.
    EraseType(rotationQuestCandidates, exchanged);
    Store& store = Prefs();
    std::vector<std::pair<float, const QuestData*>> eligible;
    // Drawn types have left the pool, but a fixed quest's type can still be in it, so the rows on
    // show are checked too.
    for (const QuestData& candidate : rotationQuestCandidates)
        if (!HasType(questInstances, candidate.questType) &&
            !ParseStoredBool(
                store.GetString(QuestKey(candidate.questKey, SaveKeys::QuestCompleteSuffix), "false"), false))
            eligible.emplace_back(Rng().Value(), &candidate);
    // The old row is already gone, so the day goes on with one quest fewer and the shorter list is
    // saved.
    if (eligible.empty())
    {
        Log::Info("quest exchange: no quest left to draw today");
        SaveQuest();
        Layout();
        return;
    }
    const QuestData chosen = *std::min_element(eligible.begin(), eligible.end(),
                                               [](const auto& a, const auto& b) { return a.first < b.first; })
                                  ->second;
    QuestAssemble* fresh = RotationQuestCreate(chosen);
    // RotationQuestCreate may have shown progress already counted for this type today; InitQuest
    // deletes it, so the new quest begins at 0. It deletes the shuffle entry as well, so the mark
    // has to be set afterwards.
    InitQuest(*fresh);
    fresh->isShuffled = true;
    store.SetString(QuestKey(fresh->questKey, SaveKeys::QuestShuffleSuffix), "true");
    QuestObject::UpdateQuestStates(*fresh);
    store.Save();
    Layout();
}

void QuestManager::ReceiveQuestReward(QuestAssemble& row)
{
    if (row.RowState() != QuestAssemble::State::Receive)
        return;
    row.isReceived = true;
    Prefs().SetString(QuestKey(row.questKey, SaveKeys::QuestReceiveSuffix), "true");
    QuestObject::UpdateQuestStates(row);
    PayReward(row.QuestType, row.coinValue, {row.greenValue, row.blueValue, row.purpleValue});
}

// Starts at 1 to pass the header, and the last row of the type that reads wins. Bad lines are
// skipped without a message here, since ParseQuestTable has already logged them; an empty line
// fails on its field count.
std::optional<QuestData> QuestManager::SpecialRow(QuestTypes type) const
{
    std::optional<QuestData> last;
    for (size_t i = 1; i < _csvData.size(); ++i)
    {
        std::string problem;
        if (std::optional<QuestData> row = ConvertToQuestData(SplitFields(_csvData[i]), problem);
            row && row->questType == type)
            last = row;
    }
    return last;
}

void QuestManager::SpecialQuestReward(QuestTypes type)
{
    SpecialQuestRow& row = questObject->Special(type);
    if (!row.isCompleted || row.isReceived)
        return;
    row.isReceived = true;
    Prefs().SetString(QuestKey(QuestTypeName(type), SaveKeys::QuestReceiveSuffix), "true");
    row.ShowButton();
    // Read from the table at each claim; a table without the row pays nothing, shown as 0 coins.
    const QuestData reward = SpecialRow(type).value_or(QuestData{});
    PayReward(type, reward.item1CoinValue,
              {reward.item2GreenPieceValue, reward.item3BluePieceValue, reward.item4PurplePieceValue});
}

std::vector<CharacterBase*> QuestManager::RewardPool()
{
    // The collection's own families, so that its cards show the pieces at once.
    if (HoldCharacterList::Instance)
        return HoldCharacterList::Instance->characterList;
    if (_ownPool.empty())
        _ownPool = MakeFamilyTemplates(this);
    return _ownPool;
}

// Coins and pieces are credited and saved before the panel opens, so the payout does not depend on
// the panel being closed. The type travels in onClose because AllClearQuest needs it to decide
// whether this claim counts.
void QuestManager::PayReward(QuestTypes type, int coins, PiecesByGrade pieces)
{
    if (coins > 0)
        Wallet::AddCoins(coins);
    const std::vector<PiecePayout> payouts =
        SplitRewardPieces(PieceSplitKind::Sequential, RewardPool(), pieces);
    for (const PiecePayout& payout : payouts)
    {
        CreditPieces(*payout.family, payout.pieces);
        if (HoldCharacterList::Instance)
            HoldCharacterList::Instance->UpdateRewardPiece(*payout.family);
    }
    Prefs().Save();
    questRewardPanel->onClose = [this, type] { CloseReward(type); };
    questRewardPanel->Open(coins, payouts);
}

// Adds v to the stored count, not to the row's own value: with 2 stored and a goal of 3, v = 1
// gives 3 and completes the quest. A completed row goes on counting until its reward is taken;
// after that the call changes nothing.
void QuestManager::SpecialQuestUpdate(QuestTypes type, int v)
{
    if (!IsSpecialQuest(type))
        return;
    SpecialQuestRow& row = questObject->Special(type);
    if (row.isCompleted && row.isReceived)
        return;
    Store& store = Prefs();
    const std::string typeName(QuestTypeName(type));
    row.value = SaturatingAdd(store.GetInt(QuestKey(typeName, SaveKeys::QuestValueSuffix), 0), v);
    row.ShowProgress();
    if (row.value >= row.goal)
    {
        row.isCompleted = true;
        store.SetString(QuestKey(typeName, SaveKeys::QuestCompleteSuffix), "true");
        row.ShowButton();
    }
    store.SetInt(QuestKey(typeName, SaveKeys::QuestValueSuffix), row.value);
    store.Save();
}

void QuestManager::CloseReward(QuestTypes type)
{
    questRewardPanel->Close();
    if (Quest::Instance)
        Quest::Instance->AllClearQuest(type);
}

Quest::Quest() : GameObject("Quest") {}

void Quest::AdsViewQuest()
{
    // Advertisements watched in a battle do not count.
    if (questManager && Scenes().ActiveScene() == kSelectScene)
        questManager->SpecialQuestUpdate(QuestTypes::ViewAds, 1);
}

// The clear-all reward is left out, or claiming it would count towards itself. The advertisement
// quest's reward does count.
void Quest::AllClearQuest(QuestTypes type)
{
    if (questManager && type != QuestTypes::AllClear)
        questManager->SpecialQuestUpdate(QuestTypes::AllClear, 1);
}

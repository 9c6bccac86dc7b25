#pragma once
// The lobby's daily quests, the quest tab "QuestPanel". Each day shows the table's fixed quests and
// three rotating ones drawn from its pool (types no fixed quest has), and the two special quests:
// view advertisements and clear all the others. Progress comes from the counters T + "Value" that
// the game raises as it is played; a complete quest pays its coins and pieces at once and shows
// them in the reward panel. A rotating quest can be exchanged once for an advertisement. The day
// lives in "QuestData" and the per-quest keys; the lobby's day change starts a new one.

#include "lobby/quest_data.h"
#include "lobby/quest_reward_panel.h"
#include "lobby/quest_rows.h"
#include "platform/instance.h"
#include "platform/ui.h"

#include <memory>
#include <string>
#include <vector>

class CharacterBase;

class QuestManager : public Panel, public SingleInstance<QuestManager>
{
public:
    // Builds the tab hidden (the bottom menu shows it, and its showing rebuilds the list) and the
    // day's list; after the collection, before the bottom menu.
    QuestManager();

    Widget* questTransform = nullptr; // the list's rows
    Text* timer = nullptr;            // "Ends in : hh:mm:ss"
    QuestObject* questObject = nullptr;
    QuestRewardPanel* questRewardPanel = nullptr;

    std::vector<QuestData> rotationQuestCandidates; // may still be drawn today
    std::vector<QuestAssemble*> fixQuestList, rotationQuestList, questInstances;
    std::vector<std::string> _csvData; // the table's lines from the last parse
    // The quest whose exchange waits for its advertisement; empty when none.
    std::string shuffleQuestKey;

    // Builds today's list: a new day when "QuestData" is absent, else the saved one.
    void SetQuest();
    std::vector<QuestData> ParseCsvData();
    void CreateNewQuests();
    void SetUpRotationList();
    // Draws up to three rotating quests of types not shown yet, each of its own type.
    void RotationQuestSelection();
    void LoadQuests();
    // Stores the day from the rows' own records (fixed, then rotating, the first of each type),
    // then refreshes the progress.
    void SaveQuest();
    void FixQuestCreate(const QuestData& data);
    QuestAssemble* RotationQuestCreate(const QuestData& data);
    // Clears one quest: its type's counter, its value and its three flags.
    void InitQuest(QuestAssemble& row);
    // The day change: every quest and counter starts again, and a new day is drawn.
    void ResetQuest();
    // Every row's progress from its type's counter; rows at the goal complete.
    void BattleQuestUpdate();

    // Asks for the exchange's advertisement; the payout exchanges the row of this key.
    void CallShuffleAds(QuestAssemble& row);
    // Exchanges the rotating quest of this key for a quest of a type not shown today; a key whose
    // row is gone (the list was drawn anew) or that may no longer be exchanged is ignored.
    void ShuffleQuest(std::string questKey);
    void ReceiveQuestReward(QuestAssemble& row);
    void SpecialQuestReward(QuestTypes type);
    // Adds v to the special quest T (ignored once its reward is taken).
    void SpecialQuestUpdate(QuestTypes type, int v);
    void CloseReward(QuestTypes type);

    // The day's countdown.
    void Update() override;
    void OnEnable() override;

private:
    void ClearList();
    void Layout();
    void BindRow(QuestAssemble& row);
    // The last table row of a special type (its reward), from the lines of the last parse.
    std::optional<QuestData> SpecialRow(QuestTypes type) const;
    // Pays coins and pieces at once and shows them; the close button then runs CloseReward(type).
    void PayReward(QuestTypes type, int coins, PiecesByGrade pieces);
    std::vector<CharacterBase*> RewardPool();

    std::vector<CharacterBase*> _ownPool; // without a collection (tests): templates of our own
};

// The bridge the rest of the lobby calls to advance the special quests.
class Quest : public GameObject, public SingleInstance<Quest>
{
public:
    Quest();

    QuestManager* questManager = nullptr;
    // A rewarded advertisement paid out: counts while the lobby is the scene.
    void AdsViewQuest();
    // A reward panel of this type closed: advances the clear-all quest, unless it was its own.
    void AllClearQuest(QuestTypes type);

    // Kept alive with the bridge, so that a listener left on a longer-lived signal goes quiet.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

#pragma once
// The quest tab's rows. A QuestAssemble is one quest of the day: its description, a progress bar
// with "value / goal", the reward's coins and pieces, and its button (Receive, Proceeding,
// Completed, or the exchange of a rotating quest for an advertisement). The two special quests,
// view advertisements and clear all, have rows of their own (SpecialQuestRow), held by QuestObject.

#include "lobby/quest_data.h"
#include "platform/ui.h"

#include <string>

class QuestAssemble : public Panel
{
public:
    enum class State
    {
        Proceeding, // not complete, and fixed or an exchange's result
        Shuffle,    // not complete, rotating: may be exchanged once
        Receive,    // complete, its reward not taken
        Completed   // its reward taken
    };

    // The widgets; the buttons are "QuestReceive_<key>" and "QuestShuffle_<key>".
    explicit QuestAssemble(const QuestData& data);

    Text* questDesc = nullptr;
    Slider* questProgress = nullptr;
    Text* questProgressText = nullptr;
    Text* coinValueText = nullptr;
    Text* greenPieceValueText = nullptr;
    Text* bluePieceValueText = nullptr;
    Text* purplePieceValueText = nullptr;
    Button* receiveBtn = nullptr;
    Text* receiveBtnText = nullptr;
    Button* shuffleBtn = nullptr;

    QuestTypes QuestType = QuestTypes::KillEnemy;
    QuestCondition questCondition = QuestCondition::Fix;
    std::string questKey;
    int questGoal = 1;
    int questValue = 0;
    int coinValue = 0, greenValue = 0, blueValue = 0, purpleValue = 0;
    std::string description;
    bool isShuffled = false, isCompleted = false, isReceived = false;

    // Copies the record, reads q + "_value" and the three flags; a value at the goal completes it.
    void InitializeFromData(const QuestData& data);
    // The bar and its label at this value ("goal / goal" once it is reached).
    void ShowProgress(int value);
    State RowState() const;
    // The record as the day's save holds it, from the row's own numbers.
    QuestData Data() const;
};

// The view-advertisements or the clear-all row: progress kept under its type's name, a reward
// button ("ViewAdsRewardButton", "AllClearRewardButton") that takes the reward once complete.
class SpecialQuestRow : public Panel
{
public:
    SpecialQuestRow(QuestTypes type, std::string rowName);

    QuestTypes type;
    Text* desc = nullptr;
    Slider* progress = nullptr;
    Text* progressText = nullptr;
    Button* rewardBtn = nullptr;
    int value = 0;
    int goal = 1;
    bool isCompleted = false;
    bool isReceived = false;

    // The row from the table's record and the stored progress.
    void Show(const QuestData& data);
    void ShowProgress();
    void ShowButton();
};

// Makes the day's quest rows under the list and holds the two special rows.
class QuestObject : public GameObject
{
public:
    // The clear-all row goes at the top (under "AllClearAssemble", which survives a rebuild of the
    // list); the view-advertisements row is placed under the list.
    QuestObject(GameObject* board, Vec2 allClearAt);

    SpecialQuestRow* allClearRow = nullptr;
    SpecialQuestRow* adsRow = nullptr;
    QuestAssemble* _questInstance = nullptr; // the row made last

    // A row under parent, filled from the record and its saved flags.
    QuestAssemble* CreateQuestFromData(const QuestData& data, GameObject* parent);
    SpecialQuestRow& Special(QuestTypes type);
    // The special row from its table record: goal = T + "_goal" (the table's, stored once), value,
    // complete and received from the store.
    void SpecialQuests(QuestTypes type, const QuestData& data);
    // Deletes T + "_value", "_Complete" and "_Receive" (the goal stays).
    void InitSpecialQuest(QuestTypes type);
    // The row's buttons for its state: the receive button's label and whether it takes a press,
    // or the exchange button.
    static void UpdateQuestStates(QuestAssemble& row);
};

/*
 * Builds the quest tab's rows and keeps what they show in step with the saved state. A
 * QuestAssemble is one ordinary quest, a SpecialQuestRow one of the two special ones, and
 * QuestObject creates both kinds and sets their state. A row's saved flags are read first, then
 * its progress, which may complete the quest, and last its buttons, because they depend on the
 * flags. Both kinds share the helpers for the bar and the reward chips. An ordinary quest's keys
 * are built from its questKey, a special quest's from its type's name.
 */
#include "lobby/quest_rows.h"

#include "core/palette.h"
#include "core/save_keys.h"
#include "lobby/lobby_art.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "units/goods.h"

#include <algorithm>

namespace
{
constexpr Vec2 kRowSize{500, 86};
constexpr float kTextLeft = -236;
// Positions are centres: -146 - 180 / 2 = -236 puts the bar's left edge in line with the text at
// kTextLeft.
constexpr Vec2 kBarAt{-146, -14};
constexpr Vec2 kBarSize{180, 24};
constexpr Vec2 kButtonAt{188, 0};
constexpr Vec2 kButtonSize{108, 58};
// The bar ends at -146 + 90 = -56 and the button starts at 188 - 54 = 134, so the chips have the
// space between, starting 12 past the bar.
constexpr float kRewardsLeft = -44;
constexpr float kRewardsY = -14;
constexpr float kChipIcon = 20;
constexpr float kChipGap = 5;

const Color kRowColor = Color::Hex(0x22344d);
const Color kDoneRowColor = Color::Hex(0x1a2738);
const Color kBarFill = Color::Hex(0x5cc26f);
const Color kReceiveColor = Color::Hex(0x3f9f4f);
const Color kWaitColor = Color::Hex(0x4a5a70);
const Color kShuffleColor = Color::Hex(0x3f7fcf);
const TextStyle kDescStyle{.pixelSize = 20, .color = Color::Hex(0xe8f0ff), .align = TextAlign::Left};
const TextStyle kProgressStyle{.pixelSize = 16, .outlineWidth = 2, .outlineColor = kPanelInk};
const TextStyle kChipStyle{.pixelSize = 16,
                           .color = Color::Hex(0xfff4d6),
                           .outlineWidth = 2,
                           .outlineColor = kPanelInk,
                           .align = TextAlign::Left};
const TextStyle kButtonStyle{.pixelSize = 16, .outlineWidth = 2, .outlineColor = kPanelInk};

// Parses the text with both fallbacks: when the two results differ, the text itself decided
// nothing, so it is logged and read as false. An absent key reads as "false" and gives no warning.
bool StoredFlag(const std::string& key)
{
    const std::string text = Prefs().GetString(key, "false");
    if (ParseStoredBool(text, true) != ParseStoredBool(text, false))
        Log::Warning("\"" + key + "\" is no flag (\"" + text + "\"): read as false");
    return ParseStoredBool(text, false);
}

Text* MakeDesc(const std::string& name, const std::string& text, GameObject* row, const TextStyle& style)
{
    const float width = 330;
    return MakeText(name, text, row, {kTextLeft + width / 2, 20}, {width, 30}, style);
}

// The label over the bar: "value / goal".
void SetProgress(Slider& bar, Text& label, int value, int goal)
{
    // Only the display is clamped: value 7 with goal 5 shows "5 / 5". The goal must not be
    // negative, since std::clamp needs its lower bound to be no greater than its upper one.
    const int shown = std::clamp(value, 0, goal);
    bar.maxValue = static_cast<float>(goal);
    bar.SetValueWithoutNotify(static_cast<float>(shown));
    label.text = std::to_string(shown) + " / " + std::to_string(goal);
}

// One amount of the reward: its picture (a coin, or a piece in its grade's colour with the grade's
// letter, so that it reads without colour) and the number; hidden when the amount is 0.
Text* RewardChip(const std::string& name, GameObject* row, float& x, std::optional<UnitGrades> grade,
                 int amount)
{
    // The holder has no size and sits at the chip's left edge, so the picture and number are
    // placed rightwards from 0 and hide together with it.
    auto* holder = Instantiate<Widget>(name + "Holder");
    holder->SetParent(row);
    holder->localPosition = {x, kRewardsY, 0};
    holder->size = {};
    holder->SetActive(amount > 0);
    if (grade)
    {
        Widget* piece = MakeBox(name + "Piece", holder, {kChipIcon / 2, 0}, {kChipIcon - 2, kChipIcon},
                                GoodsFrameColor(grade), 6);
        // The letter is picked by the grade's numeric value, so the order of "GBP" must match that
        // of UnitGrades.
        MakeText(name + "Grade", std::string(1, "GBP"[static_cast<int>(*grade)]), piece, {},
                 {kChipIcon, kChipIcon}, {.pixelSize = 15, .outlineWidth = 2, .outlineColor = kPanelInk});
    }
    else
        MakeImage(name + "Coin", holder, {kChipIcon / 2, 0}, {kChipIcon, kChipIcon},
                  GoodsPicture(GoodsKind::Coin));
    const std::string number = std::to_string(amount);
    const float width = MeasureText(number, kChipStyle).x + 2;
    Text* text =
        MakeText(name + "Text", number, holder, {kChipIcon + 3 + width / 2, 0}, {width, 26}, kChipStyle);
    // Moves the shared x past this chip: a number 30 wide takes 20 + 3 + 30 + 8 = 61, so the next
    // chip starts at -44 + 61 = 17. A zero amount leaves x alone, and the next chip takes its
    // place without a gap.
    if (amount > 0)
        x += kChipIcon + 3 + width + 8;
    return text;
}
} // namespace

// Creates the widgets first and loads the data last, because InitializeFromData draws into the bar
// and its label. The receive button's word stays empty until QuestObject::UpdateQuestStates runs.
QuestAssemble::QuestAssemble(const QuestData& data) : Panel("Quest_" + data.questKey)
{
    size = kRowSize;
    color = kRowColor;
    cornerRadius = 16;
    questDesc = MakeDesc("QuestDesc", data.questDesc, this, kDescStyle);
    questProgress = MakeBar("QuestProgress", this, kBarAt, kBarSize, kBarFill);
    questProgressText = MakeText("QuestProgressText", "", this, kBarAt, kBarSize, kProgressStyle);
    float x = kRewardsLeft;
    coinValueText = RewardChip("CoinValue", this, x, std::nullopt, data.item1CoinValue);
    greenPieceValueText = RewardChip("GreenPieceValue", this, x, UnitGrades::G, data.item2GreenPieceValue);
    bluePieceValueText = RewardChip("BluePieceValue", this, x, UnitGrades::B, data.item3BluePieceValue);
    purplePieceValueText = RewardChip("PurplePieceValue", this, x, UnitGrades::P, data.item4PurplePieceValue);

    // Both buttons occupy the same spot; UpdateQuestStates keeps just one of them active.
    receiveBtn = MakeButton("QuestReceive_" + data.questKey, "", this, kButtonAt, kButtonSize, kReceiveColor);
    receiveBtnText = &receiveBtn->SetLabel("", kButtonStyle);
    shuffleBtn = MakeButton("QuestShuffle_" + data.questKey, "", this, kButtonAt, kButtonSize, kShuffleColor);
    // The icon at the button's left edge leaves the word room to breathe.
    MakeImage("QuestShuffleIcon", shuffleBtn, {-36, 0}, {24, 24}, LobbyIconPicture(LobbyIcon::Play));
    MakeText("QuestShuffleText", "Change", shuffleBtn, {14, 0}, {70, 30},
             {.pixelSize = 16, .outlineWidth = 2, .outlineColor = kPanelInk});
    InitializeFromData(data);
}

// Copies the record, then reads the day's saved state under its key. ShowProgress must come last:
// it uses questKey, questGoal and isCompleted, and would store the completion again if the flag
// were not loaded yet.
void QuestAssemble::InitializeFromData(const QuestData& data)
{
    QuestType = data.questType;
    questCondition = data.questCondition;
    questKey = data.questKey;
    questGoal = data.questGoal;
    description = data.questDesc;
    coinValue = data.item1CoinValue;
    greenValue = data.item2GreenPieceValue;
    blueValue = data.item3BluePieceValue;
    purpleValue = data.item4PurplePieceValue;
    Store& store = Prefs();
    isReceived = StoredFlag(QuestKey(questKey, SaveKeys::QuestReceiveSuffix));
    isCompleted = StoredFlag(QuestKey(questKey, SaveKeys::QuestCompleteSuffix));
    isShuffled = StoredFlag(QuestKey(questKey, SaveKeys::QuestShuffleSuffix));
    ShowProgress(store.GetInt(QuestKey(questKey, SaveKeys::QuestValueSuffix), 0));
}

// Keeps the raw value and completes the quest the first time it reaches the goal: with goal 10,
// value 10 sets isCompleted and stores "true". A later value of 3 still shows "10 / 10". The
// buttons are not touched, so UpdateQuestStates has to follow when the state may have changed.
void QuestAssemble::ShowProgress(int value)
{
    questValue = value;
    if (value >= questGoal && !isCompleted)
    {
        isCompleted = true;
        Prefs().SetString(QuestKey(questKey, SaveKeys::QuestCompleteSuffix), "true");
    }
    // A quest once complete stays so for the day.
    SetProgress(*questProgress, *questProgressText, isCompleted ? questGoal : value, questGoal);
}

// The order of the tests is the rule: a received quest is Completed whatever else is set, and a
// complete one offers its reward before an exchange. Only an unfinished rotating quest that was
// not exchanged yet gives Shuffle.
QuestAssemble::State QuestAssemble::RowState() const
{
    if (isReceived)
        return State::Completed;
    if (isCompleted)
        return State::Receive;
    if (questCondition == QuestCondition::Rotation && !isShuffled)
        return State::Shuffle;
    return State::Proceeding;
}

QuestData QuestAssemble::Data() const
{
    // The values are matched by position, so this list must follow the order of QuestData's
    // fields.
    return {QuestType, questCondition, description, questKey,   questGoal,
            coinValue, greenValue,     blueValue,   purpleValue};
}

// Builds the row without text, amounts or progress; Show fills these in once
// QuestObject::SpecialQuests has set the state.
SpecialQuestRow::SpecialQuestRow(QuestTypes questType, std::string rowName)
    : Panel(std::move(rowName)), type(questType)
{
    size = kRowSize;
    color = type == QuestTypes::AllClear ? Color::Hex(0x3b3322) : Color::Hex(0x1f3a48);
    cornerRadius = 16;
    const std::string prefix(QuestTypeName(type));
    const LobbyIcon icon = type == QuestTypes::AllClear ? LobbyIcon::Scroll : LobbyIcon::Play;
    MakeImage(prefix + "Icon", this, {kTextLeft + 16, 20}, {30, 30}, LobbyIconPicture(icon));
    TextStyle style = kDescStyle;
    style.color = type == QuestTypes::AllClear ? Color::Hex(0xffe08a) : Color::Hex(0x9fe6ff);
    // The text starts 40 right of kTextLeft, clear of the icon, which ends at 31; 145 is half its
    // width of 290.
    desc = MakeText(prefix + "Desc", "", this, {kTextLeft + 40 + 145, 20}, {290, 30}, style);
    progress = MakeBar(prefix + "Progress", this, kBarAt, kBarSize,
                       type == QuestTypes::AllClear ? kGold : Color::Hex(0x4fc3e8));
    progressText = MakeText(prefix + "ProgressText", "", this, kBarAt, kBarSize, kProgressStyle);
    rewardBtn = MakeButton(prefix + "RewardButton", "", this, kButtonAt, kButtonSize, kReceiveColor);
    rewardBtn->SetLabel("", kButtonStyle);
}

void SpecialQuestRow::Show(const QuestData& data)
{
    desc->text = data.questDesc;
    float x = kRewardsLeft;
    // The reward's amounts are the table's, shown beside the bar like a quest's.
    for (GameObject* child : std::vector<GameObject*>(Children()))
        if (child->name.starts_with("Reward"))
            Destroy(child);
    // These names must begin with "Reward", because the loop above finds the previous chips by
    // that prefix. The row's other children begin with the type's name, which must therefore not
    // start that way.
    RewardChip("RewardCoin", this, x, std::nullopt, data.item1CoinValue);
    RewardChip("RewardGreen", this, x, UnitGrades::G, data.item2GreenPieceValue);
    RewardChip("RewardBlue", this, x, UnitGrades::B, data.item3BluePieceValue);
    RewardChip("RewardPurple", this, x, UnitGrades::P, data.item4PurplePieceValue);
    ShowProgress();
    ShowButton();
}

// Draws value and goal only; unlike the method of the same name in QuestAssemble, it never
// completes the quest.
void SpecialQuestRow::ShowProgress()
{
    SetProgress(*progress, *progressText, value, goal);
}

// The button can be pressed only between completion and payout. Call this after either flag
// changes; it also sets the row's colour back once isReceived is cleared.
void SpecialQuestRow::ShowButton()
{
    rewardBtn->interactable = isCompleted && !isReceived;
    rewardBtn->color = rewardBtn->interactable ? kReceiveColor : kWaitColor;
    rewardBtn->Label()->text = isReceived ? "Completed" : isCompleted ? "Receive" : "Proceeding";
    color = isReceived                     ? kDoneRowColor
            : type == QuestTypes::AllClear ? Color::Hex(0x3b3322)
                                           : Color::Hex(0x1f3a48);
}

QuestObject::QuestObject(GameObject* board, Vec2 allClearAt) : GameObject("QuestObject")
{
    auto* holder = Instantiate<Widget>("AllClearAssemble");
    holder->SetParent(board);
    holder->size = {};
    holder->localPosition = {allClearAt.x, allClearAt.y, 0};
    // The clear-all row hangs in a holder that carries its position, while the advertisement row
    // goes straight onto the board.
    allClearRow = Instantiate<SpecialQuestRow>(QuestTypes::AllClear, "AllClearRow");
    allClearRow->SetParent(holder);
    adsRow = Instantiate<SpecialQuestRow>(QuestTypes::ViewAds, "ViewAdsRow");
    adsRow->SetParent(board);
}

// The constructor has already loaded the saved flags and progress, so the buttons can be set from
// them here. _questInstance remembers just the latest row.
QuestAssemble* QuestObject::CreateQuestFromData(const QuestData& data, GameObject* parent)
{
    _questInstance = Instantiate<QuestAssemble>(data);
    _questInstance->SetParent(parent);
    UpdateQuestStates(*_questInstance);
    return _questInstance;
}

// Every type other than AllClear gives the advertisement row, so pass only the two special types.
SpecialQuestRow& QuestObject::Special(QuestTypes type)
{
    return type == QuestTypes::AllClear ? *allClearRow : *adsRow;
}

void QuestObject::SpecialQuests(QuestTypes type, const QuestData& data)
{
    Store& store = Prefs();
    const std::string typeName(QuestTypeName(type));
    SpecialQuestRow& row = Special(type);
    const std::string goalKey = QuestKey(typeName, SaveKeys::QuestGoalSuffix);
    // A stored goal wins over the table's: with 12 stored and 8 in the table, the goal is 12. The
    // minimum of 1 matters because at goal 0 an untouched quest, value 0, would count as complete.
    row.goal = std::max(1, store.GetInt(goalKey, data.questGoal));
    store.SetInt(goalKey, row.goal);
    row.value = store.GetInt(QuestKey(typeName, SaveKeys::QuestValueSuffix), 0);
    // A value kept past a goal that came down since completes the quest.
    row.isCompleted = StoredFlag(QuestKey(typeName, SaveKeys::QuestCompleteSuffix)) || row.value >= row.goal;
    // Stored so that the completion holds even if the goal rises later.
    if (row.isCompleted)
        store.SetString(QuestKey(typeName, SaveKeys::QuestCompleteSuffix), "true");
    row.isReceived = StoredFlag(QuestKey(typeName, SaveKeys::QuestReceiveSuffix));
    row.Show(data);
    store.Save();
}

// Forgets the value and both flags, in the store and in the row, but keeps the goal. It does not
// call Save itself.
void QuestObject::InitSpecialQuest(QuestTypes type)
{
    Store& store = Prefs();
    const std::string typeName(QuestTypeName(type));
    for (std::string_view suffix :
         {SaveKeys::QuestValueSuffix, SaveKeys::QuestCompleteSuffix, SaveKeys::QuestReceiveSuffix})
        store.DeleteKey(QuestKey(typeName, suffix));
    SpecialQuestRow& row = Special(type);
    row.value = 0;
    row.isCompleted = row.isReceived = false;
    // Both calls are needed: the first redraws the bar, the second the button and the row's
    // colour.
    row.ShowProgress();
    row.ShowButton();
}

// Brings the buttons and the row's colour in line with RowState; call it after a flag changes.
// Shuffle shows the exchange button alone, and the other states show the receive button, which can
// be pressed only in Receive.
void QuestObject::UpdateQuestStates(QuestAssemble& row)
{
    const QuestAssemble::State state = row.RowState();
    row.shuffleBtn->SetActive(state == QuestAssemble::State::Shuffle);
    row.receiveBtn->SetActive(state != QuestAssemble::State::Shuffle);
    row.receiveBtn->interactable = state == QuestAssemble::State::Receive;
    row.receiveBtn->color = state == QuestAssemble::State::Receive ? kReceiveColor : kWaitColor;
    row.receiveBtnText->text = state == QuestAssemble::State::Completed ? "Completed"
                               : state == QuestAssemble::State::Receive ? "Receive"
                                                                        : "Proceeding";
    row.color = state == QuestAssemble::State::Completed ? kDoneRowColor : kRowColor;
}

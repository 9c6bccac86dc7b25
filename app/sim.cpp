/*
 * Runs the game headless from a text script. RunSim turns each line into a Command and validates
 * them all before an engine exists; SimRunner then executes them in order, moving time only in
 * fixed frames. Input reaches the game through the pointer, keys and named buttons, and the free
 * functions read the scene singletons, null in scenes without them, into the JSON of a dump.
 * Execute relies on Validate having checked the words, so a new command belongs in both. Failures
 * come back as SimBadInput or SimTimeout with a message on err.
 */
#include "app/sim.h"

#include "app/autoplay.h"
#include "app/campaign.h"
#include "app/scenes.h"
#include "battle/background_manager.h"
#include "battle/clear_reward_manager.h"
#include "battle/game_manager.h"
#include "battle/stage_manager.h"
#include "board/count_manager.h"
#include "board/grid_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "core/ads_manager.h"
#include "core/enforce_manager.h"
#include "core/enforce_record.h"
#include "core/power_types.h"
#include "core/save_keys.h"
#include "core/stamina_refill.h"
#include "core/wallet.h"
#include "enemies/castle_manager.h"
#include "enemies/enemy_base.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_spawn_manager.h"
#include "fight/atk_manager.h"
#include "growth/common_reward_manager.h"
#include "growth/enforce_powers.h"
#include "growth/exp_manager.h"
#include "growth/level_up_reward_manager.h"
#include "growth/tutorial_manager.h"
#include "lobby/bottom_menu.h"
#include "lobby/chest_check.h"
#include "lobby/collection_icon.h"
#include "lobby/hold_character_list.h"
#include "lobby/information_panel.h"
#include "lobby/loading_manager.h"
#include "lobby/main_panel.h"
#include "lobby/quest_manager.h"
#include "lobby/select_scene.h"
#include "lobby/store_chests.h"
#include "lobby/store_offers.h"
#include "lobby/time_reward_manager.h"
#include "lobby/wallet_bar.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "units/goods.h"
#include "units/selected_unit_holder.h"

#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace
{
// The length of one simulated frame. Seconds in a script become frames by dividing by it and
// rounding, so 0.5 s is 30 frames.
constexpr float kStep = 1.0f / 60.0f;
// Used by `until` when the script gives no MAX_S; at 60 frames a second it allows 36000 frames.
constexpr float kDefaultUntilSeconds = 600.0f;
// The moves between the press and the release of a swipe, one per frame. With a frame for the
// press and one for the release, a swipe lasts eight frames.
constexpr int kSwipeFrames = 6;
// The bounds of a script's numbers: a million simulated seconds (frames still counted in an int),
// tiles well around the largest board, window pixels well around the window, and waves far past
// any stage's.
constexpr float kMaxSeconds = 1000000.0f;
// Comes to 60,000,000, far below the int limit of 2,147,483,647, so a frame count made from any
// accepted number of seconds fits an int too.
constexpr int kMaxFrames = static_cast<int>(kMaxSeconds * 60);
constexpr int kMaxTile = 16;
constexpr float kMaxPixel = 100000.0f;
constexpr int kMaxWaves = 1000;
constexpr int kCampaignStages = 20; // the table's stages
// Long enough for the ten waves of a stage with every puzzle phase between them.
constexpr float kAutoplaySeconds = 3600.0f;
// A year away at most; the sim's wall clock starts at the same moment on every run.
constexpr float kMaxClockSeconds = 366 * 86400.0f;
// RunSim dereferences the parsed result without a test, so this text must stay in the form that
// ParseUniversalText accepts.
constexpr const char* kSimClockStart = "2026-01-01T00:00:00Z";

// One script line ready to run. The words hold at least the verb, because RunSim drops lines
// without words, and Validate and Execute both read words[0] unchecked. The whole text is kept as
// well: `set KEY string` takes its value from it, and timeout messages quote it.
struct Command
{
    // Counted from 1 over every line of the script, blank ones included. Commands added from the
    // options get the number after the last line.
    int line = 0;
    std::string text;
    std::vector<std::string> words;
};

// A script line that cannot run, reported with its line number.
struct ScriptError
{
    int line;
    std::string message;
};

// Succeeds only when the whole string is one number that fits an int: "12" and "-3" pass; "12x",
// "+12" and an empty string fail. On failure out may still have changed ("12x" leaves 12 in it),
// so callers must go by the result.
bool ParseInt(const std::string& s, int& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Works like ParseInt, with one more test: from_chars also reads "inf" and "nan", and a value that
// is not finite would make the later range checks and frame counts meaningless.
bool ParseFloat(const std::string& s, float& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Both bounds are included. The value itself is thrown away; Execute parses the word again when
// the command runs.
bool IntIn(const std::string& s, int min, int max)
{
    int value = 0;
    return ParseInt(s, value) && value >= min && value <= max;
}

bool FloatIn(const std::string& s, float min, float max)
{
    float value = 0;
    return ParseFloat(s, value) && value >= min && value <= max;
}

// Negative tiles pass as well, so a script can point beside the board; whether there is a tile at
// that place is left to the game.
bool IsTile(const std::string& s)
{
    return IntIn(s, -kMaxTile, kMaxTile);
}

// The length of a valid UTF-8 sequence at text[at], or 0 when the byte there starts none.
std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    // Plain char may be signed, and then every byte from 0x80 up would compare as negative and
    // pass for ASCII below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    // The lead byte tells the length. 0xC0 and 0xC1 are left out because they could only begin
    // overlong forms of ASCII, and bytes above 0xF4 would lead past U+10FFFF; a stray continuation
    // byte such as 0x80 also gets 0.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    // A sequence cut off by the end of the text counts as invalid. This has to be tested before
    // the following bytes are read, or the loop would run past the end.
    if (length == 0 || at + length > text.size())
        return 0;
    // Every byte after the lead must have the form 10xxxxxx: E2 82 AC passes as three bytes, while
    // E2 41 fails at its second.
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(at + k) & 0xC0) != 0x80)
            return 0;
    // No overlong three- or four-byte forms, no surrogates, nothing past U+10FFFF.
    const unsigned char second = byte(at + 1);
    // These have proper continuation bytes, so only the range of the second byte gives them away:
    // E0 80 80 would be a long spelling of U+0000, and ED A0 80 the surrogate U+D800.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// A store string as JSON text: a byte that is no part of valid UTF-8 becomes the four characters
// \xNN, so that any stored bytes can be dumped and read.
std::string Printable(std::string_view text)
{
    // The JSON library throws when it dumps a string that is not valid UTF-8, so one odd byte in
    // the store would otherwise cost the whole dump.
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
    {
        // The length is tested and kept in one step; 0 falls through to the escape below. A valid
        // sequence is copied whole, so readable text in any script stays as it is.
        if (std::size_t length = Utf8Length(text, at))
        {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        static const char hex[] = "0123456789abcdef";
        // Only the one bad byte is consumed, and the next byte gets a fresh try as the start of a
        // sequence. The bytes C3 41 therefore become \xc3 followed by a plain A.
        const auto b = static_cast<unsigned char>(text[at++]);
        out += "\\x";
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

// Steps in tiles, with y growing upwards. Validate looks a name up here before the script runs,
// which is why Execute can use at() without handling a missing name. The components are whole
// numbers, since Swipe casts them to int.
const std::map<std::string, Vec2>& Directions()
{
    static const std::map<std::string, Vec2> dirs = {
        {"left", {-1, 0}},    {"right", {1, 0}},    {"up", {0, 1}},          {"down", {0, -1}},
        {"up-left", {-1, 1}}, {"up-right", {1, 1}}, {"down-left", {-1, -1}}, {"down-right", {1, -1}},
    };
    return dirs;
}

using json = nlohmann::ordered_json;

// What the runner reads of the battle; each part is null in a scene that does not have it.
json Phase()
{
    // Holds compares this word with the `until` condition, so changing "battle" or "puzzle" here
    // breaks those conditions. In a scene without a GameManager the answer is "none" and neither
    // of them holds.
    if (!GameManager::Instance)
        return "none";
    return GameManager::Instance->IsBattle ? "battle" : "puzzle";
}

// Null means the scene has no board, an empty array a board without units. Units come column by
// column from x 0, each column from y 0 upwards, and empty tiles are left out.
json Board()
{
    if (!GridManager::Instance || !SpawnManager::Instance)
        return nullptr;
    json board = json::array();
    const GridManager& grid = *GridManager::Instance;
    for (int x = 0; x < grid.gridWidth; ++x)
        for (int y = 0; y < grid.gridHeight; ++y)
            if (CharacterBase* unit = SpawnManager::Instance->CharacterObject(x, y))
                board.push_back({{"x", x},
                                 {"y", y},
                                 {"family", std::string(UnitGroupName(unit->unitGroup))},
                                 {"level", unit->unitPuzzleLevel}});
    return board;
}

// Both lists can hold objects that are not active at the moment, and these are skipped. Ordinary
// enemies come before bosses, and an empty array means that none is active.
json Enemies()
{
    if (!EnemyPool::Instance)
        return nullptr;
    json enemies = json::array();
    auto add = [&](const EnemyBase* e)
    {
        Vec3 at = e->Position();
        enemies.push_back({{"class", std::string(EnemyClassName(e->enemyClass))},
                           {"boss", e->EnemyType == EnemyBase::EnemyTypes::Boss},
                           {"x", at.x},
                           {"y", at.y},
                           {"hp", e->currentHealth}});
    };
    for (const EnemyBase* e : EnemyPool::Instance->enemyBases)
        if (e->ActiveInHierarchy())
            add(e);
    for (const EnemyBase* e : EnemyPool::Instance->bossList)
        if (e->ActiveInHierarchy())
            add(e);
    return enemies;
}

// Attacks fired so far in this battle scene, by family.
json Attacks()
{
    if (!AtkManager::Instance)
        return nullptr;
    // Families that have not attacked are left out, so a missing key stands for zero.
    json attacks = json::object();
    for (int f = 0; f < CharacterBase::kFamilyCount; ++f)
        if (int n = AtkManager::Instance->AttacksOf(UnitGroups(f)))
            attacks[std::string(UnitGroupName(UnitGroups(f)))] = n;
    return attacks;
}

// The battle's experience, with the level-ups whose reward has started in this scene.
json Exp()
{
    const ExpManager* exp = ExpManager::Instance;
    if (!exp)
        return nullptr;
    return {{"level", exp->level},
            {"point", exp->expPoint},
            {"threshold", exp->levelUpPoint},
            {"rewards", exp->levelUpRewards}};
}

// The offers of the open reward panel (the level-up choice, a box or the wave reward); null with none.
const std::vector<Data*>* OpenOffers()
{
    // The level-up panel is looked at first and wins should both be open. The pointer leads to the
    // panel's own list, so read it at once and do not keep it over a frame.
    if (LevelUpRewardManager* levelUp = LevelUpRewardManager::Instance; levelUp && levelUp->Panel().IsOpen())
        return &levelUp->Panel().Offers();
    if (CommonRewardManager* common = CommonRewardManager::Instance; common && common->Panel().IsOpen())
        return &common->Panel().Offers();
    return nullptr;
}

json Offers()
{
    // With no panel open this is an empty array, not null. The grade is one letter picked by its
    // number, 0 for G, 1 for B and 2 for P, so a new grade needs a letter here.
    json offers = json::array();
    if (const std::vector<Data*>* shown = OpenOffers())
        for (const Data* d : *shown)
            offers.push_back({{"type", PowerTypeName(d->Type)},
                              {"code", d->Code},
                              {"grade", std::string(1, "GBP"[static_cast<int>(d->Grade())])},
                              {"value", d->ChosenProperty ? json(*d->ChosenProperty) : json(nullptr)}});
    return offers;
}

// The offer the autoplay takes, pressed as a player would; false with no offer open.
bool PickOffer(Ui& ui)
{
    // Reads the offers and the clickable buttons afresh on each call, so it can be called every
    // frame and does nothing until a panel opens.
    const std::vector<Data*>* shown = OpenOffers();
    if (!shown || shown->empty())
        return false;
    // Among the cards that take a press: the tutorial's box offers only its first.
    const std::vector<Button*> clickable = ui.ClickableButtons();
    // The two lists run in step: the index ChooseOffer returns for an offer also finds the name of
    // its button. With Offer2 and Offer3 the only clickable cards, index 0 presses Offer2.
    std::vector<AutoOffer> offers;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < shown->size(); ++i)
    {
        // The cards are named from 1, the list counts from 0.
        std::string name = "Offer" + std::to_string(i + 1);
        if (std::none_of(clickable.begin(), clickable.end(),
                         [&](const Button* b) { return b->name == name; }))
            continue;
        // An offer without a chosen value is weighed as 0.
        offers.push_back({(*shown)[i]->Type, (*shown)[i]->ChosenProperty.value_or(0)});
        names.push_back(std::move(name));
    }
    // The emptiness test comes first, since there is no index to choose when no card takes a
    // press. True means that a button was really pressed, and Autoplay then gives the press a
    // frame before it does anything else.
    return !offers.empty() && ui.PressButton(names[static_cast<std::size_t>(ChooseOffer(offers))]);
}

// The powers of this battle: the general fields away from their defaults, and each family's
// taken level keys.
json Powers()
{
    if (!EnforcePowers::Instance)
        return nullptr;
    // This state is reached through a function and does not depend on the scene; the check of
    // EnforcePowers above is what makes the dump null outside a battle.
    const EnforceState& e = EnforceManager::Instance();
    // A fresh state is the yardstick, so a changed default needs no change here.
    const EnforceState defaults;
    json general = json::object();
    for (const GeneralPowerField& f : GeneralPowerFields())
        std::visit(
            [&](auto member)
            {
                if (e.*member != defaults.*member)
                    general[f.name] = e.*member;
            },
            f.field);
    if (!e.index.empty())
        general["index"] = e.index;
    json families = json::object();
    for (int f = 0; f < CharacterBase::kFamilyCount; ++f)
    {
        // A key can be present but switched off; only those that are on are listed, and a family
        // with none is left out altogether.
        json keys = json::array();
        for (auto [key, on] : e.GetActivatedSkills(UnitGroups(f)))
            if (on)
                keys.push_back(key);
        if (!keys.empty())
            families[std::string(UnitGroupName(UnitGroups(f)))] = keys;
    }
    json icons = json::array();
    for (const SkillIcon& icon : EnforcePowers::Instance->Icons())
        icons.push_back({{"type", PowerTypeName(icon.type)}, {"key", icon.key}, {"value", icon.value}});
    return {{"general", general}, {"families", families}, {"icons", icons}};
}

// The lobby's deck, in deck order.
json Deck()
{
    // SelectedUnitHolder can be reached from any scene, so the presence of the lobby's list
    // decides whether a deck is reported.
    if (!HoldCharacterList::Instance)
        return nullptr;
    json deck = json::array();
    for (UnitGroups family : SelectedUnitHolder::Instance().selectedUnit)
        deck.push_back(UnitGroupName(family));
    return deck;
}

// Each family of the lobby's collection: its state, what its next level costs (null at the top),
// and its card: the overlay open, waiting to swap into the deck.
json Collection()
{
    const HoldCharacterList* list = HoldCharacterList::Instance;
    if (!list)
        return nullptr;
    json families = json::array();
    for (const CharacterBase* family : list->characterList)
    {
        // The card is compared by address with the open one and the one waiting to swap, so both
        // flags refer to this very icon.
        const UnitIcon* card = list->CardOf(family->unitGroup);
        families.push_back({{"name", UnitGroupName(family->unitGroup)},
                            {"unlocked", family->unLock},
                            {"deployed", family->selected},
                            {"level", family->unitPieceLevel},
                            {"pieces", family->UnitPieceCount},
                            {"levelUp", family->unitPieceLevel < SaveKeys::LevelRange.max
                                            ? json{{"pieces", family->UnitPieceMaxPiece()},
                                                   {"coins", family->CharacterLevelUpCoin()}}
                                            : json(nullptr)},
                            {"canLevelUp", CanLevelUp(*family)},
                            {"overlay", list->ActiveIcon() == card},
                            {"swapping", list->selectedToSwap == card}});
    }
    return families;
}

// The family the information panel shows as it reads there: level, pieces, element, the figure
// rows and the skill tiles, and its level-up button.
json Information()
{
    // One null covers both a scene without the list and a list whose information panel is closed.
    const InformationPanel* panel =
        HoldCharacterList::Instance ? HoldCharacterList::Instance->OpenInformationPanel() : nullptr;
    if (!panel)
        return nullptr;
    // The grid may have children of other types and rows already destroyed; the cast and the test
    // keep both out of the dump. The texts are taken from the labels, so the dump shows what is on
    // the screen, not a figure worked out again.
    json rows = json::array();
    for (const GameObject* child : panel->unitInformationGrid->Children())
        if (const auto* row = dynamic_cast<const InfoObject*>(child); row && !row->IsDestroyed())
            rows.push_back({{"title", row->infoTitle->text}, {"value", row->infoDesc->text}});
    json skills = json::array();
    for (const ShownSkill& skill : panel->Skills())
        skills.push_back({{"level", skill.level}, {"grade", skill.grade}, {"open", skill.open}});
    return {{"name", UnitGroupName(panel->characterBase->unitGroup)},
            {"level", panel->characterBase->unitPieceLevel},
            {"pieces", panel->unitPieceText->text},
            {"property", panel->unitPropertyText->text},
            {"rows", rows},
            {"skills", skills},
            {"levelUp", panel->levelUpBtn->Label()->text},
            {"levelUpEnabled", panel->levelUpBtn->interactable}};
}

// The quest tab: the day's rows in list order, and the tab's special rows, countdown and open reward.
std::string QuestStateName(QuestAssemble::State state)
{
    // Every other state reads "Proceeding", Shuffle among them; Quests reports that one through
    // its separate exchange flag.
    switch (state)
    {
    case QuestAssemble::State::Receive:
        return "Receive";
    case QuestAssemble::State::Completed:
        return "Completed";
    default:
        return "Proceeding";
    }
}

json Quests()
{
    const QuestManager* quests = QuestManager::Instance;
    if (!quests)
        return nullptr;
    // The progress is the row's label text, while value and goal are the numbers behind it, so a
    // dump can show a label that lags behind its row.
    json rows = json::array();
    for (const QuestAssemble* row : quests->questInstances)
        rows.push_back({{"key", row->questKey},
                        {"type", QuestTypeName(row->QuestType)},
                        {"condition", row->questCondition == QuestCondition::Fix ? "Fix" : "Rotation"},
                        {"value", row->questValue},
                        {"goal", row->questGoal},
                        {"progress", row->questProgressText->text},
                        {"state", QuestStateName(row->RowState())},
                        {"exchange", row->RowState() == QuestAssemble::State::Shuffle}});
    return rows;
}

json QuestTab()
{
    const QuestManager* quests = QuestManager::Instance;
    if (!quests)
        return nullptr;
    // The order of the tests matters: a row with both flags set reads "Completed". A row that is
    // completed but not yet received reads "Receive", in the same words as the ordinary rows.
    auto special = [](const SpecialQuestRow& row)
    {
        return json{{"value", row.value},
                    {"goal", row.goal},
                    {"progress", row.progressText->text},
                    {"state", row.isReceived    ? "Completed"
                              : row.isCompleted ? "Receive"
                                                : "Proceeding"}};
    };
    // Stays null until the reward panel is active, so coins and pieces from a closed panel are not
    // reported as open.
    json reward = nullptr;
    if (const QuestRewardPanel* panel = quests->questRewardPanel; panel->ActiveSelf())
    {
        json pieces = json::array();
        for (const PiecePayout& payout : panel->Pieces())
            pieces.push_back(
                {{"family", UnitGroupName(payout.family->unitGroup)}, {"pieces", payout.pieces}});
        reward = {{"coins", panel->Coins()}, {"pieces", pieces}};
    }
    return {{"timer", quests->timer->text},
            {"allClear", special(*quests->questObject->allClearRow)},
            {"viewAds", special(*quests->questObject->adsRow)},
            {"reward", reward}};
}

json CameraState(const Camera& camera)
{
    return {{"x", camera.position.x}, {"y", camera.position.y}, {"size", camera.orthographicSize}};
}

// What every sound channel plays, and whether it is heard.
json AudioState()
{
    // Every source is listed, silent ones too; one without a clip shows null for it.
    json sources = json::array();
    for (const AudioSource* s : GameAudio().Sources())
        sources.push_back({{"name", s->Name()},
                           {"clip", s->Clip() ? json(s->Clip()->Name()) : json(nullptr)},
                           {"playing", s->IsPlaying()},
                           {"loop", s->Loop()},
                           {"mute", s->Mute()},
                           {"volume", s->Volume()}});
    return sources;
}

// Works on a list the caller already has, so a loop can gather the panels once a frame and ask for
// several names.
bool Named(const std::vector<Widget*>& panels, const std::string& name)
{
    for (Widget* p : panels)
        if (p->name == name)
            return true;
    return false;
}

// Gathers the shown panels anew on each call. Where several names are needed in one frame, fetch
// the list once and use Named.
bool PanelShown(const Ui& ui, const std::string& name)
{
    return Named(ui.ShownPanels(), name);
}

// A shown panel that takes the pointer; a card that only tells (the enemy introduction) leaves the
// board to the player.
bool AnyBlocking(const std::vector<Widget*>& panels)
{
    for (Widget* p : panels)
        if (p->raycastTarget)
            return true;
    return false;
}

// The puzzle phase with a quiet board that takes the player's input; shownPanels as the UI has them.
bool Idle(const std::vector<Widget*>& shownPanels)
{
    // A settle cycle may still run beside the one that freed the input, and a wave's end is done
    // only once its refilled board has been saved: wait for both.
    return GameManager::Instance && !GameManager::Instance->IsBattle && !GameManager::Instance->isInitWave &&
           SwipeManager::Instance && !SwipeManager::Instance->isBusy && !SpawnManager::Lock.Held() &&
           CountManager::Instance && CountManager::Instance->CanMove() &&
           !(CommonRewardManager::Instance && CommonRewardManager::Instance->isOpenBox) &&
           !AnyBlocking(shownPanels);
}

bool IsStateCondition(const std::string& c)
{
    // Holds takes whatever it does not recognise as "cleared", so a condition added here needs its
    // own branch there.
    return c == "idle" || c == "puzzle" || c == "battle" || c == "lost" || c == "cleared";
}

// Checks a command's shape before anything runs, so a bad script fails at once.
std::optional<std::string> Validate(const Command& c)
{
    // Returns nothing for a good command and the message for a bad one. Only the shape is checked;
    // what depends on the running game, such as a button or scene name, is found out in Execute.
    const auto& w = c.words;
    const std::string& verb = w[0];
    // Counts the arguments without the verb: `tap 2 3` has three words and satisfies count(2). It
    // comes first in each test, so that the words read after it exist.
    auto count = [&](std::size_t n) { return w.size() == n + 1; };
    // Targets for parses whose value is not needed here.
    int i = 0;
    float f = 0;
    const std::string seconds = "from 0 to " + std::to_string(static_cast<int>(kMaxSeconds));
    if (verb == "frames")
        return count(1) && IntIn(w[1], 0, kMaxFrames)
                   ? std::nullopt
                   : std::optional<std::string>("frames takes N from 0 to " + std::to_string(kMaxFrames));
    if (verb == "seconds")
        return count(1) && FloatIn(w[1], 0, kMaxSeconds)
                   ? std::nullopt
                   : std::optional<std::string>("seconds takes S " + seconds);
    if (verb == "until")
    {
        if (w.size() < 2)
            return "until takes a condition";
        // The index where MAX_S would stand: 2 for `until idle 30`, and 3 for `until panel
        // LosePanel 30`, where the name takes a place. Execute works out the same position.
        std::size_t next = 2;
        if (w[1] == "panel" || w[1] == "scene")
        {
            if (w.size() < 3)
                return "until " + w[1] + " takes a name";
            next = 3;
        }
        else if (!IsStateCondition(w[1]))
            return "unknown condition \"" + w[1] + "\"";
        if (w.size() == next)
            return std::nullopt;
        // FloatIn lets 0 through, so the value is parsed once more to turn it down.
        if (w.size() == next + 1 && FloatIn(w[next], 0, kMaxSeconds) && ParseFloat(w[next], f) && f > 0)
            return std::nullopt;
        return "until takes COND [MAX_S] with MAX_S above 0, up to " +
               std::to_string(static_cast<int>(kMaxSeconds));
    }
    if (verb == "swipe")
        return count(3) && IsTile(w[1]) && IsTile(w[2]) && Directions().count(w[3])
                   ? std::nullopt
                   : std::optional<std::string>(
                         "swipe takes X Y DIR (X and Y from -16 to 16; DIR left right up "
                         "down up-left up-right down-left down-right)");
    if (verb == "tap")
        return count(2) && IsTile(w[1]) && IsTile(w[2])
                   ? std::nullopt
                   : std::optional<std::string>("tap takes X Y from -16 to 16");
    if (verb == "hold")
        return count(3) && IsTile(w[1]) && IsTile(w[2]) && FloatIn(w[3], 0, kMaxSeconds)
                   ? std::nullopt
                   : std::optional<std::string>("hold takes X Y S (X and Y from -16 to 16, S " + seconds +
                                                ")");
    if (verb == "press")
        return count(1) ? std::nullopt : std::optional<std::string>("press takes a button name");
    if (verb == "pointer")
        return count(3) && (w[1] == "down" || w[1] == "move" || w[1] == "up") &&
                       FloatIn(w[2], -kMaxPixel, kMaxPixel) && FloatIn(w[3], -kMaxPixel, kMaxPixel)
                   ? std::nullopt
                   : std::optional<std::string>("pointer takes down|move|up SX SY (from -100000 to 100000)");
    if (verb == "set")
    {
        // A string value may be empty: the rest of the line, trimmed.
        bool isString = w.size() >= 3 && w[2] == "string";
        // The length is tested before w[2], so a line of two words is refused without reading past
        // its end. `set KEY string` with nothing after it passes, as the empty value.
        if (!isString && (w.size() < 4 || (w[2] != "int" && w[2] != "float")))
            return "set takes KEY int|float|string VALUE";
        if (w[2] == "int" && !(count(3) && ParseInt(w[3], i)))
            return "set " + w[1] + " int needs a whole number";
        if (w[2] == "float" && !(count(3) && ParseFloat(w[3], f)))
            return "set " + w[1] + " float needs a number";
        return std::nullopt;
    }
    if (verb == "delete" || verb == "load" || verb == "screenshot")
        return count(1) ? std::nullopt : std::optional<std::string>(verb + " takes one argument");
    if (verb == "dump")
        return count(0) ? std::nullopt : std::optional<std::string>("dump takes no argument");
    // A known type is enough here. Whether the battle's catalogue has an entry of that type is
    // only known when Grant runs.
    if (verb == "grant")
        return (count(1) || (count(2) && ParseInt(w[2], i))) && ParsePowerType(w[1])
                   ? std::nullopt
                   : std::optional<std::string>("grant takes a power type (as written) and [VALUE]");
    if (verb == "ad")
        return count(1) && (w[1] == "earn" || w[1] == "fail" || w[1] == "close")
                   ? std::nullopt
                   : std::optional<std::string>("ad takes earn|fail|close");
    if (verb == "clock")
    {
        // The plus sign is cut off because ParseFloat does not accept one, and the lower bound of
        // 0 then refuses a line such as `clock +-5`.
        if (count(1) && w[1].starts_with('+') && FloatIn(w[1].substr(1), 0, kMaxClockSeconds))
            return std::nullopt;
        // Once this parse has succeeded, MoveClock may dereference the same parse without a test.
        if (count(2) && w[1] == "set" && DateTime::ParseUniversalText(w[2]))
            return std::nullopt;
        return "clock takes +SECONDS (up to " + std::to_string(static_cast<int>(kMaxClockSeconds)) +
               ") or set yyyy-MM-ddTHH:mm:ssZ";
    }
    if (verb == "key")
        return count(1) && w[1].size() == 1 && ((w[1][0] >= 'A' && w[1][0] <= 'Z') || w[1][0] == '/')
                   ? std::nullopt
                   : std::optional<std::string>("key takes one capital letter or /");
    if (verb == "autopick")
        return count(1) && (w[1] == "on" || w[1] == "off")
                   ? std::nullopt
                   : std::optional<std::string>("autopick takes on|off");
    if (verb == "campaign")
        return count(1) && IntIn(w[1], 1, kCampaignStages)
                   ? std::nullopt
                   : std::optional<std::string>("campaign takes STAGES from 1 to " +
                                                std::to_string(kCampaignStages));
    // The count may be left out, and Execute then passes 0, which means no limit; that is why 0
    // itself is refused here.
    if (verb == "autoplay")
        return count(0) || (count(1) && IntIn(w[1], 1, kMaxWaves))
                   ? std::nullopt
                   : std::optional<std::string>("autoplay takes [STAGE_WAVES] from 1 to " +
                                                std::to_string(kMaxWaves));
    return "unknown command \"" + verb + "\"";
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
    {
        // Only a # at the start of a word begins a comment, so a#b stays one word. A line with
        // nothing before its comment gives no words, and RunSim skips it.
        if (word[0] == '#')
            break;
        words.push_back(word);
    }
    return words;
}

// The string value of `set KEY string VALUE`: the rest of the line after the type word.
std::string RestAfterWords(const std::string& line, int wordsToSkip)
{
    // Works on the raw line because Words would lose repeated spaces inside the value and cut it
    // at a #. For `set Name string two  words` it skips three words and returns "two  words" with
    // both spaces.
    std::size_t pos = 0;
    for (int k = 0; k < wordsToSkip; ++k)
    {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
    }
    // When the line ends at the type word, pos is already npos; a search from there finds nothing
    // again, and the value becomes empty.
    pos = line.find_first_not_of(" \t", pos);
    std::string rest = pos == std::string::npos ? "" : line.substr(pos);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    return rest;
}

// Carries out commands against one running engine. It owns none of what it refers to: RunSim keeps
// the engine, the options and the output alive for as long as the runner, and the engine owns the
// backend and the ads service.
class SimRunner
{
public:
    SimRunner(Engine& engine, HeadlessBackend& backend, FakeAdsService& ads, const Options& options,
              std::ostream& out)
        : _engine(engine), _backend(backend), _ads(ads), _options(options), _out(out)
    {
    }

    // Returns an exit code; a script error is thrown as ScriptError.
    int Run(const std::vector<Command>& commands)
    {
        for (const Command& c : commands)
        {
            // A line acts on the scene the last one asked for: a press that loads a scene takes
            // effect at the end of a frame.
            while (_engine.scenes().LoadPending())
                Step(1);
            // The first code other than SimOk ends the run, and the commands after it are not
            // executed.
            int code = Execute(c);
            if (code != SimOk)
                return code;
        }
        return SimOk;
    }

    // Set before SimTimeout is returned; it begins with the line number because RunSim puts only
    // the script's name in front.
    std::string timeoutMessage;

private:
    void Step(int frames)
    {
        for (int k = 0; k < frames; ++k)
        {
            // The wall clock moves before the frame, so the frame already sees the new time.
            _engine.deviceClock().Advance(kStep);
            _engine.Frame(kStep);
            // Looks after every frame, including those inside a swipe, so the summary misses no
            // change between two passes of the autoplay loop.
            if (_summary)
                _summary->Watch();
            // Pressed after the frame that showed the panel; the effect of the press then shows in
            // the frames that follow.
            if (_autopick)
                PickOffer(_engine.ui());
        }
    }

    void Swipe(int x, int y, Vec2 dir)
    {
        // Both ends are fixed before the first frame, so a camera that moves during the swipe does
        // not bend its path. From tile (2, 3) with up-right, the target is tile (3, 4).
        Vec2 from = TileToView(x, y);
        Vec2 to = TileToView(x + static_cast<int>(dir.x), y + static_cast<int>(dir.y));
        SetPointer(true, from);
        Step(1);
        for (int k = 1; k <= kSwipeFrames; ++k)
        {
            // Goes from one sixth of the way at k = 1 to the target itself at k = 6, so the
            // release below happens without a further jump.
            SetPointer(true, from + (to - from) * (static_cast<float>(k) / kSwipeFrames));
            Step(1);
        }
        // The release needs a frame of its own; without it the next command could press again
        // before the game had seen the pointer go up.
        SetPointer(false, to);
        Step(1);
    }

    // The lobby opens again on the store as the script left it (a `set LatestStage` before).
    void ReopenLobby()
    {
        // In any other scene nothing happens, so an autoplay started in the middle of a battle
        // goes on with that battle.
        if (_engine.scenes().ActiveScene() != kSelectScene)
            return;
        _engine.scenes().LoadScene(kSelectScene);
        // The load is only a request until a frame ends, so this waits until the new lobby is in
        // place.
        while (_engine.scenes().LoadPending())
            Step(1);
    }

    // Plays from the lobby or the battle until the stage is cleared or lost, or maxWaves battle
    // phases have ended (0: no limit), printing a summary line per wave to out.
    int Autoplay(const Command& c, int maxWaves, std::ostream& out)
    {
        ReopenLobby();
        WaveSummary summary(out);
        // From here on Step reports each frame to this local object, so the pointer has to be
        // cleared before the function returns.
        _summary = &summary;
        const int maxFrames = static_cast<int>(std::lround(kAutoplaySeconds / kStep));
        // Assumed until an end is seen; running out of passes leaves it as it is.
        int code = SimTimeout;
        for (int frames = 0; frames < maxFrames; ++frames)
        {
            const Ui& ui = _engine.ui();
            // Once a frame: the UI looks through every object for its panels.
            std::vector<Widget*> panels = ui.ShownPanels();
            bool cleared = Named(panels, "StageClearPanel"), lost = Named(panels, "LosePanel");
            // All ends are tested before any input, so no press or swipe lands on a finished
            // stage.
            if (cleared || lost || (maxWaves > 0 && summary.WavesDone() >= maxWaves))
            {
                // The last line says how the stage ended.
                if (StageManager* stage = StageManager::Instance; stage && (cleared || lost))
                {
                    // The stage counter has already moved on when the clear panel shows: after
                    // clearing stage 3 it stands at 4, and the line must say 3. After a loss it
                    // still names the stage that was played.
                    out << "stage " << (cleared ? stage->latestStage - 1 : stage->latestStage);
                    if (cleared)
                        out << " cleared\n";
                    else
                        out << " lost at wave " << stage->currentWave << "\n";
                }
                // Reaching the wave limit is a success as well, only without a closing line about
                // the stage.
                code = SimOk;
                break;
            }
            if (_engine.scenes().ActiveScene() == kSelectScene)
            {
                // A saved battle is played on; else a stage starts.
                if (!_engine.ui().PressButton("ContinueButton"))
                    _engine.ui().PressButton("StartButton");
                panels = ui.ShownPanels(); // the press may have opened one
            }
            // An open offer comes before any move. The press gets one frame, and the next pass
            // then looks at the panels again.
            if (PickOffer(_engine.ui()))
            {
                Step(1);
                continue;
            }
            if (Idle(panels))
                if (auto move =
                        TutorialManager::Instance && SpawnManager::Instance->isTutorial
                            ? LessonMove(TutorialManager::Instance->CurrentTutorialStep)
                            : ChooseMove(ReadAutoBoard(), EnforceManager::Instance().diagonalMovement))
                {
                    // Swipe runs its own frames, so the pass ends here without the extra one
                    // below.
                    Swipe(move->x, move->y, {static_cast<float>(move->dx), static_cast<float>(move->dy)});
                    continue;
                }
            // Nothing to press or move: a battle is running, the board is settling or no move was
            // found, so one frame passes.
            Step(1);
        }
        // The summary goes out of scope at the return, and a later Step would otherwise call into
        // a dead object.
        _summary = nullptr;
        if (code == SimTimeout)
            timeoutMessage = "line " + std::to_string(c.line) + ": \"" + c.text + "\" did not end within " +
                             std::to_string(kAutoplaySeconds) + " s";
        return code;
    }

    // Runs no frame itself; the game takes notice of the new state when the next one runs, so
    // callers follow it with Step.
    void SetPointer(bool pressed, Vec2 at)
    {
        _pointer = {pressed, at};
        _backend.SetPointer(_pointer);
    }

    // Depends on where the camera is now, so a result should not be kept while the camera may
    // move.
    Vec2 TileToView(int x, int y) const
    {
        return _engine.camera().WorldToView({static_cast<float>(x), static_cast<float>(y)});
    }

    bool Holds(const Command& c) const
    {
        // Reads w[2] only for the two conditions that Validate requires a name for. It changes
        // nothing, so `until` can ask before every frame.
        const auto& w = c.words;
        if (w[1] == "scene")
            return _engine.scenes().ActiveScene() == w[2];
        if (w[1] == "panel")
            return PanelShown(_engine.ui(), w[2]);
        if (w[1] == "idle")
            return Idle(_engine.ui().ShownPanels());
        if (w[1] == "puzzle" || w[1] == "battle")
            return Phase() == w[1];
        if (w[1] == "lost")
            return PanelShown(_engine.ui(), "LosePanel");
        return PanelShown(_engine.ui(), "StageClearPanel"); // cleared
    }

    int Execute(const Command& c)
    {
        // The results of the parses below are ignored, and words are read without checking the
        // count, because Validate has already accepted the same line. That holds only while both
        // functions agree on every command.
        const auto& w = c.words;
        const std::string& verb = w[0];
        int a = 0, b = 0;
        float f = 0;
        if (verb == "frames")
        {
            ParseInt(w[1], a);
            Step(a);
        }
        else if (verb == "seconds")
        {
            ParseFloat(w[1], f);
            // Rounded to the nearest frame: 0.01 s is 0.6 of a frame and runs one, 0.005 s is 0.3
            // and runs none.
            Step(static_cast<int>(std::lround(f / kStep)));
        }
        else if (verb == "until")
        {
            float maxSeconds = kDefaultUntilSeconds;
            std::size_t maxAt = (w[1] == "panel" || w[1] == "scene") ? 3 : 2;
            if (w.size() > maxAt)
                ParseFloat(w[maxAt], maxSeconds);
            int maxFrames = static_cast<int>(std::lround(maxSeconds / kStep));
            int frames = 0;
            // The condition is asked before any frame runs, so one that holds already costs no
            // time. The limit is looked at only after that, so a condition that comes true in the
            // last allowed frame still counts.
            while (!Holds(c))
            {
                if (frames >= maxFrames)
                {
                    timeoutMessage = "line " + std::to_string(c.line) + ": \"" + c.text +
                                     "\" did not hold within " + std::to_string(maxSeconds) + " s";
                    return SimTimeout;
                }
                Step(1);
                ++frames;
            }
        }
        else if (verb == "swipe")
        {
            ParseInt(w[1], a);
            ParseInt(w[2], b);
            Swipe(a, b, Directions().at(w[3]));
        }
        else if (verb == "tap" || verb == "hold")
        {
            ParseInt(w[1], a);
            ParseInt(w[2], b);
            Vec2 at = TileToView(a, b);
            SetPointer(true, at);
            // Press and release are seen in separate frames. A tap takes two of them, and `hold 2
            // 3 1` takes 62: the press, sixty held and the release.
            Step(1);
            if (verb == "hold")
            {
                ParseFloat(w[3], f);
                Step(static_cast<int>(std::lround(f / kStep)));
            }
            SetPointer(false, at);
            Step(1);
        }
        else if (verb == "press")
        {
            // No frame follows the press. A script that wants to see its effect has to step,
            // except that Run itself waits for a scene load.
            if (!_engine.ui().PressButton(w[1]))
                throw ScriptError{c.line, "no clickable button named \"" + w[1] + "\""};
        }
        else if (verb == "pointer")
        {
            ParseFloat(w[2], f);
            float y = 0;
            ParseFloat(w[3], y);
            // Down and move both mean pressed, and only `up` releases. No frame runs here, so
            // several pointer lines in a row without a step between them leave only the last one
            // to be seen.
            SetPointer(w[1] != "up", {f, y});
        }
        else if (verb == "set")
        {
            // The value goes straight to the store and is saved at once, but no frame runs and no
            // scene is loaded again.
            Store& store = _engine.store();
            if (w[2] == "int")
            {
                ParseInt(w[3], a);
                store.SetInt(w[1], a);
            }
            else if (w[2] == "float")
            {
                ParseFloat(w[3], f);
                store.SetFloat(w[1], f);
            }
            else
                store.SetString(w[1], RestAfterWords(c.text, 3));
            store.Save();
        }
        else if (verb == "delete")
        {
            _engine.store().DeleteKey(w[1]);
            _engine.store().Save();
        }
        else if (verb == "load")
        {
            if (!_engine.scenes().LoadScene(w[1]))
                throw ScriptError{c.line, "no scene named \"" + w[1] + "\""};
            // Without this frame a `dump` would still be safe from the old scene through the wait
            // in Run, but the load would not yet be done when this command returns.
            Step(1); // the load takes effect at the end of a frame
        }
        else if (verb == "dump")
        {
            _out << Dump().dump() << "\n";
            // Flushed at once, so whoever reads the output has each state as soon as it is taken,
            // even if a later command fails.
            _out.flush();
            if (_options.screenshot)
                Screenshot(c, *_options.screenshot);
        }
        else if (verb == "screenshot")
        {
            Screenshot(c, w[1]);
        }
        else if (verb == "grant")
            Grant(c);
        else if (verb == "ad")
        {
            const FakeShowOutcome outcome = w[1] == "earn"   ? FakeShowOutcome::Watched
                                            : w[1] == "fail" ? FakeShowOutcome::Failed
                                                             : FakeShowOutcome::Skipped;
            if (!_ads.Answer(outcome))
                throw ScriptError{c.line, "no advertisement is showing"};
            // The service hears the answer in one frame and reports it in the next; the screen
            // shows the grant in the third.
            Step(3);
        }
        else if (verb == "clock")
            MoveClock(c);
        else if (verb == "key")
        {
            _backend.PressKey(w[1][0]);
            Step(1);
        }
        else if (verb == "autopick")
            _autopick = w[1] == "on";
        else if (verb == "autoplay")
        {
            // Stays 0 when no count was given, which Autoplay takes as no limit.
            if (w.size() > 1)
                ParseInt(w[1], a);
            return Autoplay(c, a, _out);
        }
        else if (verb == "campaign")
            return Campaign(c);
        return SimOk;
    }

    // The wall clock moves while the game is away: it goes to the background and comes back.
    void MoveClock(const Command& c)
    {
        const std::vector<std::string>& w = c.words;
        // `set` puts the clock at a given moment, `+` moves it on from where it stands. Game time
        // does not run in between; only the one frame in Away does.
        if (w[1] == "set")
            Away([&](DeviceClock& clock) { clock.SetFixedUtc(*DateTime::ParseUniversalText(w[2]), 0); });
        else
        {
            float seconds = 0;
            ParseFloat(w[1].substr(1), seconds);
            Away([&](DeviceClock& clock) { clock.Advance(seconds); });
        }
    }

    void Away(const std::function<void(DeviceClock&)>& move)
    {
        // The order matters: listeners hear of the pause while the clock still shows the old time
        // and of the return once it shows the new one, so the time away lies between the two
        // calls.
        _engine.onApplicationPause.Invoke(true);
        move(_engine.deviceClock());
        _engine.onApplicationPause.Invoke(false);
        Step(1); // the first frame back
    }

    // Stages played in order with the collection spent between them; the battles' wave lines are
    // left out.
    int Campaign(const Command& c)
    {
        int stages = 0;
        ParseInt(c.words[1], stages);
        // A stream without a buffer drops whatever is written to it, which silences Autoplay
        // without a second version of it.
        std::ostream quiet(nullptr);
        // Shared with the playBattle callback, so that after PlayCampaign has failed it still
        // tells how the last battle ended.
        int code = SimOk;
        const CampaignRunner runner{
            .step = [this](int frames) { Step(frames); },
            .press = [this](const std::string& button) { return _engine.ui().PressButton(button); },
            .playBattle = [&]() -> std::optional<BattleEnd>
            {
                code = Autoplay(c, 0, quiet);
                const StageManager* stage = StageManager::Instance;
                // An empty result tells the campaign that there is no battle to report, either
                // because the autoplay ran out of time or because no stage exists in this scene.
                if (code != SimOk || !stage)
                    return std::nullopt;
                // Still on show here, as Autoplay stops at the panel without running another
                // frame. The stage number is then corrected by one, as in Autoplay's closing line.
                const bool cleared = PanelShown(_engine.ui(), "StageClearPanel");
                return BattleEnd{.stage = cleared ? stage->latestStage - 1 : stage->latestStage,
                                 .wave = stage->currentWave,
                                 .cleared = cleared};
            },
            .away = [this](float seconds)
            { Away([seconds](DeviceClock& clock) { clock.Advance(seconds); }); },
        };
        // Done before the runner's first press, so that the campaign starts from what the script
        // put in the store.
        ReopenLobby();
        if (PlayCampaign(runner, stages, _out))
            return SimOk;
        // When Autoplay itself timed out, it has already written its own message, and that one
        // must not be replaced.
        if (code == SimOk) // the autoplay ended, but not in a battle's end
            timeoutMessage = "line " + std::to_string(c.line) + ": \"" + c.text + "\" found no battle's end";
        return SimTimeout;
    }

    // Applies the catalogue's first entry of the type as a choice would: with VALUE, or its drawn value.
    void Grant(const Command& c)
    {
        const std::vector<std::string>& w = c.words;
        // Null both outside a battle and when the catalogue has no entry of the type; one error
        // covers the two. The type can be dereferenced because Validate has parsed it.
        Data* data =
            EnforcePowers::Instance ? EnforcePowers::FindSkillDataByType(*ParsePowerType(w[1])) : nullptr;
        if (!data)
            throw ScriptError{c.line,
                              "no power \"" + w[1] + "\" to grant here (a battle with its catalogue)"};
        int value = 0;
        if (w.size() == 3)
            ParseInt(w[2], value);
        else
            value = data->Property().at(0);
        EnforcePowers::Instance->ApplyPower(*data, value);
        // The entry belongs to the catalogue and will be found again by later lookups, so it must
        // not keep a chosen value from this grant.
        data->ChosenProperty.reset();
    }

    void Screenshot(const Command& c, const std::string& path)
    {
        // A picture that cannot be written stops the script with an error that names the path and
        // the cause.
        std::string error;
        if (!_engine.Screenshot(path, error))
            throw ScriptError{c.line, "cannot write the screenshot \"" + path + "\": " + error};
    }

    // The enemy introduction card: the class it names and how many wait behind it.
    static json IntroCard()
    {
        EnemySpawnManager* spawner = EnemySpawnManager::Instance;
        // Empty when there is no spawner as well as when no card is up, so the single test below
        // is enough before spawner is used again.
        std::optional<EnemyBase::EnemyClasses> shown = spawner ? spawner->CardShown() : std::nullopt;
        if (!shown)
            return nullptr;
        return {{"class", EnemyClassName(*shown)}, {"waiting", spawner->CardsWaiting()}};
    }

    // The speed button: the speed now, and whether double speed waits for the battle.
    static json SpeedLabel()
    {
        GameManager* game = GameManager::Instance;
        // Each link is tested because the button or its label can be missing even where a
        // GameManager exists.
        if (!game || !game->speedUpImage || !game->speedUpImage->Label())
            return nullptr;
        return {{"label", game->speedUpImage->Label()->text},
                {"battleNext", game->nextSpeedNote && game->nextSpeedNote->ActiveSelf()}};
    }

    static json WalletState()
    {
        // Coins, gems and stamina are read in every scene; only the cooldown needs an object of
        // the scene and is null without it.
        return {{"coins", Wallet::Coins()},
                {"gems", Wallet::Gems()},
                {"stamina", Wallet::Stamina()},
                {"cooldown",
                 StaminaRefill::Instance ? json(StaminaRefill::Instance->currentCooldown) : json(nullptr)}};
    }

    // The lesson on show while the tutorial runs.
    static json Tutorial()
    {
        const TutorialManager* tutorial = TutorialManager::Instance;
        // A lesson count of 0 means that no lesson is on show, even though the manager exists.
        if (!tutorial || tutorial->CurrentTutorialStep.TutorialStepCount == 0)
            return nullptr;
        return {{"lesson", tutorial->CurrentTutorialStep.TutorialStepCount},
                {"text", tutorial->CurrentTutorialStep.PopupText}};
    }

    // The battle's reward sums so far and the result panel on show.
    static json ClearRewardState()
    {
        const ClearRewardManager* rewards = ClearRewardManager::Instance;
        if (!rewards)
            return nullptr;
        // Families with no pieces yet are left out, so an empty list means that none has been
        // earned.
        json pieces = json::array();
        for (const auto& [family, count] : rewards->CumulativeUnitPieces)
            if (count > 0)
                pieces.push_back({{"name", UnitGroupName(family)}, {"pieces", count}});
        // A plain pointer that is null with no panel open; it is tested before it becomes JSON,
        // since a string cannot be made from null.
        const char* panel = rewards->PanelShown();
        return {{"coins", rewards->cumulativeCoin},
                {"pieces", pieces},
                {"panel", panel ? json(panel) : json(nullptr)}};
    }

    // The lobby's main panel, its tabs, packs and overlay.
    static json LobbyState()
    {
        const MainPanel* main = MainPanel::Instance;
        if (!main)
            return nullptr;
        // These two may be missing while the main panel exists, so each field drawn from them
        // falls back to null by itself.
        const EnergyPackScript* packs = EnergyPackScript::Instance;
        const LoadingManager* loading = LoadingManager::Instance;
        const std::string warning = main->Warning();
        return {
            {"tab", BottomMenu::Instance ? json(BottomMenu::TabName(BottomMenu::Instance->Selected()))
                                         : json(nullptr)},
            {"stage", main->SelectStage},
            {"latestStage", main->LatestStage},
            {"stageText", main->stageText->text},
            {"record", main->recordWave},
            {"maxWave", main->maxWave},
            {"progress", main->stageProgressText->text},
            {"picture", MainPanel::PreviewStage(main->SelectStage)},
            {"previous", main->previousStageBtn->ActiveSelf()},
            {"next", main->nextStageBtn->ActiveSelf()},
            {"continue", main->continuePanel->ActiveSelf()},
            {"warning", warning.empty() ? json(nullptr) : json(warning)},
            {"pack", packs && packs->packPanel->ActiveSelf() ? json(packs->packTitle->text) : json(nullptr)},
            {"staminaText", packs ? json(packs->staminaText->text) : json(nullptr)},
            {"countdown", packs && packs->staminaRecoveryTime->ActiveSelf()
                              ? json(packs->staminaRecoveryTime->text)
                              : json(nullptr)},
            {"loading",
             loading && loading->ActiveSelf() ? json(loading->loadingSlider->Value()) : json(nullptr)}};
    }

    // The store tab: its chest buttons, the chest dialog, the chest's rise, the payout panel, the
    // gem error and the daily offer.
    static json StoreMenuState()
    {
        const StoreMenu* menu = StoreMenu::Instance;
        if (!menu)
            return nullptr;
        // Turns any list of pairs into JSON; the chest preview and the payout both go through it
        // and so have the same form.
        const auto kindsAndAmounts = [](const auto& list)
        {
            json out = json::array();
            for (const auto& [kind, amount] : list)
                out.push_back({{"kind", kind}, {"amount", amount}});
            return out;
        };
        json chests = json::array();
        for (int g = 0; g < TreasureChest::kGrades; ++g)
        {
            // One index g serves all the arrays of the row, so the name, both texts and the button
            // belong to the same grade. Whether the gems suffice is read from the text's colour,
            // white meaning enough.
            const TreasureChest& row = *menu->treasureChest;
            chests.push_back({{"name", TreasureChest::GradeOf(g).name},
                              {"ads", row.adsText[g]->text},
                              {"adsEnabled", row.adsBtn[g]->interactable},
                              {"gem", row.gemBtnText[g]->text},
                              {"gemEnough", row.gemBtnText[g]->color == Color::White()}});
        }
        const ChestCheck& check = *menu->chestCheck;
        // The goods are copied into pairs because the helper above unpacks exactly two parts from
        // each element.
        std::vector<std::pair<std::string, int>> payout;
        for (const StoreMenu::ShownGoods& goods : menu->PayoutGoods())
            payout.emplace_back(goods.kind, goods.amount);
        return {{"chests", chests},
                {"dialog", check.Shown() ? json{{"title", check.chestCheckTopText->text},
                                                {"button", check.chestCheckBtnText->text},
                                                {"preview", kindsAndAmounts(check.chestReward->Shown())}}
                                         : json(nullptr)},
                {"chest", menu->ChestAnimationShown()
                              ? json(StoreMenu::BoxGradeName(StoreMenu::BoxGradeOf(menu->summonedChest)))
                              : json(nullptr)},
                {"payout", menu->boxRewardPanel->ActiveSelf() ? json{{"title", menu->boxRewardTitle->text},
                                                                     {"goods", kindsAndAmounts(payout)}}
                                                              : json(nullptr)},
                {"error", menu->chestErrorPanel->ActiveSelf() ? json(menu->errorText->text) : json(nullptr)},
                {"daily", menu->dailyOffer->message->text}};
    }

    // The idle reward's panel: its labels, goods and take button; and whether the main panel marks
    // a reward to take.
    static json TimeReward()
    {
        const TimeRewardManager* reward = TimeRewardManager::Instance;
        if (!reward)
            return nullptr;
        json goods = json::array();
        // Goods without a family are listed as "Coin"; the others carry their family's name.
        for (const TimeRewardManager::Goods& shown : reward->Items())
            goods.push_back({{"kind", shown.family ? UnitGroupName(*shown.family) : "Coin"},
                             {"amount", shown.item->amount}});
        const MainPanel* main = MainPanel::Instance;
        return {{"shown", reward->IsOpen()},
                {"level", reward->timeRewardLevel->text},
                {"time", reward->timeRewardTime->text},
                {"goods", goods},
                {"take", reward->timeRewardBtn->interactable},
                {"waiting", main && main->timeRewardMark->ActiveSelf()}};
    }

    json Dump() const
    {
        // Only reads, and runs no frame, so two dumps in a row show the same state. Parts the
        // scene lacks are written as null and their keys stay, and the keys keep the order of the
        // lines below because the JSON type is an ordered one.
        const GameClock& clock = _engine.time();
        json d;
        d["frame"] = clock.frameCount;
        d["time"] = clock.time;
        d["realtime"] = clock.realtime;
        d["timeScale"] = clock.timeScale;
        d["scene"] = _engine.scenes().ActiveScene();
        d["phase"] = Phase();
        d["busy"] = SwipeManager::Instance ? json(SwipeManager::Instance->isBusy) : json(nullptr);
        d["moves"] = CountManager::Instance ? json(CountManager::Instance->TotalMoveCount) : json(nullptr);
        StageManager* stage = StageManager::Instance;
        d["stage"] = stage ? json(stage->latestStage) : json(nullptr);
        d["wave"] = stage ? json(stage->currentWave) : json(nullptr);
        d["maxWave"] = stage ? json(stage->MaxWave()) : json(nullptr);
        CastleManager* castle = CastleManager::Instance;
        d["castleHp"] = castle ? json(castle->HpPoint) : json(nullptr);
        d["castleMaxHp"] = castle ? json(castle->MaxHpPoint) : json(nullptr);
        d["exp"] = Exp();
        d["gridHeight"] = GridManager::Instance ? json(GridManager::Instance->gridHeight) : json(nullptr);
        d["board"] = Board();
        d["tutorial"] = Tutorial();
        // Whether the boss clear rule has thinned this scene's board (it does so once per scene).
        d["bossClear"] = GridManager::Instance ? json(GridManager::Instance->addRowActivate) : json(nullptr);
        d["enemies"] = Enemies();
        d["attacks"] = Attacks();
        d["powers"] = Powers();
        d["offers"] = Offers();
        d["camera"] = CameraState(_engine.camera());
        BackGroundManager* background = BackGroundManager::Instance;
        d["backdrop"] = background ? json(background->index) : json(nullptr);
        d["audio"] = AudioState();
        d["introCard"] = IntroCard();
        d["speed"] = SpeedLabel();
        // An empty notice means there is nothing to tell and is written as null, so a reader needs
        // only one test.
        const std::string notice = Prefs().Notice();
        d["saveNotice"] = notice.empty() ? json(nullptr) : json(notice);
        d["deck"] = Deck();
        d["collection"] = Collection();
        d["information"] = Information();
        d["wallet"] = WalletState();
        d["lobby"] = LobbyState();
        d["storeMenu"] = StoreMenuState();
        d["clearReward"] = ClearRewardState();
        d["timeReward"] = TimeReward();
        d["quests"] = Quests();
        d["questTab"] = QuestTab();
        d["ad"] = {{"ready", _ads.IsReady(AdFormat::Rewarded)},
                   {"showing", _ads.Waiting().has_value()},
                   {"purpose", AdsManager::Instance ? json(ButtonTypeName(AdsManager::Instance->ButtonTypes))
                                                    : json(nullptr)}};
        // These names are the ones that `until panel` takes, and the buttons below the ones that
        // `press` takes, so a dump shows what a script can use next.
        json panels = json::array();
        for (Widget* p : _engine.ui().ShownPanels())
            panels.push_back(p->name);
        d["panels"] = panels;
        json buttons = json::array();
        for (Button* b : _engine.ui().ClickableButtons())
            buttons.push_back(b->name);
        d["buttons"] = buttons;
        json store = json::object();
        for (const StoreEntry& e : _engine.store().Entries())
        {
            // Creates the entry and keeps a reference to it, which one of the branches below then
            // fills.
            json& value = store[Printable(e.key)];
            // Strings can hold any bytes and go through Printable; numbers are stored as they are
            // and remain numbers in the JSON.
            if (const std::string* text = std::get_if<std::string>(&e.value))
                value = Printable(*text);
            else
                std::visit([&](const auto& v) { value = v; }, e.value);
        }
        d["store"] = store;
        return d;
    }

    Engine& _engine;
    HeadlessBackend& _backend;
    FakeAdsService& _ads;
    const Options& _options;
    std::ostream& _out;
    PointerSample _pointer;
    // Points to a local of Autoplay while it runs and is null otherwise; Step tests it every
    // frame.
    WaveSummary* _summary = nullptr;
    // Every offer panel taken as the autoplay would, in the frame it shows.
    bool _autopick = false;
};
} // namespace

// Returns the exit code. The dumps and summaries go to out and the messages to err, so the output
// can be read by a program even when the run fails.
int RunSim(const Options& options, const std::string& assetsDir, const std::string& scriptText,
           const std::string& scriptName, std::ostream& out, std::ostream& err)
{
    // All lines are collected and checked before the engine is built, so a mistake in the last
    // line stops the run before the save is opened or a frame is played.
    std::vector<Command> commands;
    // Editors on some systems start a file with a byte-order mark; it is no part of the first command.
    std::istringstream lines(scriptText.starts_with("\xEF\xBB\xBF") ? scriptText.substr(3) : scriptText);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Counted before empty lines are skipped, so messages give the number an editor shows.
        ++number;
        // getline removes only the line feed; the carriage return of a Windows file would
        // otherwise stay in the text that messages quote.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Command c{number, line, Words(line)};
        if (c.words.empty())
            continue;
        if (auto problem = Validate(c))
        {
            err << "tilekeep sim: " << scriptName << " line " << number << ": " << *problem << ": \"" << line
                << "\"\n";
            return SimBadInput;
        }
        commands.push_back(std::move(c));
    }
    // Added behind the script's own commands, so they start from the state it leaves; with both
    // options set, the autoplay runs before the campaign.
    if (options.autoplay)
        commands.push_back(Command{number + 1, "autoplay", {"autoplay"}});
    if (options.campaign)
    {
        const std::string text = "campaign " + std::to_string(*options.campaign);
        commands.push_back(Command{number + 1, text, Words(text)});
    }

    auto backendOwner = std::make_unique<HeadlessBackend>();
    // Taken before the pointer is moved into the engine. The object stays at the same address, so
    // the reference is good for as long as the engine lives.
    HeadlessBackend& backend = *backendOwner;
    EngineSetup setup;
    setup.savePath = options.savePath.value_or("");
    setup.assetsDir = assetsDir;
    // A run without a seed gets 1 and not a random one, so repeating it gives the same game.
    setup.seed = options.seed.value_or(1);
    // The events go beside the save: run.db gets run.db.analytics.jsonl. Without a save path this
    // stays unset.
    if (options.savePath)
        setup.analyticsPath = *options.savePath + ".analytics.jsonl";
    Engine engine(setup, std::move(backendOwner));
    // Advertisements wait for the script's `ad` answer, and the wall clock starts at one moment, so
    // that a run is the same however fast it goes.
    auto adsOwner = std::make_unique<FakeAdsService>();
    FakeAdsService& ads = *adsOwner;
    ads.holdShows = true;
    engine.SetAds(std::move(adsOwner));
    // Set before the first scene is built, so nothing in it can read another time.
    engine.deviceClock().SetFixedUtc(*DateTime::ParseUniversalText(kSimClockStart), 0);
    RegisterScenes();
    std::string scene = options.scene.value_or(kStartScene);
    // Only asks for the scene; the check catches an unknown name, and the frame below brings the
    // scene in before the first command.
    if (!engine.scenes().LoadScene(scene))
    {
        err << "tilekeep sim: no scene named \"" << scene << "\"\n";
        return SimBadInput;
    }
    engine.Frame(kStep); // the first scene loads at the end of the first frame

    SimRunner runner(engine, backend, ads, options, out);
    try
    {
        int code = runner.Run(commands);
        if (code == SimTimeout)
            err << "tilekeep sim: " << scriptName << " " << runner.timeoutMessage << "\n";
        return code;
    }
    catch (const ScriptError& e)
    {
        // Errors found while running have the same form as those found while parsing and give the
        // same exit code, so a caller need not tell them apart.
        err << "tilekeep sim: " << scriptName << " line " << e.line << ": " << e.message << "\n";
        return SimBadInput;
    }
}

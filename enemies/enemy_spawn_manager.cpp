/*
 * Takes enemies from the pool onto the field and introduces a newly met class on a card. A group
 * routine starts one routine per enemy, which takes it from the pool, offers its class to the card
 * queue, places it by its zone and hands it to the pattern manager for the walk. pendingSpawns
 * rises by the whole group at once and falls enemy by enemy. All spawns share the card queue and
 * the saved list of met classes; the routine that finds the queue empty builds the card if needed
 * and shows the queue to its end.
 */
#include "enemies/enemy_spawn_manager.h"

#include "core/enforce_manager.h"
#include "core/save_keys.h"
#include "enemies/enemy_art.h"
#include "enemies/enemy_pattern_manager.h"
#include "enemies/enemy_pool.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "units/character_pool.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace
{
// The pause also follows the last enemy, so a group of 5 takes one second.
constexpr float kGroupInterval = 0.2f;
constexpr float kCardSeconds = 4.0f;
// Where a zone A enemy goes in the first waves when no unit has merged yet: far above the field.
constexpr Vec3 kNoTargetPoint{0, 20, 0};
constexpr int kCardSortingOrder = 40;
// Shared by the text widgets and the wrapping in ShowCard, so the description is broken for the
// width its widget really has.
constexpr float kCardTextWidth = 300;
// Over the castle wall: the counters, the buttons and the enemies' path stay in sight.
constexpr Vec2 kCardSize{480, 140};
constexpr float kCardY = -268;

// "WarDancer" reads "War Dancer".
std::string CardTitle(EnemyBase::EnemyClasses cls)
{
    std::string title;
    for (char c : EnemyClassName(cls))
    {
        // The first letter gets no space before it. The cast is needed because std::isupper is
        // undefined for a negative char.
        if (!title.empty() && std::isupper(static_cast<unsigned char>(c)))
            title += ' ';
        title += c;
    }
    return title;
}

// Enemies a group still owes; a group stopped early (a lost wave, a scene load) gives them up.
struct PendingSpawns
{
    int& count;
    int left;
    // A group of 5 stopped after 2 still has 3 left, and these come off the counter here; after a
    // full run left is 0 and nothing changes.
    ~PendingSpawns() { count -= left; }
    void Done()
    {
        // Both must fall together, or the destructor would take the same enemy off a second time.
        --left;
        --count;
    }
};

// The index into regSprite, so this order must match the one the constructor fills it in. -1 means
// the class has no resistance to show.
int RegistryIconIndex(EnemyBase::RegistryTypes type)
{
    switch (type)
    {
    case EnemyBase::RegistryTypes::Burn:
        return 0;
    case EnemyBase::RegistryTypes::Darkness:
        return 1;
    case EnemyBase::RegistryTypes::Water:
        return 2;
    case EnemyBase::RegistryTypes::Physics:
        return 3;
    case EnemyBase::RegistryTypes::Poison:
        return 4;
    case EnemyBase::RegistryTypes::None:
        break;
    }
    return -1;
}
} // namespace

EnemySpawnManager::EnemySpawnManager() : GameObject("EnemySpawnManager")
{
    using Reg = EnemyBase::RegistryTypes;
    regSprite = {ResistanceIcon(Reg::Burn), ResistanceIcon(Reg::Darkness), ResistanceIcon(Reg::Water),
                 ResistanceIcon(Reg::Physics), ResistanceIcon(Reg::Poison)};
}

EnemySpawnManager::~EnemySpawnManager() {}

Routine EnemySpawnManager::SpawnEnemies(std::optional<int> count, std::optional<EnemyClasses> enemyClass,
                                        std::vector<SpawnZones> groupZone)
{
    // An empty zone list has to be caught here, as the modulo in the loop would divide by zero.
    if (!count || groupZone.empty())
        co_return;
    // The whole group is owed from the start, so the counter does not touch 0 in the pauses
    // between its enemies. A negative count adds nothing and the loop does not run.
    pendingSpawns += std::max(*count, 0);
    PendingSpawns pending{pendingSpawns, std::max(*count, 0)};
    for (int i = 0; i < *count; ++i)
    {
        // Zones A and B with a count of 3 give A, B, A.
        SpawnZones zone = groupZone[size_t(i) % groupZone.size()];
        // Without a class nothing is spawned, but the group still counts down and takes its full
        // time.
        if (enemyClass)
            StartRoutine(SpawnEnemy(*enemyClass, zone));
        // SpawnEnemy has taken its enemy (or found none) before its first wait.
        pending.Done();
        co_await WaitForSeconds(kGroupInterval);
    }
}

Routine EnemySpawnManager::SpawnEnemy(EnemyClasses enemyClass, SpawnZones spawnZone)
{
    EnemyPool* pool = EnemyPool::Instance;
    EnemyBase* enemy = pool ? pool->GetPooledEnemy(enemyClass) : nullptr;
    // With no pool or no enemy to be had the spawn is dropped, not tried again; the group counts
    // it as done all the same.
    if (!enemy)
        co_return;
    // Started, not awaited: the card stays for seconds while the enemy already walks.
    StartRoutine(GetEnemyDesc(enemy));
    enemy->SetPosition(GetRandomPointInBounds(spawnZone));
    if (EnemyPatternManager::Instance)
        co_await EnemyPatternManager::Instance->Zone_Move(enemy, spawnZone);
    else
    {
        // Without the walks the enemy only enters where it stands.
        enemy->SetActive(true);
        enemy->Initialize();
        enemy->SpawnZone = spawnZone;
    }
}

Routine EnemySpawnManager::SpawnBoss(std::optional<EnemyClasses> bossClass, SpawnZones spawnZone)
{
    // A copy of the list, because the loop waits through a whole walk and the pool's own list
    // might change meanwhile.
    std::vector<EnemyBase*> bosses =
        EnemyPool::Instance ? EnemyPool::Instance->bossList : std::vector<EnemyBase*>{};
    for (EnemyBase* boss : bosses)
    {
        // Without a class no boss matches, so all of them are hidden.
        if (!bossClass || boss->enemyClass != *bossClass)
        {
            boss->SetActive(false);
            continue;
        }
        boss->SetActive(true);
        if (bossSpawnArea)
        {
            Vec3 area = bossSpawnArea();
            // The fraction is dropped towards zero: 2.7 becomes 2 and -1.5 becomes -1.
            boss->SetPosition({std::trunc(area.x), std::trunc(area.y), std::trunc(area.z)});
        }
        if (EnemyPatternManager::Instance)
            co_await EnemyPatternManager::Instance->Zone_Move(boss, spawnZone);
        else
        {
            boss->Initialize();
            boss->SpawnZone = spawnZone;
        }
    }
    co_await NextFrame();
}

Vec3 EnemySpawnManager::GetRandomPointInBounds(SpawnZones zone)
{
    const bool addRow = EnforceManager::Instance().addRow;
    // Range leaves out its upper bound: the heights are 7.5 and 8.5, and with addRow also 6.5.
    auto sideY = [addRow] { return float(Rng().Range(addRow ? 6 : 7, 9)) + 0.5f; };
    const float gridHeight = boardHeight ? float(boardHeight()) : 0;
    switch (zone)
    {
    case SpawnZones::A:
        // When currentWave is not connected this rule is skipped and the enemy gets one of the
        // columns 0 to 5.
        if (currentWave && currentWave() <= 3)
        {
            // The first waves fall on units that have merged: only those attack.
            std::vector<CharacterBase*> merged;
            if (CharacterPool::Instance)
                for (CharacterBase* unit : CharacterPool::Instance->UsePoolCharacterList())
                    if (unit->unitPuzzleLevel > 1)
                        merged.push_back(unit);
            if (merged.empty())
                return kNoTargetPoint;
            return {merged[size_t(Rng().Range(0, int(merged.size())))]->Position().x, spawnZoneA.y, 0};
        }
        return {float(Rng().Range(0, 6)), spawnZoneA.y, 0};
    case SpawnZones::B:
        return {spawnZoneB.x, sideY(), 0};
    case SpawnZones::C:
        return {spawnZoneC.x, sideY(), 0};
    case SpawnZones::D:
        return {float(Rng().Range(1, 5)), spawnZoneD.y, 0};
    case SpawnZones::E:
        return {float(Rng().Range(2, 4)), gridHeight, 0};
    case SpawnZones::F:
        // The columns just outside the 0 to 5 of zone A, left or right with even odds.
        return {Rng().Value() > 0.5f ? -1.0f : 6.0f, gridHeight, 0};
    case SpawnZones::None:
        break;
    }
    throw std::invalid_argument("zone");
}

Routine EnemySpawnManager::GetEnemyDesc(EnemyBase* enemyBase)
{
    // Read again for each enemy, so a saved list wins over the one in memory.
    LoadEnemyClassList();
    const EnemyClasses cls = enemyBase->enemyClass;
    if (std::find(_enemyClassList.begin(), _enemyClassList.end(), cls) != _enemyClassList.end())
        co_return;
    // Recorded before the card shows: a second enemy of the class queues no second card, and a
    // card cut short does not come back.
    _enemyClassList.push_back(cls);
    SaveEnemyClassList();
    // Classes met together take turns: the routine that found the queue empty shows them all.
    _cards.push_back({cls, enemyBase->enemyDesc, enemyBase->RegistryType});
    // The card on view stays in the queue, so more than one entry means a presenter is already
    // running.
    if (_cards.size() > 1)
        co_return;
    BuildCard();
    // A presenter stopped early (the scene goes) leaves no card up and no queue behind.
    struct Presenting
    {
        EnemySpawnManager& spawner;
        // This runs at the normal end too, and is what hides the panel after the last card.
        ~Presenting()
        {
            spawner._cards.clear();
            if (spawner.enemyDescPanel)
                spawner.enemyDescPanel->SetActive(false);
        }
    } presenting{*this};
    while (!_cards.empty())
    {
        ShowCard(_cards.front());
        // The card is popped only after its time, since CardShown takes the front as the one on
        // view. Three classes met together take 12 seconds.
        co_await WaitForSecondsRealtime(kCardSeconds);
        _cards.pop_front();
    }
}

std::optional<EnemySpawnManager::EnemyClasses> EnemySpawnManager::CardShown() const
{
    if (_cards.empty() || !enemyDescPanel || !enemyDescPanel->ActiveSelf())
        return std::nullopt;
    return _cards.front().cls;
}

void EnemySpawnManager::ShowCard(const Card& card)
{
    // BuildCard must have run before: the widgets are used without a check.
    enemyDescPanel->SetActive(true);
    enemySprite->picture = EnemyPicture(card.cls, false);
    enemyName->text = CardTitle(card.cls);
    // Broken into lines that fit beside the picture.
    enemyDesc->text = WrapText(card.desc, enemyDesc->style, kCardTextWidth);
    int icon = RegistryIconIndex(card.registry);
    // Set both ways for each card, because the widgets still hold what the previous card showed.
    regIcon->SetActive(icon >= 0);
    if (icon >= 0)
        regIcon->picture = regSprite[size_t(icon)];
    // Fixed text that agrees with the factor 0.8 in enemy_status.cpp; the two have to change
    // together.
    regText->text = icon >= 0 ? "-20%" : "";
}

void EnemySpawnManager::SaveEnemyClassList()
{
    // Class names joined by commas, such as Farmer,WarDancer. Names, unlike enum numbers, survive
    // a change in the order of the classes.
    std::string names;
    for (EnemyClasses cls : _enemyClassList)
        names += (names.empty() ? "" : ",") + std::string(EnemyClassName(cls));
    Prefs().SetString(SaveKeys::EnemyClassList, names);
    Prefs().Save();
}

void EnemySpawnManager::LoadEnemyClassList()
{
    // With nothing saved the list in memory stays, while a saved empty list clears it.
    if (!Prefs().HasKey(SaveKeys::EnemyClassList))
        return;
    _enemyClassList.clear();
    std::string names = Prefs().GetString(SaveKeys::EnemyClassList);
    if (names.empty())
        return;
    for (const std::string& className : SplitFields(names))
    {
        // A skipped name is also lost from the preferences the next time the list is saved.
        if (auto cls = ParseEnemyClass(className))
            _enemyClassList.push_back(*cls);
        else
            Log::Warning("EnemyClassList: unknown enemy class \"" + className + "\" skipped");
    }
}

void EnemySpawnManager::BuildCard()
{
    if (enemyDescPanel)
        return;
    enemyDescPanel = Instantiate<Panel>("EnemyDescPanel");
    enemyDescPanel->size = kCardSize;
    enemyDescPanel->localPosition = {0, kCardY};
    enemyDescPanel->color = Color::Hex(0x2b2233);
    enemyDescPanel->sortingOrder = kCardSortingOrder;
    // It only tells: a touch on it goes to whatever lies under it.
    enemyDescPanel->raycastTarget = false;

    // Returns the widget with its own type, so the result goes straight into the Image or Text
    // member.
    auto child = [this](auto* widget, Vec2 at, Vec2 size)
    {
        widget->SetParent(enemyDescPanel);
        widget->localPosition = {at.x, at.y};
        widget->size = size;
        return widget;
    };
    enemySprite = child(Instantiate<Image>("EnemySprite"), {-178, 0}, {104, 104});
    enemyName = child(Instantiate<Text>("EnemyName"), {50, 40}, {kCardTextWidth, 30});
    enemyName->style = {.pixelSize = 22, .color = Color::Hex(0xffe08a), .align = TextAlign::Left};
    enemyDesc = child(Instantiate<Text>("EnemyDesc"), {50, -2}, {kCardTextWidth, 64});
    // ShowCard wraps the description with this style, so a new size also moves the line breaks.
    enemyDesc->style.pixelSize = 15;
    enemyDesc->style.bold = false;
    enemyDesc->style.align = TextAlign::Left;
    regIcon = child(Instantiate<Image>("RegIcon"), {150, -48}, {28, 28});
    regText = child(Instantiate<Text>("RegText"), {194, -48}, {60, 28});
    regText->style.pixelSize = 17;
    regText->style.color = Color::Hex(0x9be37a);
    regText->style.outlineWidth = 1.5f;
    // Built hidden, so a BuildCard made ahead of time shows nothing until the first ShowCard.
    enemyDescPanel->SetActive(false);
}

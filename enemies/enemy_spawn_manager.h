#pragma once
// Puts enemies on the field: groups of a wave, single enemies and the boss, each at a point its
// spawn zone chooses, walking the zone's pattern; the first time the player ever meets a class,
// a card introduces it.

#include "enemies/enemy_base.h"
#include "platform/bitmap.h"
#include "platform/instance.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class EnemyPool;
class Image;
class Panel;
class Text;

class EnemySpawnManager : public GameObject, public SingleInstance<EnemySpawnManager>
{
public:
    using EnemyClasses = EnemyBase::EnemyClasses;
    using SpawnZones = EnemyBase::SpawnZones;

    // Zone markers: A and D above the board, B on its right edge, C on its left. A zigzag descends
    // ten units in its five legs, so D sits ten above the castle line and its walk ends on it.
    static constexpr float kZoneAY = 10;
    static constexpr float kZoneBX = 6;
    static constexpr float kZoneCX = -1;
    static constexpr float kZoneDY = 9;

    EnemySpawnManager();
    ~EnemySpawnManager() override;

    Vec3 spawnZoneA{0, kZoneAY};
    Vec3 spawnZoneB{kZoneBX, 0};
    Vec3 spawnZoneC{kZoneCX, 0};
    Vec3 spawnZoneD{0, kZoneDY};
    // What the spawns ask of the battle and the board, connected by the battle scene: where the
    // boss enters, the wave being played (1 ...), and the board's rows.
    std::function<Vec3()> bossSpawnArea;
    std::function<int()> currentWave;
    std::function<int()> boardHeight;
    // Enemies a running group has still to put on the field; a wave never ends while it is above 0.
    int pendingSpawns = 0;

    // The introduction card, made with the first card (or by BuildCard).
    Panel* enemyDescPanel = nullptr;
    Image* enemySprite = nullptr;
    Text* enemyName = nullptr;
    Text* enemyDesc = nullptr;
    Image* regIcon = nullptr;
    Text* regText = nullptr;
    // Resistance icons: 0 burn, 1 darkness, 2 water, 3 physics, 4 poison.
    std::array<PictureRef, 5> regSprite;

    // One group of a wave: count enemies 0.2 s apart, cycling through the group's zones.
    Routine SpawnEnemies(std::optional<int> count, std::optional<EnemyClasses> enemyClass,
                         std::vector<SpawnZones> groupZone);
    Routine SpawnEnemy(EnemyClasses enemyClass, SpawnZones spawnZone);
    // Only the boss of the class enters; every other boss object is hidden.
    Routine SpawnBoss(std::optional<EnemyClasses> bossClass, SpawnZones spawnZone);
    // Throws std::invalid_argument("zone") for a zone outside A to F.
    Vec3 GetRandomPointInBounds(SpawnZones zone);
    // Shows the card if the class is new to the player for 4 s (real time); classes met while a card
    // shows wait their turn, each for its own 4 s.
    Routine GetEnemyDesc(EnemyBase* enemyBase);
    // The class whose card shows now, if any.
    std::optional<EnemyClasses> CardShown() const;
    // Cards waiting behind the one shown.
    int CardsWaiting() const { return _cards.empty() ? 0 : int(_cards.size()) - 1; }

    void SaveEnemyClassList();
    void LoadEnemyClassList();
    const std::vector<EnemyClasses>& IntroducedClasses() const { return _enemyClassList; }

    void BuildCard();

private:
    struct Card
    {
        EnemyClasses cls;
        std::string desc;
        EnemyBase::RegistryTypes registry;
    };
    void ShowCard(const Card& card);

    std::vector<EnemyClasses> _enemyClassList;
    std::deque<Card> _cards; // the one shown first
};

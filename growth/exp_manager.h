#pragma once
// Experience in a battle: every enemy a unit kills fills the bar; a full bar raises the level,
// empties the bar and opens the level-up choice. Saved with the battle at every wave start, so a
// resumed battle goes on from there; a fresh battle starts at level 0.

#include "enemies/enemy_base.h"
#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

class Slider;
class Text;

class ExpManager : public GameObject, public SingleInstance<ExpManager>
{
public:
    // A fresh battle's threshold for level 1.
    static constexpr int kFirstLevelUpPoint = 5;

    ExpManager();
    ~ExpManager() override;

    float expPoint = 0;                    // collected towards the next level
    int levelUpPoint = kFirstLevelUpPoint; // needed for the next level
    int level = 0;
    // Level-ups in this scene, each of which started the level-up choice.
    int levelUpRewards = 0;
    // The bar and the level shown beside it, set by the battle scene.
    Slider* expBar = nullptr;
    Text* levelText = nullptr;

    // An enemy's health ran out; only a kill by a unit gives experience.
    void HandleEnemyKilled(EnemyBase::KillReasons reason);
    // One kill, worth 1 plus the bonus percentage of the experience already collected.
    void CountKill(float expPercentage);
    void SaveExp() const;
    // The values saved at the last wave start, shown on the bar.
    void LoadExp();
    // The bar's maximum and value and the level text as they are now, without a slide.
    void ShowBar();

private:
    // The threshold and the level, the bar's value left where it stands.
    void ShowLevel();

    Tween _barTween;
};

#pragma once
// The castle across the bottom of the field: its hit points are the player's life in a battle.
// Enemies that walk into its top edge take their crash damage off them and leave; at 0 the
// battle flow offers the continue or ends the battle as lost.

#include "platform/instance.h"
#include "platform/object.h"
#include "platform/signal.h"
#include "platform/tween.h"

class Slider;
class Text;

class CastleManager : public GameObject, public SingleInstance<CastleManager, true>
{
public:
    // Where the castle's top edge lies when no castle is built.
    static constexpr float kDefaultEndY = -1;

    // Builds the castle: picture, trigger edge, hit point bar and text. A second one destroys itself.
    CastleManager();
    ~CastleManager() override;

    Slider* hpBar = nullptr;
    Text* hpText = nullptr;
    float HpPoint = 0;
    float MaxHpPoint = 0;
    float baseCastleHp = 1000;
    // The hit points reached 0: the ruin is shown and the battle flow offers the continue or ends
    // the battle (connected by the battle scene).
    Signal<> onDestroyed;
    // An enemy touched the castle since the battle flow last cleared it.
    bool TookDamageLastWave = false;
    // Set on contact while the Berserker castle power is held; the battle flow clears it.
    bool castleCrushBoost = false;

    // The bar and the "{0} / {1}" text show the current values.
    void UpdateHpText();
    // After the castle power raised the enhancement maximum: +200 now, and the new maximum.
    void IncreaseMaxHp();
    // +200 up to the maximum after a wave that left the castle untouched. Saves nothing: the
    // battle flow saves first when it wants the value before the recovery, or after for the one with it.
    void RecoverCastleHp();
    void SaveCastleHp();
    void LoadCastleHp();

    // The castle line every enemy path ends on: the trigger edge's y.
    float EndY() const;

    void OnTriggerEnter(GameObject& other) override;

private:
    void ShowBar(float value);

    Tween _barTween;
};

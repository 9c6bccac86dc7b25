#pragma once
// The rising damage numbers over enemies: 300 pooled numbers, one per damage event, coloured by the
// enemy's damage-over-time state.

#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"

#include <array>
#include <vector>

class EnemyBase;

// One pooled number. Its routine holds it from the moment it is handed out until the routine ends.
// It is drawn by child sprites, one per character, from pictures of the digits made once: a new
// value needs no new picture.
class DamageNumber : public GameObject
{
public:
    static constexpr int kMaxGlyphs = 11; // any int: ten digits and a minus sign

    DamageNumber();

    // The enemy whose hit it shows; null while free.
    EnemyBase* shownOver = nullptr;
    bool IsFree() const { return !shownOver && !ActiveSelf(); }

    // Lays the value out centred on this object, in this colour; unused glyphs are hidden.
    void Show(int value, Color color);
    const std::array<GameObject*, kMaxGlyphs>& Glyphs() const { return _glyphs; }

private:
    std::array<GameObject*, kMaxGlyphs> _glyphs{};
};

class DamagePopup : public GameObject, public SingleInstance<DamagePopup>
{
public:
    static constexpr int kPoolSize = 300;

    DamagePopup();
    ~DamagePopup() override;

    // Start it on this object: Instance->StartRoutine(Instance->DamageTextPopup(enemy, damage)).
    Routine DamageTextPopup(EnemyBase* enemyBase, int damage);

    const std::vector<DamageNumber*>& Popups() const { return _damagePopupList; }

private:
    // The first number free to hand out, and the one still showing this enemy's last hit (each hit
    // hides the one before, so there is at most one).
    struct Numbers
    {
        DamageNumber* free = nullptr;
        DamageNumber* shown = nullptr;
    };
    Numbers FindNumbers(const EnemyBase* enemy) const;

    bool _pooling = false;
    DamageNumber* _damagePopup = nullptr;
    std::vector<DamageNumber*> _damagePopupList;
};

#include "enemies/castle_manager.h"

#include "core/enforce_manager.h"
#include "core/save_keys.h"
#include "core/sound_manager.h"
#include "enemies/enemy_base.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/ui.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace
{
constexpr float kRecovery = 200;
constexpr float kMaxHpStep = 200;
constexpr float kBarTime = 1;
// The castle spans the field below the board; its trigger is a thin strip along its top edge.
constexpr Vec3 kCastleEdge{2.5f, CastleManager::kDefaultEndY, 0};
constexpr Vec2 kTriggerSize{8, 0.2f};
constexpr int kCastleSortingOrder = -10;
// View placement in reference pixels from the view centre: over the castle, near the view's bottom.
constexpr Vec3 kBarPosition{0, -420, 0};
constexpr Vec2 kBarSize{300, 18};
constexpr Vec3 kTextPosition{0, -446, 0};
constexpr Vec2 kTextSize{300, 30};

// The shortest form that reads back as the same value: 1000, 999.5.
std::string ShortNumber(float value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}
} // namespace

CastleManager::CastleManager() : GameObject("Castle")
{
    if (Instance != this)
    {
        Destroy(this);
        return;
    }
    tag = "Castle";
    layer = Physics::NameToLayer("Castle");
    localPosition = kCastleEdge;
    Physics2D().AddBox(*this, {kTriggerSize, {}, true});

    // Pictureless until the battle's backdrop shows its castle here.
    auto* picture = Instantiate<GameObject>("CastleSprite");
    picture->SetParent(this);
    picture->AddSprite().sortingOrder = kCastleSortingOrder;

    hpBar = Instantiate<Slider>("CastleHpBar");
    hpBar->localPosition = kBarPosition;
    hpBar->size = kBarSize;
    hpBar->interactable = false;
    hpBar->showHandle = false;
    hpBar->raycastTarget = false;
    hpBar->backgroundColor = Color::Hex(0x3a1c1c);
    hpBar->fillColor = Color::Hex(0x5cc26f);

    hpText = Instantiate<Text>("CastleHpText");
    hpText->localPosition = kTextPosition;
    hpText->size = kTextSize;
    hpText->raycastTarget = false;
    hpText->style.pixelSize = 20;
    hpText->style.color = Color::Hex(0xfff4d6);
    hpText->style.outlineWidth = 2;
    hpText->style.outlineColor = Color::Hex(0x1b1e2b);

    HpPoint = MaxHpPoint = baseCastleHp;
    UpdateHpText();
}

CastleManager::~CastleManager() {}

float CastleManager::EndY() const
{
    const Collider* edge = collider();
    return Position().y + (edge ? edge->Offset().y : 0);
}

void CastleManager::UpdateHpText()
{
    if (hpBar)
    {
        hpBar->maxValue = MaxHpPoint;
        // A running slide ends on the value itself.
        if (!_barTween.IsActive())
            hpBar->SetValueWithoutNotify(HpPoint);
    }
    if (hpText)
        hpText->text = ShortNumber(HpPoint) + " / " + ShortNumber(MaxHpPoint);
}

void CastleManager::ShowBar(float value)
{
    _barTween.Kill();
    if (hpBar)
    {
        hpBar->maxValue = MaxHpPoint;
        hpBar->SetValueWithoutNotify(value);
    }
}

void CastleManager::IncreaseMaxHp()
{
    HpPoint += kMaxHpStep;
    MaxHpPoint = EnforceManager::Instance().castleMaxHp + baseCastleHp;
    ShowBar(HpPoint);
    UpdateHpText();
}

void CastleManager::RecoverCastleHp()
{
    if (TookDamageLastWave)
        return;
    HpPoint = std::min(MaxHpPoint, HpPoint + kRecovery);
    UpdateHpText();
}

void CastleManager::SaveCastleHp()
{
    // Committed with the rest of the wave's snapshot.
    Prefs().SetFloat(SaveKeys::CastleHp, HpPoint);
}

void CastleManager::LoadCastleHp()
{
    MaxHpPoint = EnforceManager::Instance().castleMaxHp + baseCastleHp;
    // Missing reads as a fallen castle, as it always has; a value out of range as a whole one.
    const Store& store = Prefs();
    HpPoint = store.HasKey(SaveKeys::CastleHp)
                  ? ReadRangedFloat(store, SaveKeys::CastleHp, MaxHpPoint, 0, SaveKeys::CastleHpCap)
                  : 0;
    ShowBar(HpPoint);
    UpdateHpText();
}

void CastleManager::OnTriggerEnter(GameObject& other)
{
    if (other.tag != "Enemy")
        return;
    if (EnforceManager::Instance().berserkerCastleCrushStatBoost)
        castleCrushBoost = true;
    auto* enemy = dynamic_cast<EnemyBase*>(&other);
    if (!enemy)
        return;
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound("strikeCastle");
    HpPoint -= enemy->CrushDamage;
    TookDamageLastWave = true;

    float shown = hpBar ? hpBar->Value() : HpPoint;
    _barTween.Kill();
    if (hpBar)
    {
        Slider* bar = hpBar;
        _barTween = DoFloat(
            shown, std::max(HpPoint, 0.0f), kBarTime, [bar](float v) { bar->SetValueWithoutNotify(v); }, bar);
    }
    UpdateHpText();

    // No experience: the crash counts as a kill for the quest and the wave, not for the player.
    enemy->EnemyKilledEvents(enemy, nullptr);

    if (HpPoint <= 0)
    {
        HpPoint = 0;
        ShowBar(0);
        UpdateHpText();
        onDestroyed.Invoke();
    }
}

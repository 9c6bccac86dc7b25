#include "fight/damage_popup.h"

#include "enemies/enemy_base.h"
#include "platform/render.h"
#include "platform/text.h"
#include "platform/time.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace
{
constexpr int kSortingOrder = 60; // over enemies, their bars and the ice
constexpr float kPixelsPerUnit = 120.0f;
constexpr Vec3 kRise{0, 0.2f, 0};
constexpr size_t kMaxCachedNumbers = 1024;

constexpr Color kBleedColor{0.82f, 0.089f, 0.089f, 1};
constexpr Color kPoisonColor{0.0264f, 0.8018f, 0.1808f, 1};
constexpr Color kBurnColor{1, 0, 0, 1};

// White digits with a dark outline, tinted per hit; a battle repeats few distinct numbers, and the
// cache is simply emptied when it grows past its bound (pictures in use stay alive).
PictureRef NumberPicture(int damage)
{
    static std::unordered_map<int, PictureRef> cache;
    if (auto it = cache.find(damage); it != cache.end())
        return it->second;
    if (cache.size() >= kMaxCachedNumbers)
        cache.clear();
    const TextStyle style{
        .pixelSize = 40, .bold = true, .outlineWidth = 3, .outlineColor = Color::Hex(0x1a0f0f)};
    Bitmap bitmap = RenderText(std::to_string(damage), style);
    PictureRef picture = bitmap.Empty() ? nullptr : MakePicture(std::move(bitmap), kPixelsPerUnit);
    cache.emplace(damage, picture);
    return picture;
}

Color StateColor(const EnemyBase& enemy)
{
    if (enemy.isBleed)
        return kBleedColor;
    if (enemy.isPoison)
        return kPoisonColor;
    if (enemy.isBurn)
        return kBurnColor;
    return Color::White();
}

// Frees the number when its routine ends, also when the routine is stopped with its owner.
struct Hold
{
    DamageNumber& popup;
    ~Hold()
    {
        popup.SetActive(false);
        popup.shownOver = nullptr;
    }
};
} // namespace

DamageNumber::DamageNumber() : GameObject("DamageText")
{
    AddSprite().sortingOrder = kSortingOrder;
}

DamagePopup::DamagePopup() : GameObject("DamagePopup")
{
    if (_pooling)
        return;
    _damagePopupList.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i)
    {
        _damagePopup = Instantiate<DamageNumber>();
        _damagePopup->SetParent(this);
        _damagePopup->SetActive(false);
        _damagePopupList.push_back(_damagePopup);
    }
    _pooling = true;
}

DamagePopup::~DamagePopup() {}

DamageNumber* DamagePopup::FirstFree() const
{
    auto it = std::find_if(_damagePopupList.begin(), _damagePopupList.end(),
                           [](const DamageNumber* p) { return p->IsFree(); });
    return it == _damagePopupList.end() ? nullptr : *it;
}

Routine DamagePopup::DamageTextPopup(EnemyBase* enemyBase, int damage)
{
    // A number hidden by a newer one is still moved by its own routine, so it is handed out again
    // only once that routine has ended; otherwise the old routine would move and hide the new hit.
    DamageNumber* popup = FirstFree();
    if (!popup || !enemyBase->ActiveInHierarchy())
        co_return;

    // Only a number still showing this enemy's hit is hidden: the one recorded may have been
    // freed and handed to another enemy since.
    if (auto it = _lastPopupByEnemy.find(enemyBase);
        it != _lastPopupByEnemy.end() && it->second->shownOver == enemyBase)
        it->second->SetActive(false);
    _lastPopupByEnemy[enemyBase] = popup;

    const bool boss = enemyBase->EnemyType == EnemyBase::EnemyTypes::Boss;
    Vec3 start = enemyBase->Position() + Vec3{0, boss ? 1.7f : 0.5f, 0};
    start.z = 0;
    // Numbers are reused over bosses and normal enemies alike, so the size is set every time.
    popup->localScale = boss ? Vec3{1.5f, 1.5f, 0} : Vec3{1, 1, 1};
    const Vec3 end = start + kRise;
    if (damage == 0)
        co_return;

    popup->shownOver = enemyBase;
    Hold hold{*popup};
    popup->SetActive(true);
    Sprite& sprite = *popup->sprite();
    sprite.picture = NumberPicture(damage);
    sprite.color = StateColor(*enemyBase);
    popup->SetPosition(start);

    float t = 0;
    while (t < 1)
    {
        t += Time().deltaTime;
        popup->SetPosition(start + (end - start) * std::min(t, 1.0f));
        co_await NextFrame();
    }
    co_await WaitForSecondsRealtime(0.2f);
}

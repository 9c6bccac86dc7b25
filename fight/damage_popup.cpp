#include "fight/damage_popup.h"

#include "enemies/enemy_base.h"
#include "platform/render.h"
#include "platform/text.h"
#include "platform/time.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace
{
constexpr int kSortingOrder = 60; // over enemies, their bars and the ice
constexpr float kPixelsPerUnit = 120.0f;
constexpr Vec3 kRise{0, 0.2f, 0};

constexpr Color kBleedColor{0.82f, 0.089f, 0.089f, 1};
constexpr Color kPoisonColor{0.0264f, 0.8018f, 0.1808f, 1};
constexpr Color kBurnColor{1, 0, 0, 1};

// White characters with a dark outline, tinted per hit, each made once for the run.
struct Glyph
{
    PictureRef picture;
    float advance = 0; // pixels to the next character's left edge
    float width = 0;   // pixels, with the outline on both sides
};

constexpr std::string_view kGlyphChars = "0123456789-";
constexpr float kOutlineWidth = 3;

const Glyph& GlyphFor(char c)
{
    static const std::array<Glyph, kGlyphChars.size()> glyphs = []
    {
        const TextStyle style{.pixelSize = 40,
                              .bold = true,
                              .outlineWidth = kOutlineWidth,
                              .outlineColor = Color::Hex(0x1a0f0f)};
        std::array<Glyph, kGlyphChars.size()> made;
        for (size_t i = 0; i < kGlyphChars.size(); ++i)
        {
            const std::string_view text = kGlyphChars.substr(i, 1);
            Bitmap bitmap = RenderText(text, style);
            Glyph& glyph = made[i];
            glyph.width = static_cast<float>(bitmap.Width());
            // The outlines of neighbours overlap as they do in a line drawn whole.
            glyph.advance = glyph.width - 2 * kOutlineWidth;
            glyph.picture = bitmap.Empty() ? nullptr : MakePicture(std::move(bitmap), kPixelsPerUnit);
        }
        return made;
    }();
    return glyphs[kGlyphChars.find(c)];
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
    for (GameObject*& glyph : _glyphs)
    {
        glyph = Instantiate<GameObject>("DamageGlyph");
        glyph->AddSprite().sortingOrder = kSortingOrder;
        glyph->SetParent(this);
    }
}

void DamageNumber::Show(int value, Color color)
{
    std::array<char, kMaxGlyphs> text;
    const char* end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    const size_t count = static_cast<size_t>(end - text.data());
    float width = 2 * kOutlineWidth;
    for (size_t i = 0; i < count; ++i)
        width += GlyphFor(text[i]).advance;
    // Centred as the whole line would be: each glyph's centre from its left edge in the line.
    float left = -width / 2;
    for (size_t i = 0; i < _glyphs.size(); ++i)
    {
        GameObject& object = *_glyphs[i];
        object.SetActive(i < count);
        if (i >= count)
            continue;
        const Glyph& glyph = GlyphFor(text[i]);
        Sprite& sprite = *object.sprite();
        sprite.picture = glyph.picture;
        sprite.color = color;
        object.localPosition = {(left + glyph.width / 2) / kPixelsPerUnit, 0, 0};
        left += glyph.advance;
    }
}

DamagePopup::DamagePopup() : GameObject("DamagePopup")
{
    if (_pooling)
        return;
    GlyphFor('0'); // the pictures are made with the scene, not on the first hit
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

DamagePopup::Numbers DamagePopup::FindNumbers(const EnemyBase* enemy) const
{
    Numbers found;
    for (DamageNumber* number : _damagePopupList)
    {
        if (!found.free && number->IsFree())
            found.free = number;
        else if (number->shownOver == enemy && number->ActiveSelf())
            found.shown = number;
    }
    return found;
}

Routine DamagePopup::DamageTextPopup(EnemyBase* enemyBase, int damage)
{
    // A number hidden by a newer one is still moved by its own routine, so it is handed out again
    // only once that routine has ended; otherwise the old routine would move and hide the new hit.
    const Numbers numbers = FindNumbers(enemyBase);
    DamageNumber* popup = numbers.free;
    if (!popup || !enemyBase->ActiveInHierarchy())
        co_return;

    // The number still showing this enemy's last hit makes way for this one.
    if (numbers.shown)
        numbers.shown->SetActive(false);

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
    popup->Show(damage, StateColor(*enemyBase));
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

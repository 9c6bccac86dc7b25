/*
 * Shows the damage stored per family in two places: a console panel refreshed during play and a
 * list of rows with a sum. Both take their families from GroupDeckByFamily, read the store through
 * RecordedDamage and format through UnitDpsTranslate. The console only reads, so it can run each
 * frame, while Dps::UnitDps deletes the keys as it goes. Once the rows are built the stored totals
 * are gone, and the console would show 0 for those families.
 */
#include "fight/dps.h"

#include "core/enforce_manager.h"
#include "core/save_keys.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "units/character_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace
{
constexpr Vec2 kBackSize{240, 52};
constexpr Color kInk = Color::Hex(0x0b1420);
constexpr TextStyle kNumberStyle{.pixelSize = 26,
                                 .color = Color::Hex(0xffe8a3),
                                 .outlineWidth = 2,
                                 .outlineColor = kInk,
                                 .align = TextAlign::Right};

// A row background: a rounded band in the grade's colour, lighter at the top.
PictureRef BackPicture(uint32_t top, uint32_t bottom)
{
    // The band is inset by one pixel, 238 by 50 inside 240 by 52, which leaves room for the
    // outline at the bitmap's edge.
    Bitmap bmp(int(kBackSize.x), int(kBackSize.y));
    Painter p(bmp);
    const PixelRect rect{1, 1, kBackSize.x - 2, kBackSize.y - 2};
    p.FillRoundRect(rect, 12, Paint::Linear({0, 0}, {0, kBackSize.y}, Color::Hex(top), Color::Hex(bottom)));
    p.StrokeRoundRect(rect, 12, 2, Color::Hex(0xffffff, 0.35f));
    return MakePicture(std::move(bmp), 1.0f);
}

struct GradeBacks
{
    PictureRef green = BackPicture(0x4f9a4a, 0x2b5e2a);
    PictureRef blue = BackPicture(0x3f78c0, 0x23457a);
    PictureRef purple = BackPicture(0x8c55c4, 0x53307a);
};

// The three pictures are drawn on the first call and kept for the run, so further rows and the
// console share them instead of painting their own.
const GradeBacks& Backs()
{
    static const GradeBacks backs;
    return backs;
}

int RecordedDamage(UnitGroups family)
{
    return Prefs().GetInt(SaveKeys::FamilyKey(family, SaveKeys::DpsSuffix), 0);
}

std::string DamageKey(UnitGroups family)
{
    return SaveKeys::FamilyKey(family, SaveKeys::DpsSuffix);
}

// Fixed point with two decimals of value / divisor, rounded half up in whole numbers: a float
// would round 13145 / 1000 = 13.1449999... down to "13.14K".
std::string TwoDecimals(int64_t value, int64_t divisor, const char* suffix)
{
    // Adding half the divisor before the whole-number division rounds half up: 13145 with divisor
    // 1000 gives (1314500 + 500) / 1000 = 1315, printed as 13.15K. The product needs 64 bits,
    // since a large int times 100 does not fit in 32. The value must not be negative;
    // UnitDpsTranslate returns negative numbers before they get here.
    const int64_t hundredths = (value * 100 + divisor / 2) / divisor;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld%s", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100), suffix);
    return text;
}

// Walks up the parents, so root itself counts as within and a null obj gives false.
bool IsWithin(const GameObject* obj, const GameObject* root)
{
    for (; obj; obj = obj->Parent())
        if (obj == root)
            return true;
    return false;
}
} // namespace

// A family listed twice in the deck gets one group holding the same pooled unit twice. A family
// with no unit in the pool, or with no pool at all, still gets a group, but an empty one, so
// callers must cope with no units. The units stay the pool's own.
std::vector<DeckGroup> GroupDeckByFamily()
{
    std::vector<DeckGroup> groups;
    for (UnitGroups family : EnforceManager::Instance().characterList)
    {
        CharacterBase* copy = nullptr;
        if (CharacterPool::Instance)
            for (CharacterBase* unit : CharacterPool::Instance->pooledCharacters)
                if (unit->unitGroup == family)
                {
                    copy = unit;
                    break;
                }
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const DeckGroup& g) { return g.family == family; });
        if (it == groups.end())
            it = groups.insert(groups.end(), DeckGroup{family, {}});
        if (copy)
            it->units.push_back(copy);
    }
    return groups;
}

// Each row is a whole Dps widget, and so is the object whose UnitDps builds the rows. The
// background is 6 units lower than the row, which leaves a gap between stacked rows.
Dps::Dps() : Widget("Dps")
{
    size = kRowSize;
    greenBack = Backs().green;
    blueBack = Backs().blue;
    purpleBack = Backs().purple;
    unitBack = Instantiate<Image>("UnitBack");
    unitBack->SetParent(this);
    unitBack->size = {kRowSize.x, kRowSize.y - 6};
    unitBack->raycastTarget = false;
    unitSprite = Instantiate<Image>("UnitSprite");
    unitSprite->SetParent(this);
    unitSprite->localPosition = {-kRowSize.x / 2 + 34, 0, 0};
    unitSprite->size = {50, 50};
    unitSprite->raycastTarget = false;
    unitDps = MakeText("UnitDps", "", this, {40, 0}, {200, 50}, kNumberStyle);
}

void Dps::UnitDps(Text* totalDps, GameObject* dpsGrid)
{
    if (_unitDpsInstance)
    {
        Destroy(_unitDpsInstance);
        _unitDpsInstance = nullptr;
    }
    // Summed in 64 bits, as several families' totals may pass the int range together; the cap to
    // INT32_MAX comes only when the text is made.
    int64_t total = 0;
    int row = 0;
    for (const DeckGroup& group : GroupDeckByFamily())
    {
        int64_t damage = 0;
        PictureRef portrait;
        // Stays empty for a family without a unit. It then equals none of the grades below, and
        // the row shows no background, no portrait and 0.
        std::optional<UnitGrades> grade;
        for (CharacterBase* unit : group.units)
        {
            // The key goes after the first read, so later units of the family add nothing.
            damage += RecordedDamage(unit->unitGroup);
            portrait = unit->GetSpriteForLevel(unit->unitPieceLevel);
            grade = unit->UnitGrade;
            Prefs().DeleteKey(DamageKey(unit->unitGroup));
            Prefs().Save();
        }
        total += damage;

        auto* copy = Instantiate<Dps>();
        copy->SetParent(dpsGrid);
        copy->localPosition = {0, -float(row++) * kRowSize.y, 0};
        _unitDpsInstance = copy;
        PictureRef back;
        if (grade == UnitGrades::G)
            back = greenBack;
        else if (grade == UnitGrades::B)
            back = blueBack;
        else if (grade == UnitGrades::P)
            back = purpleBack;
        copy->unitBack->picture = back;
        copy->unitSprite->picture = portrait;
        copy->unitDps->text = UnitDpsTranslate(int(std::min<int64_t>(damage, INT32_MAX)));
    }
    if (totalDps)
        totalDps->text = UnitDpsTranslate(int(std::min<int64_t>(total, INT32_MAX)));
}

std::string Dps::UnitDpsTranslate(int damage)
{
    if (damage >= 1000000)
        return TwoDecimals(damage, 1000000, "M");
    if (damage < 1000)
        return std::to_string(damage);
    return TwoDecimals(damage, 1000, "K");
}

DpsConsole::DpsConsole() : Widget("DpsConsole")
{
    raycastTarget = false;
    greenBack = Backs().green;
    blueBack = Backs().blue;
    purpleBack = Backs().purple;

    dpsBtn =
        MakeButton("DpsButton", "DPS", this, {-215, 330}, {90, 52}, Color::Hex(0x8a3b2f), {.pixelSize = 24});
    dpsBtn->onClick.AddListener([this] { ToggleDps(); });

    dpsPanel = Instantiate<Panel>("DpsPanel");
    dpsPanel->SetParent(this);
    dpsPanel->localPosition = {-130, 160, 0};
    dpsPanel->size = {kBackSize.x + 20, 4 * (kBackSize.y + 6) + 14};
    dpsPanel->color = Color::Hex(0x0d1522, 0.9f);
    // Addresses of the named fields, so that the loop can fill them by index. The order must match
    // the arrays in DpsConsoleUpdate.
    Image** backs[] = {&unit1BackSprite, &unit2BackSprite, &unit3BackSprite, &unit4BackSprite};
    Image** portraits[] = {&unit1DpsSprite, &unit2DpsSprite, &unit3DpsSprite, &unit4DpsSprite};
    Text** texts[] = {&unit1DpsText, &unit2DpsText, &unit3DpsText, &unit4DpsText};
    for (int i = 0; i < 4; ++i)
    {
        // Rows are 58 apart and centred on the panel: y is 87, 29, -29 and -87.
        const float y = (1.5f - float(i)) * (kBackSize.y + 6);
        Image* back = Instantiate<Image>("Unit" + std::to_string(i + 1) + "BackSprite");
        back->SetParent(dpsPanel);
        back->localPosition = {0, y, 0};
        back->size = kBackSize;
        back->raycastTarget = false;
        Image* portrait = Instantiate<Image>("Unit" + std::to_string(i + 1) + "DpsSprite");
        portrait->SetParent(back);
        portrait->localPosition = {-kBackSize.x / 2 + 30, 0, 0};
        portrait->size = {44, 44};
        portrait->raycastTarget = false;
        *backs[i] = back;
        *portraits[i] = portrait;
        *texts[i] =
            MakeText("Unit" + std::to_string(i + 1) + "DpsText", "0", back, {30, 0}, {160, 44}, kNumberStyle);
    }
    dpsPanel->SetActive(false);
}

// The numbers are refreshed even while the panel is hidden.
void DpsConsole::Update()
{
    DpsConsoleUpdate();
    if (GameInput().GetPointerDown() && dpsPanel->ActiveSelf() && PointerElsewhere())
        CloseDps();
}

bool DpsConsole::PointerElsewhere() const
{
    const Input& input = GameInput();
    if (!input.IsPointerOverUI())
        return true;
    const Widget* under = GameUi().WidgetAt(input.PointerPosition());
    // A press on the button is left to ToggleDps; closing here as well could let the click that
    // follows open the panel again. With no widget found under the pointer, both tests fail and
    // the press counts as elsewhere.
    return !IsWithin(under, dpsBtn) && !IsWithin(under, dpsPanel);
}

void DpsConsole::ToggleDps()
{
    if (dpsPanel->ActiveSelf())
        CloseDps();
    else
        OpenDps();
}

void DpsConsole::OpenDps()
{
    DpsConsoleUpdate();
    // A close still running would hide the panel just opened.
    Tweens().Kill(*dpsPanel);
    // Height zero, so the panel unfolds vertically from its middle line.
    dpsPanel->localScale = {1, 0, 1};
    dpsPanel->SetActive(true);
    DoScale(*dpsPanel, Vec3{1, 1, 1}, 0.3f);
}

void DpsConsole::CloseDps()
{
    Panel* panel = dpsPanel;
    // Starts from where an opening has got to.
    Tweens().Kill(*panel);
    // The panel stays active until the tween ends, so ToggleDps during the closing closes again
    // from the current height rather than opening.
    DoScale(*panel, Vec3{1, 0, 1}, 0.3f).OnComplete([panel] { panel->SetActive(false); });
}

void DpsConsole::DpsConsoleUpdate()
{
    Image* backs[] = {unit1BackSprite, unit2BackSprite, unit3BackSprite, unit4BackSprite};
    Image* portraits[] = {unit1DpsSprite, unit2DpsSprite, unit3DpsSprite, unit4DpsSprite};
    Text* texts[] = {unit1DpsText, unit2DpsText, unit3DpsText, unit4DpsText};
    // Slots beyond the deck's families keep the "0" and the missing pictures they were built with.
    const std::vector<DeckGroup> groups = GroupDeckByFamily();
    // Four slots: a fifth family is not shown.
    for (size_t i = 0; i < groups.size() && i < 4; ++i)
        SetForDps(groups[i].units, backs[i], portraits[i], texts[i]);
}

void DpsConsole::SetForDps(const std::vector<CharacterBase*>& units, Image* back, Image* unitSprites,
                           Text* dpsText)
{
    // With no units the slot is left as it was. A repeated unit just writes the same values again.
    for (CharacterBase* unit : units)
    {
        switch (unit->UnitGrade)
        {
        case UnitGrades::G:
            back->picture = greenBack;
            break;
        case UnitGrades::B:
            back->picture = blueBack;
            break;
        case UnitGrades::P:
            back->picture = purpleBack;
            break;
        default:
            // Any other grade throws out of Update, whereas Dps::UnitDps leaves such a row without
            // a background.
            throw std::invalid_argument("UnitGrade");
        }
        // Always the collection-level-3 portrait, whatever the family's level.
        unitSprites->picture = unit->GetSpriteForLevel(3);
        dpsText->text = UnitDpsTranslate(RecordedDamage(unit->unitGroup));
    }
}

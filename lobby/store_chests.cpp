/*
 * Builds the three chest cards and keeps their buttons in step with the stored counts, opening
 * times and gems. The static functions read and write the store and need no widget, so StoreMenu
 * uses them when it pays out or resets the day. UpdateButtonState turns the stored values into
 * labels and button states, while AskForAds only requests an advertisement. Counting an opening
 * and starting its cool-down happen in StoreMenu::Reward.
 */
#include "lobby/store_chests.h"

#include "core/palette.h"
#include "core/save_keys.h"
#include "core/wallet.h"
#include "lobby/chest_check.h"
#include "lobby/lobby_art.h"
#include "lobby/time_manager.h"
#include "platform/analytics.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "units/goods.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr float kColumnStep = 172;
constexpr Vec2 kCardSize{164, 318};
constexpr Vec2 kButtonSize{146, 54};
constexpr Color kAdsColor = Color::Hex(0x3f7fcf);
constexpr Color kGemColor = Color::Hex(0x4f9a5c);
constexpr Color kShort = Color(1, 0, 0, 1);

// The position is the grade index, and the chest button and payout kinds are cast to it elsewhere,
// so the order must stay bronze, silver, gold. Bronze has an empty time key, which the code below
// tests before it touches a time.
const TreasureChest::Grade kChestGrades[TreasureChest::kGrades] = {
    {"Bronze",
     ChestLook::Bronze,
     SaveKeys::BronzeOpenCount,
     TreasureChest::BronzeOpenMaxCount,
     {},
     0,
     TreasureChest::BronzeGemText,
     GameEvents::AdGreenBox,
     ButtonType::BronzeAds},
    {"Silver", ChestLook::Silver, SaveKeys::SilverOpenCount, TreasureChest::SilverOpenMaxCount,
     SaveKeys::SilverOpenTime, TreasureChest::SilverRewardCoolTime, TreasureChest::SilverGemText,
     GameEvents::AdBlueBox, ButtonType::SilverAds},
    {"Gold", ChestLook::Gold, SaveKeys::GoldOpenCount, TreasureChest::GoldOpenMaxCount,
     SaveKeys::GoldOpenTimeKey, TreasureChest::GoldRewardCoolTime, TreasureChest::GoldGemText,
     GameEvents::AdGoldBox, ButtonType::GoldAds},
};

// A countdown shows the second it is in: 05:00 as it starts, 00:01 in its last second.
double WholeUp(double seconds)
{
    // The small subtraction absorbs rounding error: 300.0000001 still shows as 300, while 299.4
    // rounds up to 300.
    return std::ceil(seconds - 1e-6);
}

double SecondsToNextDay()
{
    if (TimeManager::Instance)
        return TimeManager::Instance->SecondsToNextDay();
    // Without a time manager the day ends at local midnight: at 22:30 this gives 5400 seconds.
    const DateTime now = Clock().NowLocal();
    return now.Date().AddDays(1).SecondsSince(now);
}

Button* ChestButton(const std::string& name, GameObject* parent, float y, Color color, LobbyIcon icon,
                    Text*& label)
{
    Button* button = MakeButton(name, "", parent, {0, y}, kButtonSize, color);
    MakeImage(name + "Icon", button, {-48, 0}, {34, 34}, LobbyIconPicture(icon));
    label = MakeText(name + "Text", "", button, {16, 0}, {100, 36},
                     {.pixelSize = 24, .outlineWidth = 2, .outlineColor = kPanelInk});
    return button;
}
} // namespace

const TreasureChest::Grade& TreasureChest::GradeOf(int grade)
{
    return kChestGrades[std::clamp(grade, 0, kGrades - 1)];
}

int TreasureChest::GradeIndex(StoreMenu::ButtonType chestType)
{
    // The advertisement types are 0 to 2 and the gem types 3 to 5 in the same grade order, so the
    // silver gem chest, 4, gives 1.
    return static_cast<int>(chestType) % kGrades;
}

TreasureChest::TreasureChest(GameObject* parent) : Widget("TreasureChest")
{
    SetParent(parent);
    size = {kViewWidth, kCardSize.y};
    for (int g = 0; g < kGrades; ++g)
    {
        const Grade& grade = kChestGrades[g];
        const std::string chestName = grade.name;
        Widget* card = MakeBox(chestName + "Card", this, {(g - 1) * kColumnStep, 0}, kCardSize,
                               Color::Hex(0x1f3150), 20);
        MakeText(
            chestName + "Name", chestName, card, {0, 134}, {150, 34},
            {.pixelSize = 26, .color = Color::Hex(0xffe08a), .outlineWidth = 2, .outlineColor = kPanelInk});
        MakeImage(chestName + "Chest", card, {0, 46}, kChestPictureSize * 0.9f,
                  ChestPicture(grade.look, false));
        adsBtn[g] = ChestButton(chestName + "AdsButton", card, -56, kAdsColor, LobbyIcon::Play, adsText[g]);
        gemBtn[g] =
            ChestButton(chestName + "GemButton", card, -122, kGemColor, LobbyIcon::Gem, gemBtnText[g]);
        gemBtnText[g]->text = std::to_string(grade.gemPrice);
    }
    InstanceTreasureChest();
}

void TreasureChest::InstanceTreasureChest()
{
    Store& store = Prefs();
    for (int g = 0; g < kGrades; ++g)
    {
        const Grade& grade = kChestGrades[g];
        if (!store.HasKey(grade.countKey))
            store.SetInt(grade.countKey, 0);
        // A missing time is written as one full cool-down ago, so a new player's silver and gold
        // chests are ready at once.
        if (!grade.timeKey.empty() && !store.HasKey(grade.timeKey))
            StoreOpenTime(g, grade.coolDown);
    }
}

int TreasureChest::OpenCount(int grade)
{
    const Grade& g = GradeOf(grade);
    return ReadRangedInt(Prefs(), g.countKey, 0, {0, g.maxCount});
}

// Zero seconds ago starts a full cool-down, and the grade's own length makes it already over. Call
// it only for a grade with a time key.
void TreasureChest::StoreOpenTime(int grade, double secondsAgo)
{
    Prefs().SetString(GradeOf(grade).timeKey, Clock().NowUtc().AddSeconds(-secondsAgo).ToBinaryText());
}

double TreasureChest::CoolDownLeft(int grade)
{
    const Grade& g = GradeOf(grade);
    if (g.timeKey.empty())
        return 0;
    Store& store = Prefs();
    const DateTime now = Clock().NowUtc();
    const std::string text = store.GetString(g.timeKey, "");
    const std::optional<DateTime> at = DateTime::ParseBinaryText(text);
    if (!at || at->Kind() != DateKind::Utc)
    {
        // A key that is merely missing is mended without a warning.
        if (store.HasKey(g.timeKey))
            Log::Warning("\"" + std::string(g.timeKey) + "\" is no UTC moment (\"" + text +
                         "\"): the cool-down counts as over");
        // Writing a readable moment also keeps the warning from coming back on the next frame's
        // read.
        StoreOpenTime(grade, g.coolDown);
        return 0;
    }
    if (*at > now)
    {
        // The clock was set back: the cool-down runs from now, never longer.
        StoreOpenTime(grade, 0);
        return g.coolDown;
    }
    // Silver opened 120 seconds ago has 300 - 120 = 180 left.
    return std::clamp(g.coolDown - now.SecondsSince(*at), 0.0, g.coolDown);
}

void TreasureChest::UpdateButtonState()
{
    const bool reset = StoreMenu::Instance && StoreMenu::Instance->isReset;
    const int gems = Wallet::Gems();
    for (int g = 0; g < kGrades; ++g)
    {
        const Grade& grade = kChestGrades[g];
        const int count = OpenCount(g);
        const double left = CoolDownLeft(g);
        // After a day's reset the button is enabled whatever the count and time say, until Reward
        // clears the flag. Otherwise a spent count goes before a cool-down in the label: silver at
        // 7 of 7 shows the time to the next day even while its 5 minutes run.
        const bool enabled = reset || (count < grade.maxCount && left <= 0);
        std::string label;
        if (enabled)
            label = std::to_string(count) + " / " + std::to_string(grade.maxCount);
        else if (count >= grade.maxCount)
            label = FormatDuration(WholeUp(std::max(0.0, SecondsToNextDay())));
        else
            label = FormatDurationMinutes(WholeUp(left));
        adsBtn[g]->interactable = enabled;
        // This runs every frame, but a countdown changes once a second, so only a new label is
        // assigned.
        if (adsText[g]->text != label)
            adsText[g]->text = label;
        const bool enough = gems >= grade.gemPrice;
        gemBtnText[g]->color = enough ? Color::White() : kShort;
        // Red on the green button reads only inside a wide dark rim.
        gemBtnText[g]->style.outlineWidth = enough ? 2 : 4;
    }
}

// Nothing is counted or paid here: the chest comes through the grant registered for this purpose,
// which calls StoreMenu::SummonChest.
void TreasureChest::AskForAds(int grade)
{
    const Grade& g = GradeOf(grade);
    // Counted as asked for, whether or not an advertisement is ready.
    LogGameEvent(g.adsEvent);
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedAd(g.purpose);
}

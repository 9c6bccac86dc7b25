#pragma once
// The store's row of three chests. Each opens for a rewarded advertisement a few times a day (its
// button "{0} / {1}" with the day's count), silver and gold with a cool-down between openings
// ("mm:ss" while it runs); a chest whose count is spent shows the time to the next day
// ("hh:mm:ss"). Each also sells for gems ("150", "450", "900", red while the gems fall short).
// Cool-downs run on UTC; a stored moment in the future (the clock was set back) counts from now.

#include "core/ads_manager.h"
#include "core/analytics_events.h"
#include "lobby/store_art.h"
#include "lobby/store_menu.h"
#include "platform/ui.h"

#include <array>
#include <string_view>

class TreasureChest : public Widget
{
public:
    static constexpr int BronzeOpenMaxCount = 20;
    static constexpr int SilverOpenMaxCount = 7;
    static constexpr int GoldOpenMaxCount = 5;
    static constexpr double SilverRewardCoolTime = 5 * 60;
    static constexpr double GoldRewardCoolTime = 30 * 60;
    static constexpr int BronzeGemText = 150;
    static constexpr int SilverGemText = 450;
    static constexpr int GoldGemText = 900;
    static constexpr int kGrades = 3;

    // One chest grade (0 bronze, 1 silver, 2 gold): its keys, limits and price.
    struct Grade
    {
        const char* name; // "Bronze"
        ChestLook look;
        std::string_view countKey;
        int maxCount;
        std::string_view timeKey; // empty: no cool-down
        double coolDown;
        int gemPrice;
        GameEvent adsEvent; // logged when the player asks for the advertisement
        ::ButtonType purpose;
    };
    static const Grade& GradeOf(int grade);
    // The grade of a chest button or a chest payout.
    static int GradeIndex(StoreMenu::ButtonType chestType);

    explicit TreasureChest(GameObject* parent);

    // By grade: the advertisement buttons and their labels, the gem buttons and their prices.
    std::array<Button*, kGrades> adsBtn{};
    std::array<Text*, kGrades> adsText{};
    std::array<Button*, kGrades> gemBtn{};
    std::array<Text*, kGrades> gemBtnText{};

    // Writes the counts and times that are missing.
    static void InstanceTreasureChest();
    void UpdateButtonState();
    void BronzeAds() { AskForAds(0); }
    void SilverAds() { AskForAds(1); }
    void GoldAds() { AskForAds(2); }

    // Today's advertisement openings of the grade (a stored count out of range reads 0, logged).
    static int OpenCount(int grade);
    // Seconds left of the grade's cool-down, 0 to its length; a moment that cannot be read counts
    // as over and one in the future as now (each mended in the store).
    static double CoolDownLeft(int grade);
    static void StoreOpenTime(int grade, double secondsAgo);

private:
    void AskForAds(int grade);
};

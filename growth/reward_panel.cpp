/*
 * Builds the offer panel once, hidden, and refills the same widgets for each choice. Show puts the
 * offers on the cards, Open reveals the panel, and a click passes the entry behind that card to
 * onPick. Close empties the offers and disables the cards, so Show has to run again before the
 * next choice. The re-roll has its own small state, _rerollAsked, which ResetReroll clears for a
 * new choice and AskReroll sets once an advertisement has started. Card pictures are cached per
 * grade and shared by all panels.
 */
#include "growth/reward_panel.h"

#include "core/analytics_events.h"
#include "core/palette.h"
#include "core/sound_manager.h"
#include "growth/reward_offers.h"
#include "platform/art.h"
#include "platform/render.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "units/character_pool.h"

#include <algorithm>

namespace
{
constexpr int kShadeOrder = 95; // over the pause panel, under the result panels
constexpr float kDetail = 2;    // pictures at twice the reference size stay sharp in a large window
constexpr Vec2 kPanelSize{480, 740};
constexpr Vec2 kCardSize{440, 150};
// One position per offer, 162 apart; with cards 150 high that leaves a gap of 12.
constexpr float kCardY[RewardPanel::kOffers] = {160, -2, -164};
constexpr float kTextWidth = 280;
constexpr int kTitleSize = 24;
const TextStyle kDescStyle{.pixelSize = 18, .color = kCream, .align = TextAlign::Left};

struct GradeColors
{
    uint32_t light, dark, rim;
};
GradeColors ColorsOf(UnitGrades grade)
{
    switch (grade)
    {
    case UnitGrades::G:
        return {0x4fae64, 0x1f5a33, 0x9ff0b0};
    case UnitGrades::B:
        return {0x4b88dc, 0x1d3d7e, 0xa8ccff};
    case UnitGrades::P:
        return {0x9d5ddc, 0x47227e, 0xe0b4ff};
    }
    // Plain grey for a value outside the three grades.
    return {0x6a6f7a, 0x30343c, 0xb0b4bc};
}

// A card lit from above in its grade's colours, with a rim and a dark well for the icon.
PictureRef CardPicture(UnitGrades grade)
{
    static std::array<PictureRef, 3> cache;
    // A reference into the cache, so the assignment below fills the slot for later calls. The
    // grade's number is the index and must stay within 0 to 2; GradePips relies on the same.
    PictureRef& card = cache[static_cast<size_t>(grade)];
    if (card)
        return card;
    // In picture pixels: 440 by 150 at detail 2 is 880 by 300. The drawing code captures these and
    // the grade by value because it runs after this function has returned.
    const float w = kCardSize.x * kDetail, h = kCardSize.y * kDetail;
    // Drawn when first shown: a headless run never pays for it.
    card = MakeDeferredPicture(
        static_cast<int>(w), static_cast<int>(h),
        [grade, w, h]
        {
            const GradeColors c = ColorsOf(grade);
            const float r = 20 * kDetail, rim = 3 * kDetail;
            Bitmap bmp(static_cast<int>(w), static_cast<int>(h));
            Painter p(bmp);
            p.FillRoundRect({0, 0, w, h}, r,
                            Paint::Linear({0, 0}, {0, h}, Color::Hex(c.light), Color::Hex(c.dark)));
            p.FillRoundRect({rim, rim, w - 2 * rim, h * 0.42f}, r - rim, Color::White().WithAlpha(0.10f));
            // The rim's path is inset by half its width, 3 of 6 pixels, and the corner radius
            // shrinks by as much, so the rim follows the card's edge.
            p.StrokeRoundRect({rim / 2, rim / 2, w - rim, h - rim}, r - rim / 2, rim, Color::Hex(c.rim));
            // The well is 232 pixels in a height of 300, which leaves 34 above and below, the same
            // as its left margin. Its centre is 75 units from the card's left edge, at x = -145
            // from the middle, where the constructor puts the icon; move both together.
            const float well = 116 * kDetail;
            p.FillRoundRect({17 * kDetail, (h - well) / 2, well, well}, 18 * kDetail,
                            kPanelInk.WithAlpha(0.45f));
            return bmp;
        },
        kDetail);
    return card;
}

// One, two or three diamonds: the grade read without its colour.
PictureRef GradePips(UnitGrades grade)
{
    static std::array<PictureRef, 3> cache;
    PictureRef& pips = cache[static_cast<size_t>(grade)];
    if (pips)
        return pips;
    // The count comes from the grade's number, so the enum's order decides how many diamonds a
    // grade gets.
    const int count = static_cast<int>(grade) + 1;
    Bitmap bmp(static_cast<int>(72 * kDetail), static_cast<int>(24 * kDetail));
    Painter p(bmp);
    for (int i = 0; i < count; ++i)
    {
        // Centres the row on x = 36 whatever the count: one diamond sits at 36, two at 26 and 46,
        // three at 16, 36 and 56, all before scaling.
        const float x = (36 + 20 * (i - (count - 1) / 2.0f)) * kDetail, y = 12 * kDetail, s = 8 * kDetail;
        p.FillPolygon({{x, y - s}, {x + s, y}, {x, y + s}, {x - s, y}}, Color::Hex(0xfff4b0));
    }
    Outline(bmp, 1.5f * kDetail, kPanelInk);
    pips = MakePicture(std::move(bmp), kDetail);
    return pips;
}

// A play triangle on a gold tag: watching an advertisement pays for this.
PictureRef AdMarkPicture()
{
    static PictureRef mark;
    if (mark)
        return mark;
    const float s = 40 * kDetail;
    Bitmap bmp(static_cast<int>(s), static_cast<int>(s));
    Painter p(bmp);
    p.FillRoundRect(
        {2 * kDetail, 6 * kDetail, 36 * kDetail, 28 * kDetail}, 7 * kDetail,
        Paint::Linear({0, 6 * kDetail}, {0, 34 * kDetail}, Color::Hex(0xffe27a), Color::Hex(0xd99a1e)));
    p.FillPolygon({{15 * kDetail, 12 * kDetail}, {28 * kDetail, 20 * kDetail}, {15 * kDetail, 28 * kDetail}},
                  kPanelInk);
    DropShadow(bmp, {0, 1.5f * kDetail}, 1.5f * kDetail, Color::Black().WithAlpha(0.5f));
    mark = MakePicture(std::move(bmp), kDetail);
    return mark;
}

void Play(const char* clip)
{
    // Without a sound manager the panel works silently.
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(clip);
}
} // namespace

OfferCard CardFor(Data& data, std::optional<UnitGroups> family)
{
    // OfferText draws the entry's value if it has none yet, so making a card settles what the
    // offer is worth.
    OfferCard card{.icon = data.Icon,
                   .grade = data.Grade(),
                   .title = OfferTitle(data.Type),
                   .text = OfferText(data, family)};
    // Only picture and grade are taken from the unit; title and text still describe the power. The
    // card's colour and diamonds therefore show the unit's grade, not the entry's. If no deck unit
    // is found, the entry's own icon and grade stay.
    if (CharacterBase* unit = family ? CharacterPool::DeckUnit(*family) : nullptr)
    {
        card.icon = unit->GetSpriteForLevel(1);
        card.grade = unit->UnitGrade;
    }
    return card;
}

// The buttons' callbacks hold this object's address, so it must not be moved or destroyed while
// they can still be clicked.
RewardPanel::RewardPanel(const std::string& name, const std::string& titleText,
                         std::function<void(Data&)> onPick, std::function<void()> onReroll)
    : _onPick(std::move(onPick)), _onReroll(std::move(onReroll))
{
    // Dims the battle and keeps the pointer off everything under it.
    auto* shade = Instantiate<Image>(name + "Shade");
    shade->size = {kViewWidth, kViewHeight};
    shade->color = Color::Hex(0x050a12, 0.72f);
    shade->raycastTarget = true;
    shade->modal = true;
    shade->sortingOrder = kShadeOrder;
    root = shade;

    // A child of the shade, so switching the root on or off takes the whole panel with it.
    panel = Instantiate<Panel>(name);
    panel->SetParent(shade);
    panel->size = kPanelSize;
    panel->color = Color::Hex(0x1b2738);
    panel->cornerRadius = 26;
    panel->raycastTarget = true;
    title = MakeText(
        name + "Title", titleText, panel, {0, 326}, {440, 56},
        {.pixelSize = 40, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    MakeText(name + "Caption", "CHOOSE ONE", panel, {0, 284}, {400, 26},
             {.pixelSize = 17, .color = Color::Hex(0x9fb7d0)});
    MakeImage(name + "Rule", panel, {0, 262}, {420, 3}, nullptr)->color = Color::Hex(0x2e4560);

    for (int i = 0; i < kOffers; ++i)
    {
        const std::string n = std::to_string(i + 1);
        Button* card = MakeButton("Offer" + n, "", panel, {0, kCardY[i]}, kCardSize, Color::White());
        card->shadow = true;
        card->onClick.AddListener(
            [this, i]
            {
                // Close empties _offers, so a click that arrives afterwards finds nothing to pick.
                // onPick gets a reference to the entry itself, not to the slot in _offers, so it
                // may close the panel while still using the entry.
                if (static_cast<size_t>(i) < _offers.size())
                    _onPick(*_offers[static_cast<size_t>(i)]);
            });
        offers[static_cast<size_t>(i)] = card;
        icons[static_cast<size_t>(i)] = MakeImage("Offer" + n + "Icon", card, {-145, 9}, {86, 86}, nullptr);
        _titles[static_cast<size_t>(i)] =
            MakeText("Offer" + n + "Title", "", card, {64, 44}, {kTextWidth, 34},
                     {.pixelSize = kTitleSize,
                      .color = Color::White(),
                      .outlineWidth = 2,
                      .outlineColor = kPanelInk,
                      .align = TextAlign::Left});
        texts[static_cast<size_t>(i)] =
            MakeText("Offer" + n + "Text", "", card, {64, -16}, {kTextWidth, 78}, kDescStyle);
        _pips[static_cast<size_t>(i)] =
            MakeImage("Offer" + n + "Grade", card, {-145, -44}, {72, 24}, nullptr);
    }

    reroll = MakeButton("RerollButton", "New offers", panel, {20, -300}, {250, 66}, Color::Hex(0x3f7fcf),
                        {.pixelSize = 26});
    // The label moves right to make room for the advertisement mark, which covers x from -112 to
    // -72 on the button.
    reroll->Label()->localPosition.x = 20;
    MakeImage("RerollAdMark", reroll, {-92, 0}, {40, 40}, AdMarkPicture());
    reroll->onClick.AddListener([this] { _onReroll(); });
    root->SetActive(false);
}

void RewardPanel::Show(std::vector<Data*> shown, const std::vector<OfferCard>& cards)
{
    // Offers and cards run in parallel: shown[i] is what a click on cards[i] picks, so both must
    // have the same order and length.
    _offers = std::move(shown);
    for (size_t i = 0; i < kOffers; ++i)
    {
        // With two cards the third button is hidden and keeps its old content unseen; cards beyond
        // kOffers are ignored.
        offers[i]->SetActive(i < cards.size());
        if (i >= cards.size())
            continue;
        const OfferCard& card = cards[i];
        offers[i]->picture = CardPicture(card.grade);
        // Undoes the disabling in Close, without which the cards would ignore clicks from the
        // second choice on.
        offers[i]->interactable = true;
        icons[i]->picture = card.icon;
        // A long family power's name shrinks to fit its card.
        _titles[i]->style.pixelSize = kTitleSize;
        const float width = MeasureText(card.title, _titles[i]->style).x;
        // Measured at full size, so a shrunken title from an earlier offer has no effect. A title
        // 336 wide gets size 24 * 280 / 336 = 20; from a width of 480 on, the size stays at 14.
        if (width > kTextWidth)
            _titles[i]->style.pixelSize = std::max(14, static_cast<int>(kTitleSize * kTextWidth / width));
        _titles[i]->text = card.title;
        texts[i]->text = WrapText(card.text, kDescStyle, kTextWidth);
        _pips[i]->picture = GradePips(card.grade);
    }
}

void RewardPanel::Open()
{
    // A second call while open neither restarts the animation nor repeats the sound.
    if (_open)
        return;
    _open = true;
    root->SetActive(true);
    OpenPanel(*panel);
    Play(SoundManager::popupOpen);
}

void RewardPanel::Close()
{
    _open = false;
    // Only the pointers go; the entries belong to the catalogue.
    _offers.clear();
    // The cards shrink away without taking a second click.
    for (Button* card : offers)
        card->interactable = false;
    Play(SoundManager::popupClose);
    // The callback captures the shade instead of this object, so it needs only the widget to be
    // there when the animation ends. Until then the root stays active and the shade keeps the
    // pointer off the battle.
    Widget* shade = root;
    ClosePanel(*panel, false).OnComplete([shade] { shade->SetActive(false); });
}

bool RewardPanel::IsShown() const
{
    return root->ActiveSelf();
}

void RewardPanel::ResetReroll(bool shown)
{
    // Left set, the flag would make AskReroll ignore the button in the next choice.
    _rerollAsked = false;
    reroll->SetActive(shown);
}

void RewardPanel::AskReroll(ButtonType purpose)
{
    if (_rerollAsked)
        return;
    // Logged before the advertisement is tried, so the event counts requests, including those for
    // which nothing could be shown.
    LogGameEvent(GameEvents::AdRefresh);
    AdsManager* ads = AdsManager::Instance;
    // Returning before the flag is set leaves the button in place, so the player can try again.
    if (!ads || !ads->ShowRewardedAd(purpose))
        return;
    _rerollAsked = true;
    reroll->SetActive(false);
}

void RewardPanel::RerollMissed()
{
    // A report that comes after the panel has closed, or with no re-roll asked for, changes
    // nothing.
    if (!_rerollAsked || !_open)
        return;
    _rerollAsked = false;
    reroll->SetActive(true);
}

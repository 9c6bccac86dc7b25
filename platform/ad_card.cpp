/*
 * Shows a full-screen advertisement card and reports through a callback whether its countdown ran
 * out. The presenter finds or makes the card and calls Open, which stores the callback and starts
 * the countdown routine. The close button and the end of the routine both lead to Finish, which
 * hides the card and hands _watched to the callback.
 */
#include "platform/ad_card.h"

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

#include <string>

namespace
{
constexpr float kLingerSeconds = 1.0f; // after the countdown, before the card closes itself

class AdCard : public Panel
{
public:
    AdCard() : Panel("AdCard")
    {
        dontDestroyOnLoad = true; // an ad can be open while a scene loads
        size = {540, 960};
        color = Color::Hex(0x101820); // opaque: no panel beneath reads through
        cornerRadius = 0;
        shadow = false;
        raycastTarget = true; // nothing under the card takes the pointer
        sortingOrder = 10000;

        MakeText("AdTitle", "Advertisement", this, {0, 260}, {500, 80},
                 {.pixelSize = 44, .color = Color::Hex(0xffd43b)});
        _countdown = MakeText("AdCountdown", "", this, {0, 0}, {500, 60}, {.pixelSize = 30});
        _close = MakeButton("AdCloseButton", "Close", this, {0, -200}, {240, 72}, Color::Hex(0x495057));
        _close->onClick.AddListener([this] { Finish(); });
    }

    void Open(AdFormat format, float seconds, std::function<void(bool)> onClosed)
    {
        _onClosed = std::move(onClosed);
        _watched = false;
        _rewarded = format == AdFormat::Rewarded;
        SetActive(true);
        // The card is reused, so a routine left from an earlier opening would write into this
        // countdown and finish it early.
        StopAllRoutines();
        StartRoutine(Countdown(this, seconds));
    }

private:
    void ShowRemaining(int seconds)
    {
        _countdown->text = (_rewarded ? "Reward in " : "Closes in ") + std::to_string(seconds);
    }

    void Finish()
    {
        SetActive(false);
        // The callback is taken out before it is called, so it may open the card again without its
        // new callback being lost, and a second Finish reports nothing.
        if (auto done = std::move(_onClosed))
        {
            _onClosed = nullptr;
            done(_watched);
        }
    }

    // Real time: ads play while the game clock is stopped.
    static Routine Countdown(AdCard* card, float seconds)
    {
        // The fraction is waited first, under the highest number: 5.5 seconds shows 5 for half a
        // second, then counts 5 to 1 in whole seconds.
        int whole = static_cast<int>(seconds);
        card->ShowRemaining(whole);
        co_await WaitForSecondsRealtime(seconds - static_cast<float>(whole));
        for (int left = whole; left > 0; --left)
        {
            card->ShowRemaining(left);
            co_await WaitForSecondsRealtime(1.0f);
        }
        // Set before the linger, so pressing Close during that last second still counts as
        // watched.
        card->_watched = true;
        card->_countdown->text = card->_rewarded ? "Reward earned" : "Thanks for watching";
        co_await WaitForSecondsRealtime(kLingerSeconds);
        card->Finish();
    }

    Text* _countdown = nullptr;
    Button* _close = nullptr;
    std::function<void(bool)> _onClosed;
    bool _watched = false;
    bool _rewarded = false;
};

AdCard* FindOrMakeCard()
{
    // Finish hides the card instead of destroying it, so a later advertisement can use it again.
    if (auto* card = dynamic_cast<AdCard*>(Objects().Find("AdCard", false)))
        return card;
    return Instantiate<AdCard>();
}
} // namespace

AdCardPresenter MakeAdCardPresenter()
{
    AdCardPresenter presenter;
    // Captures nothing: the card is looked up at each show, so the presenter holds no pointer that
    // could go stale.
    presenter.show = [](AdFormat format, float seconds, std::function<void(bool)> onClosed)
    { FindOrMakeCard()->Open(format, seconds, std::move(onClosed)); };
    return presenter;
}

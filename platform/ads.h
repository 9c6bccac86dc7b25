#pragma once
// Advertising: rewarded ads (continue a lost battle, double rewards), interstitials and a banner.
// Every notification is heard in the next frame's Update, never inside the call that caused it,
// so game code can call Load or Show from anywhere without re-entering itself.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class AdFormat
{
    Rewarded,
    Interstitial,
    Banner
};

// "rewarded", "interstitial", "banner": for log lines and analytics parameters.
std::string_view AdFormatName(AdFormat format);

// Build settings (TILEKEEP_ADS_SDK_KEY, TILEKEEP_AD_UNIT_REWARDED, ..._INTERSTITIAL, ..._BANNER);
// the defaults are obviously fake.
struct AdsSettings
{
    std::string sdkKey;
    std::string rewardedUnit;
    std::string interstitialUnit;
    std::string bannerUnit;

    const std::string& Unit(AdFormat format) const;
};

const AdsSettings& DefaultAdsSettings();

struct AdsListener
{
    std::function<void()> onInitialized;
    std::function<void(AdFormat)> onLoaded;
    std::function<void(AdFormat, const std::string& error)> onLoadFailed;
    std::function<void(AdFormat)> onShown;
    std::function<void(AdFormat, const std::string& error)> onShowFailed;
    // Rewarded ads only, and only when watched to the end; comes before onClosed.
    std::function<void(AdFormat)> onRewarded;
    std::function<void(AdFormat)> onClosed;
};

class AdsService
{
public:
    AdsService() = default;
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;
    virtual ~AdsService() = default;

    virtual void Initialize(const std::string& sdkKey) = 0;
    virtual void Load(AdFormat format, const std::string& unitId) = 0;
    virtual bool IsReady(AdFormat format) const = 0;
    // Full-screen formats. An ad that is not ready fails and never rewards; after a show the
    // format needs a new Load.
    virtual void Show(AdFormat format) = 0;
    // The banner needs a Load first and stays loaded when hidden.
    virtual void ShowBanner();
    virtual void HideBanner();
    bool IsBannerShown() const { return _bannerShown; }

    // Step 7: delivers the notifications of the frame before, then lets the provider move on in
    // real time (ads play on while the game is paused).
    void Update(float realDt);

    AdsListener listener;

protected:
    // Runs in the next Update; the listener is read then, not now.
    void Post(std::function<void()> event);
    virtual void Advance(float realDt);

private:
    bool _bannerShown = false;
    std::vector<std::function<void()>> _queued;
    std::vector<std::function<void()>> _due;
};

// Opens the desktop's full-screen "advertisement" card; the card calls onClosed once, with
// whether the player waited out the countdown.
struct AdCardPresenter
{
    std::function<void(AdFormat, float seconds, std::function<void(bool watchedToEnd)> onClosed)> show;
};

struct LocalAdsSetup
{
    float rewardedSeconds = 5.0f;
    float interstitialSeconds = 3.0f;
};

// The desktop provider: no network, loads succeed on the next frame unless told to fail. Without
// a presenter (headless) an ad plays for its length in Update frames and ends watched.
class LocalAdsProvider final : public AdsService
{
public:
    explicit LocalAdsProvider(LocalAdsSetup setup = {});

    void SetFailLoads(bool fail) { _failLoads = fail; }
    void SetPresenter(AdCardPresenter presenter) { _presenter = std::move(presenter); }

    void Initialize(const std::string& sdkKey) override;
    void Load(AdFormat format, const std::string& unitId) override;
    bool IsReady(AdFormat format) const override;
    void Show(AdFormat format) override;

private:
    enum class Slot
    {
        Empty,
        Loading,
        Ready,
        Showing
    };

    void Advance(float realDt) override;
    void Open(AdFormat format);
    void Finish(AdFormat format, bool watchedToEnd);
    float Length(AdFormat format) const;
    Slot& SlotOf(AdFormat format) { return _slots[static_cast<int>(format)]; }

    LocalAdsSetup _setup;
    AdCardPresenter _presenter;
    bool _initialized = false;
    bool _failLoads = false;
    Slot _slots[3] = {Slot::Empty, Slot::Empty, Slot::Empty};
    std::optional<AdFormat> _showing; // one full-screen ad at a time
    bool _playingByItself = false;
    float _played = 0;
    // A card closed late (after the provider is gone, or from an older show) is ignored.
    int _showSerial = 0;
    std::shared_ptr<LocalAdsProvider*> _self;
};

enum class FakeLoadOutcome
{
    Loaded,
    Failed
};

enum class FakeShowOutcome
{
    Watched,
    Skipped,
    Failed
};

// Scripted outcomes, taken front first; an empty script loads and watches. A show resolves
// whole in the next Update (shown, rewarded if watched, closed); with holdShows it waits for
// Answer, as a player watching would.
class FakeAdsService final : public AdsService
{
public:
    // Of the rewarded format; interstitials and banners always load.
    std::deque<FakeLoadOutcome> loadOutcomes;
    std::deque<FakeShowOutcome> showOutcomes;
    bool holdShows = false;
    // "Initialize", "Load rewarded <unit>", "Show rewarded", "ShowBanner", "HideBanner".
    std::vector<std::string> calls;

    void Initialize(const std::string& sdkKey) override;
    void Load(AdFormat format, const std::string& unitId) override;
    bool IsReady(AdFormat format) const override { return _ready[static_cast<int>(format)]; }
    void Show(AdFormat format) override;
    void ShowBanner() override;
    void HideBanner() override;

    // The format of the held show waiting for its answer.
    std::optional<AdFormat> Waiting() const { return _waiting; }
    // Ends the held show so; false when none waits.
    bool Answer(FakeShowOutcome outcome);

private:
    void Resolve(AdFormat format, FakeShowOutcome outcome);

    bool _ready[3] = {false, false, false};
    std::optional<AdFormat> _waiting;
};

AdsService& Ads();

/*
 * Takes a rewarded video from its announcement by the SDK to its close. The factory keeps the
 * latest announced advert and, while the backend's view count allows, builds an IronRewardedAd
 * around a copy of it. Prepare waits until the SDK has a video to play; Show opens it and polls,
 * frame by frame, the state and error fields that the SDK's event handlers write.
 */
#include "premium/ads/IronAds.hpp"

#include <algorithm>
#include <cctype>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/time/Clocks.hpp"
#include "premium/ads/PlayfabAdManager.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"Ads"};

bool ContainsIgnoringCase(const std::string& text, const std::string& part)
{
    auto lower = [](std::string s) {
        // The parameter is unsigned char because std::tolower is undefined for the negative values
        // a plain char can hold.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    return lower(text).find(lower(part)) != std::string::npos;
}

} // namespace

IronBaseAd::IronBaseAd(IAdMediationSdk& sdk, const engine::IFrameClock& clock, MediationAdInfo adInfo,
                       std::string placementId, std::string placementName, std::optional<std::string> rewardId)
    : sdk_(sdk), clock_(clock), adInfo_(std::move(adInfo)), placementId_(std::move(placementId)),
      placementName_(std::move(placementName)), rewardId_(std::move(rewardId))
{}

// The second wait has no time limit and ends at Closed (5) or Error (6). A granted reward only
// reaches Completed (4), so Show goes on waiting until the advert is closed.
engine::Task<> IronBaseAd::Show()
{
    // Set before the canvas opens, so that an event raised during that call is not overwritten.
    state_ = State::Showing;
    OpenAdCanvas();
    // Already showing: this catches a show failure the SDK reported in the meantime.
    engine::Task<> opened = WaitWithTimeout([this] { return state_ > State::Loaded; }, ShowTimeoutMs, "_SHOW");
    co_await opened;
    engine::Task<> ended = engine::WaitUntil([this] { return state_ > State::Completed; });
    co_await ended;
}

engine::Task<> IronBaseAd::WaitWithTimeout(std::function<bool()> predicate, int timeoutMs, std::string errorSuffix)
{
    float waitedMs = 0;
    for (;;) {
        co_await engine::NextFrame();
        if (predicate()) break;
        // With frames of 0.5 s, ten misses add up to 5000 ms and end a 5000 ms wait.
        waitedMs += clock_.DeltaTime() * 1000;
        if (waitedMs >= static_cast<float>(timeoutMs)) break;
    }
    // The SDK's error comes before the predicate: Error (6) also passes Show's test for a state
    // above Loaded (2), so without this line a failed show would count as opened.
    if (ironError_) throw Core::AdException(*ironError_);
    if (!predicate()) throw Core::AdException::CreateTimeout(errorSuffix);
}

// Compares the ad unit alone, not the instance name. The handlers call it before they change a
// field, so a foreign event leaves the advert's state as it was.
void IronBaseAd::CheckUnit(const MediationAdInfo& info) const
{
    if (info.AdUnit != adInfo_.AdUnit) throw Core::AdException::CreateMisplacedAdException(adInfo_.AdUnit, info.AdUnit);
}

void IronBaseAd::HandleOpened(const MediationAdInfo& info)
{
    CheckUnit(info);
    kLog.Debug("AdFlow: User opened ad {AdPlacementName}", placementName_);
    state_ = State::Showing;
}

void IronBaseAd::HandleShowFailed(const Core::AdNetworkError& error, const MediationAdInfo& info)
{
    kLog.Error("AdFlow: Failed to display an ad: {AdPlacementName} with error: {Error}: {Message}", placementName_,
               error.Code, error.Description);
    CheckUnit(info);
    ironError_ = error;
    state_ = State::Error;
    // The call is virtual: a rewarded advert drops its subscriptions here, so a later close event
    // cannot turn Error into Closed.
    Dispose();
}

void IronBaseAd::HandleClicked(const MediationAdInfo& info)
{
    CheckUnit(info);
    kLog.Debug("AdFlow: User clicked an ad {AdPlacementName}", placementName_);
    isAdClicked_ = true;
}

void IronBaseAd::HandleClosed(const MediationAdInfo& info)
{
    CheckUnit(info);
    kLog.Debug("AdFlow: User closed ad {AdPlacementName}", placementName_);
    state_ = State::Closed;
}

IronRewardedAd::IronRewardedAd(IAdMediationSdk& sdk, const engine::IFrameClock& clock, MediationAdInfo adInfo,
                               std::string placementId, std::string placementName, std::optional<std::string> rewardId,
                               std::function<std::chrono::system_clock::time_point()> utcNow)
    : IronBaseAd(sdk, clock, std::move(adInfo), std::move(placementId), std::move(placementName), std::move(rewardId)),
      utcNow_(std::move(utcNow))
{
    // The handlers capture `this`, so the subscriptions must be gone before the object is, and the
    // object must stay at one address.
    subscriptions_.push_back(sdk_.OnAdOpened.Subscribe([this](const MediationAdInfo& i) { HandleOpened(i); }));
    subscriptions_.push_back(sdk_.OnAdShowFailed.Subscribe(
        [this](const Core::AdNetworkError& e, const MediationAdInfo& i) { HandleShowFailed(e, i); }));
    subscriptions_.push_back(sdk_.OnAdRewarded.Subscribe([this](const std::string&, const MediationAdInfo& i) {
        CheckUnit(i);
        kLog.Debug("AdFlow: Should reward player for ad {AdPlacementName}", placementName_);
        // The reward has its own flag because a later close event replaces Completed with Closed.
        isRewardDeserved_ = true;
        state_ = State::Completed;
    }));
    subscriptions_.push_back(
        sdk_.OnAdClicked.Subscribe([this](const std::string&, const MediationAdInfo& i) { HandleClicked(i); }));
    subscriptions_.push_back(sdk_.OnAdClosed.Subscribe([this](const MediationAdInfo& i) { HandleClosed(i); }));
}

IronRewardedAd::~IronRewardedAd()
{
    Dispose();
}

engine::Task<> IronRewardedAd::Prepare()
{
    // The SDK only says that the placement is capped, so the limit is put one hour ahead: capped
    // at 14:00, it ends at 15:00. The backend's own count is checked earlier, in CreateAd.
    if (sdk_.IsRewardedVideoPlacementCapped(placementName_))
        throw Core::AdException::CreateLimitException(utcNow_() + std::chrono::hours(1));
    engine::Task<> available =
        WaitWithTimeout([this] { return sdk_.IsRewardedVideoAvailable(); }, ShowTimeoutMs, "_IS_PREPARE");
    co_await available;
}

// A failed show gets here twice, from HandleShowFailed and from the destructor; the flag turns the
// second call into nothing.
void IronRewardedAd::Dispose()
{
    if (isDisposed_) return;
    isDisposed_ = true;
    subscriptions_.clear();
}

void IronRewardedAd::OpenAdCanvas()
{
    sdk_.ShowRewardedVideo(placementName_);
}

IronAdFactory::IronAdFactory(PlayfabAdManager& adManager, IAdMediationSdk& sdk, const engine::IFrameClock& clock,
                             engine::ConsoleRegistry* console, engine::Event<bool>* applicationFocus, bool onAndroid)
    : adManager_(adManager), sdk_(sdk), clock_(clock), console_(console)
{
    sdk_.SetConsent(true);
    sdk_.Init(onAndroid ? AppKeyAndroid : AppKeyOther);
    sdk_.SetPauseGame(true);
    subscriptions_.push_back(sdk_.OnRewardedAdAvailable.Subscribe([this](const MediationAdInfo& info) {
        kLog.Debug("Received info on new rewarded ad: {AdUnit}-{AdInstanceName}", info.AdUnit, info.InstanceName);
        // A newer announcement replaces the older one. CreateAd copies the value and leaves it in
        // place, so it stays on offer until the next announcement or load failure.
        nextRewardedAd_ = info;
    }));
    subscriptions_.push_back(sdk_.OnRewardedAdLoadFailed.Subscribe([this](const Core::AdNetworkError& error) {
        kLog.Debug("Failed to load rewarded ad: {AdLoadErrorCode}: {AdLoadErrorMessage}", error.Code,
                   error.Description);
        // This also drops an advert announced earlier; CreateAd then refuses as unprepared until
        // another is announced.
        nextRewardedAd_.reset();
    }));
    subscriptions_.push_back(sdk_.OnInitializationCompleted.Subscribe([this] {
        kLog.Debug("IronSource SDK initialized.");
        if (console_)
            console_->Register("adtest", "Displays the mediation test suite", [this] { sdk_.LaunchTestSuite(); });
    }));
    if (applicationFocus)
        subscriptions_.push_back(applicationFocus->Subscribe([this](bool hasFocus) { OnApplicationFocus(hasFocus); }));
}

void IronAdFactory::OnApplicationFocus(bool hasFocus)
{
    sdk_.OnApplicationPause(!hasFocus);
}

std::unique_ptr<Core::IAd> IronAdFactory::CreateAd(Core::AdCategory category)
{
    const platform::AdPlacementDetails& placement = adManager_.GetAdPlacementForCategory(category);
    // A missing count means no limit, while a count of 0 is refused. The limit ends at the stored
    // reset time if the backend gave minutes, otherwise 24 hours from now.
    if (placement.PlacementViewsRemaining && *placement.PlacementViewsRemaining < 1)
        throw Core::AdException::CreateLimitException(placement.PlacementViewsResetMinutes
                                                          ? adManager_.GetAdCategoryResetTimeUtc(category)
                                                          : adManager_.UtcNow() + std::chrono::hours(24));
    if (ContainsIgnoringCase(placement.PlacementName, "Interstitial"))
        throw NotSupportedException("Interstitial ads are currently not implemented.");
    if (!nextRewardedAd_) throw Core::AdException::CreateUnpreparedException();
    kLog.Debug("Creating new rewarded ad for placement {AdPlacementName} / {AdPlacementId}", placement.PlacementName,
               placement.PlacementId);
    // The advert refers to the SDK and the clock, and its time function captures this factory, so
    // the factory must outlive it.
    return std::make_unique<IronRewardedAd>(sdk_, clock_, *nextRewardedAd_, placement.PlacementId,
                                            placement.PlacementName, placement.RewardId,
                                            [this] { return adManager_.UtcNow(); });
}

} // namespace QMX::Premium

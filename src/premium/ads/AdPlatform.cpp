/*
 * Carries an advert from the local cap check through loading and showing to the booking on the
 * backend. Load must succeed first, since it makes the factory and raises the availability flag
 * that the other steps test. PrepareAd fills a category's slot; ShowAd empties it, preparing first
 * if needed, and owns the advert until it is disposed. A failure during a show is held until that
 * cleanup is done, then thrown on.
 */
#include "premium/ads/AdPlatform.hpp"

#include "core/diagnostics/CrashReportProfiler.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Delay.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "premium/ads/PlayfabAdManager.hpp"

namespace QMX::Premium {

namespace {
const engine::Logger kLog{"Ads"};
}

std::unique_ptr<Core::IAd> EditorAdFactory::CreateAd(Core::AdCategory)
{
    throw Core::AdException(Core::AdNetworkError{404, "Ads are not available in the editor"});
}

AdPlatform::AdPlatform(PlayfabAdManager& playfabAdManager, FactoryChooser chooseFactory,
                       Online::IAnalyticsQueue& analytics)
    : playfabAdManager_(playfabAdManager), chooseFactory_(std::move(chooseFactory)), analytics_(analytics)
{}

AdPlatform::~AdPlatform()
{
    for (auto& [category, ad] : readyAds_)
        ad->Dispose();
}

engine::Task<> AdPlatform::Load()
{
    Core::CrashReportProfiledOperation span("ads");
    try {
        adFactory_ = chooseFactory_ ? chooseFactory_(playfabAdManager_) : std::make_unique<EditorAdFactory>();
        engine::Task<> refresh = playfabAdManager_.RefreshAdPlacementData();
        co_await refresh;
        // Raised last, so a failure in choosing the factory or in the refresh leaves preparations
        // and shows refused.
        isAdPlatformAvailable_ = true;
    } catch (const std::exception& e) {
        kLog.Error(e, "Failed to initialize ad platform. Ads won't work.");
    }
}

void AdPlatform::ThrowIfCantShowAdLocalCheck(Core::AdCategory category)
{
    if (!isAdPlatformAvailable_) throw Core::AdException::CreatePlayfabManagerInitError();
    const platform::AdPlacementDetails& placement = playfabAdManager_.GetAdPlacementForCategory(category);
    // A placement without a count has no cap here. With 0 views left the request is refused while
    // the reset lies in the future; once the reset is past it goes through, though the count still
    // says 0.
    if (placement.PlacementViewsRemaining && *placement.PlacementViewsRemaining <= 0) {
        const auto reset = playfabAdManager_.GetAdCategoryResetTimeUtc(category);
        // Once the reset time passed, the next preparation's refresh brings the new count.
        if (reset > playfabAdManager_.UtcNow()) throw Core::AdException::CreateLimitException(reset);
    }
}

engine::Task<> AdPlatform::PrepareAd(Core::AdCategory category)
{
    ThrowIfCantShowAdLocalCheck(category);
    // An advert that is already waiting is kept, and the refresh is skipped with it.
    if (readyAds_.contains(category)) co_return;
    engine::Task<> refresh = playfabAdManager_.RefreshAdPlacementData();
    co_await refresh;
    std::unique_ptr<Core::IAd> ad = adFactory_->CreateAd(category);
    std::exception_ptr failure;
    try {
        engine::Task<> prepared = ad->Prepare();
        co_await prepared;
    } catch (...) {
        // Carried out of the handler so that the advert is disposed before the exception goes on.
        // A failed advert never reaches the slot, so HasReadyAd does not report it.
        failure = std::current_exception();
    }
    if (failure) {
        ad->Dispose();
        std::rethrow_exception(failure);
    }
    readyAds_[category] = std::move(ad);
}

void AdPlatform::Report(const Core::IAd& ad, platform::AdActivity activity)
{
    playfabAdManager_.ReportAdActivity(ad, activity).Forget();
}

engine::Task<Core::AdResult> AdPlatform::ShowAd(Core::AdCategory category)
{
    ThrowIfCantShowAdLocalCheck(category);
    if (!readyAds_.contains(category)) {
        engine::Task<> prepared = PrepareAd(category);
        co_await prepared;
    }
    // Taken out of the slot before it is shown, so an advert plays once and the next PrepareAd has
    // to load another.
    std::unique_ptr<Core::IAd> ad = std::move(readyAds_.at(category));
    readyAds_.erase(category);
    // Not awaited, but the reward booking below waits until it has reached the backend, which books a reward
    // only for a started view.
    engine::Task<> started = playfabAdManager_.ReportAdActivity(*ad, platform::AdActivity::Start);
    std::exception_ptr failure;
    Core::AdResult result = Core::AdResult::NoRewardUserCancel;
    try {
        engine::Task<> shown = ad->Show();
        co_await shown;
        analytics_.PushConversionEvent("ad_view", ad->EstimatedRevenueUSD().value_or(0.0),
                                       {Online::GameEventProperty("ad_category", Core::AdCategoryName(category),
                                                                  Online::AnalyticalPrivacy::Internal)});
        if (ad->IsAdClicked()) Report(*ad, platform::AdActivity::Opened);
        Report(*ad, platform::AdActivity::End);
        // Interstitials are booked without a deserved reward, though their result below still says
        // that none was granted. Booking is awaited before the result is set: if it throws, the
        // caller gets the exception and not RewardGranted.
        if (ad->IsInterstitial() || ad->IsRewardDeserved()) {
            engine::Task<> startSent = engine::WaitUntil([&started] { return started.IsCompleted(); });
            co_await startSent;
            engine::Task<> booked = playfabAdManager_.RewardAd(category, *ad);
            co_await booked;
        } else {
            Report(*ad, platform::AdActivity::Closed);
        }
        result = ad->IsInterstitial()     ? Core::AdResult::NoRewardInterstitial
                 : ad->IsRewardDeserved() ? Core::AdResult::RewardGranted
                                          : Core::AdResult::NoRewardUserCancel;
    } catch (...) {
        failure = std::current_exception();
    }
    ad->Dispose();
    if (failure) std::rethrow_exception(failure);
    co_return result;
}

} // namespace QMX::Premium

#pragma once

/// The one entry point for rewarded adverts: checks the category's cap before anything else, keeps at most one
/// prepared advert per category, shows it once, reports the view to the backend and to analytics, and books its
/// reward on the backend.

#include <functional>
#include <map>
#include <memory>

#include "core/contracts/Ads.hpp"
#include "platform/backend_sdk/PlayFabAdModels.hpp"

namespace QMX::Online {
class IAnalyticsQueue;
}

namespace QMX::Premium {

class PlayfabAdManager;

/// Where no ad network can run (the development editor): every advert fails as the network's 404.
class EditorAdFactory final : public Core::IAdFactory
{
public:
    std::unique_ptr<Core::IAd> CreateAd(Core::AdCategory category) override;
};

class AdPlatform final : public Core::IAdPlatform
{
public:
    /// Makes the ad factory when the platform loads (the ad-mediation adapter, or the editor's).
    using FactoryChooser = std::function<std::unique_ptr<Core::IAdFactory>(PlayfabAdManager&)>;

    AdPlatform(PlayfabAdManager& playfabAdManager, FactoryChooser chooseFactory, Online::IAnalyticsQueue& analytics);
    ~AdPlatform() override;

    /// Never fails: a failure is logged and leaves adverts off for the rest of the run.
    engine::Task<> Load();
    engine::Task<> PrepareAd(Core::AdCategory category) override;
    engine::Task<Core::AdResult> ShowAd(Core::AdCategory category) override;

    bool IsAdPlatformAvailable() const { return isAdPlatformAvailable_; }
    bool HasReadyAd(Core::AdCategory category) const { return readyAds_.contains(category); }

private:
    /// No network call: the platform is up, the category has a placement, and its cap is not reached.
    void ThrowIfCantShowAdLocalCheck(Core::AdCategory category);
    /// Started without waiting; a failure takes the path of unobserved task failures.
    void Report(const Core::IAd& ad, platform::AdActivity activity);

    PlayfabAdManager& playfabAdManager_;
    FactoryChooser chooseFactory_;
    Online::IAnalyticsQueue& analytics_;
    std::unique_ptr<Core::IAdFactory> adFactory_;
    std::map<Core::AdCategory, std::unique_ptr<Core::IAd>> readyAds_;
    bool isAdPlatformAvailable_ = false;
};

} // namespace QMX::Premium

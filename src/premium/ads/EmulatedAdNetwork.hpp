#pragma once

/// An ad network of our own, for machines without a real one: it plays the game's own adverts full-screen in
/// the game window and answers as a mediation SDK does. The settings key "EmulatedAdNetworkFill" tells it how to
/// answer: "fill" (the default) plays an advert, "nofill" has none to give, "fail" fails every show.

#include <chrono>
#include <optional>
#include <string>

#include "engine/scene/Ref.hpp"
#include "premium/ads/AdMediationSdk.hpp"
#include "premium/ads/HouseAdvert.hpp"

namespace engine {
class IFrameClock;
class ISettingsStore;
class SceneManager;
} // namespace engine

namespace QMX::Premium {

class EmulatedAdNetwork final : public IAdMediationSdk
{
public:
    static constexpr const char* FillSettingKey = "EmulatedAdNetworkFill";
    static constexpr const char* AdUnit = "rewardedVideo";
    /// The codes a mediation SDK answers with for an empty fill and for a show that failed.
    static constexpr int32_t NoFillCode = 509;
    static constexpr int32_t ShowFailedCode = 520;
    /// After an empty fill the network tries again, as mediation SDKs do.
    static constexpr std::chrono::seconds RetryAfterNoFill{5};

    enum class Fill
    {
        Fill,
        NoFill,
        Fail,
    };

    EmulatedAdNetwork(engine::SceneManager& scenes, const engine::ISettingsStore& settings,
                      const engine::IFrameClock& clock, HouseAdvertContent content);
    ~EmulatedAdNetwork() override;

    void SetConsent(bool consent) override { consent_ = consent; }
    /// Comes up on the next frame and loads its first advert.
    void Init(const std::string& appKey) override;
    void SetPauseGame(bool pause) override { pauseGame_ = pause; }
    void ShowRewardedVideo(const std::string& placementName) override;
    bool IsRewardedVideoAvailable() const override { return available_.has_value(); }
    /// The backend holds the caps; the network caps nothing.
    bool IsRewardedVideoPlacementCapped(const std::string&) const override { return false; }
    /// Reads the fill setting again, logs it and loads the next advert with it.
    void LaunchTestSuite() override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }

    /// The setting read now; an unknown value is logged and plays adverts.
    Fill CurrentFill() const;
    bool IsInitialized() const { return initialized_; }
    HouseAdvertView* Showing() const { return showing_.Get(); }

private:
    engine::Task<> StartUp();
    engine::Task<> RetryLater();
    /// Loads the next advert, as the setting says.
    void LoadNext();
    /// A handler's failure stays in the network, as a real SDK keeps it.
    template <class F> void Dispatch(F&& raise);

    engine::SceneManager& scenes_;
    const engine::ISettingsStore& settings_;
    const engine::IFrameClock& clock_;
    HouseAdvertContent content_;
    std::optional<MediationAdInfo> available_;
    std::size_t nextAdvert_ = 0;
    int64_t loads_ = 0;
    engine::Ref<HouseAdvertView> showing_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool consent_ = false;
    bool pauseGame_ = false;
    bool paused_ = false;
    bool initialized_ = false;
    bool retryPending_ = false;
};

} // namespace QMX::Premium

/*
 * Plays the part of an ad SDK as a cycle: starting up loads an advert, showing uses it up, and
 * closing the view loads the next. An empty fill leaves nothing available and schedules a retry
 * instead. Outcomes reach the game through the base class's events, raised by way of Dispatch.
 * Coroutines and view callbacks hold a shared alive flag, since they can outlast this object and
 * must look at it before touching a member.
 */
#include "premium/ads/EmulatedAdNetwork.hpp"

#include "engine/log/Log.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/tasks/Delay.hpp"

namespace QMX::Premium {

namespace {
const engine::Logger kLog{"Ads"};
}

EmulatedAdNetwork::EmulatedAdNetwork(engine::SceneManager& scenes, const engine::ISettingsStore& settings,
                                     const engine::IFrameClock& clock, HouseAdvertContent content)
    : scenes_(scenes), settings_(settings), clock_(clock), content_(std::move(content))
{
    if (content_.Adverts.empty()) throw std::invalid_argument("The emulated ad network needs at least one advert.");
}

EmulatedAdNetwork::~EmulatedAdNetwork()
{
    *alive_ = false;
    // The alive flag is already down, so the Closed callback that the view raises on its way out
    // returns early and loads no further advert.
    if (HouseAdvertView* view = showing_.Get()) view->Object().Destroy();
}

template <class F> void EmulatedAdNetwork::Dispatch(F&& raise)
{
    // Keeping the exception here lets the steps after an event still run, such as LoadNext after
    // OnAdClosed.
    try {
        raise();
    } catch (const std::exception& e) {
        kLog.Error(e, "An ad event handler failed: {Error}", std::string(e.what()));
    }
}

EmulatedAdNetwork::Fill EmulatedAdNetwork::CurrentFill() const
{
    const std::string value = settings_.GetString(FillSettingKey, "fill");
    if (value == "fill") return Fill::Fill;
    if (value == "nofill") return Fill::NoFill;
    if (value == "fail") return Fill::Fail;
    kLog.Error("Unknown value {Value} of the setting {Key}: it is fill, nofill or fail; adverts play", value,
               std::string(FillSettingKey));
    return Fill::Fill;
}

void EmulatedAdNetwork::Init(const std::string& appKey)
{
    kLog.Information("Emulated ad network starting with app key {AppKey}", appKey);
    StartUp().Forget();
}

engine::Task<> EmulatedAdNetwork::StartUp()
{
    const std::shared_ptr<bool> alive = alive_;
    co_await engine::NextFrame();
    if (!*alive) co_return;
    initialized_ = true;
    Dispatch([this] { OnInitializationCompleted.Invoke(); });
    LoadNext();
}

void EmulatedAdNetwork::LoadNext()
{
    if (CurrentFill() == Fill::NoFill) {
        available_.reset();
        Dispatch([this] { OnRewardedAdLoadFailed.Invoke(Core::AdNetworkError{NoFillCode, "No fill"}); });
        // LaunchTestSuite can reach this point while a delay is running; without the check each
        // such call would start one more retry.
        if (!retryPending_) RetryLater().Forget();
        return;
    }
    // The index is only read here and moves on in ShowRewardedVideo, so loading again without a
    // show offers the same advert. With three adverts, index 4 gives the second one.
    const HouseAdvert& advert = content_.Adverts[nextAdvert_ % content_.Adverts.size()];
    available_ = MediationAdInfo{AdUnit, "house-" + advert.Id + "-" + std::to_string(++loads_), std::nullopt};
    // Handlers get a copy, since one that shows the advert at once resets available_ while the
    // event is still being raised.
    const MediationAdInfo info = *available_;
    Dispatch([this, &info] { OnRewardedAdAvailable.Invoke(info); });
}

engine::Task<> EmulatedAdNetwork::RetryLater()
{
    retryPending_ = true;
    const std::shared_ptr<bool> alive = alive_;
    co_await engine::Delay(RetryAfterNoFill);
    if (!*alive) co_return;
    retryPending_ = false;
    // The delay leaves time for another call to load or show an advert, and neither may be
    // disturbed by this retry.
    if (!available_ && !showing_) LoadNext();
}

void EmulatedAdNetwork::LaunchTestSuite()
{
    static constexpr const char* Names[] = {"fill", "nofill", "fail"};
    kLog.Information("Emulated ad network: fill {Fill} (setting {Key}: fill, nofill or fail)",
                     std::string(Names[static_cast<int>(CurrentFill())]), std::string(FillSettingKey));
    if (!showing_) LoadNext();
}

void EmulatedAdNetwork::ShowRewardedVideo(const std::string& placementName)
{
    const MediationAdInfo info = available_.value_or(MediationAdInfo{AdUnit, "none", std::nullopt});
    if (!available_ || showing_ || CurrentFill() == Fill::Fail) {
        const Core::AdNetworkError error{ShowFailedCode, !available_ ? "No advert is loaded"
                                                         : showing_  ? "An advert is showing already"
                                                                     : "The emulated network was told to fail"};
        Dispatch([this, &error, &info] { OnAdShowFailed.Invoke(error, info); });
        return;
    }
    // Used up from here on: no advert counts as available at least until this one closes.
    available_.reset();
    const HouseAdvert& advert = content_.Adverts[nextAdvert_++ % content_.Adverts.size()];
    const std::shared_ptr<bool> alive = alive_;
    HouseAdvertView::Callbacks callbacks;
    callbacks.Rewarded = [this, alive, info, placementName] {
        if (*alive) Dispatch([&] { OnAdRewarded.Invoke(placementName, info); });
    };
    callbacks.Clicked = [this, alive, info, placementName] {
        if (*alive) Dispatch([&] { OnAdClicked.Invoke(placementName, info); });
    };
    callbacks.Closed = [this, alive, info] {
        if (!*alive) return;
        // Let go before the event, so a handler no longer finds an advert showing. LoadNext
        // follows the event, which puts the closing ahead of the next advert's arrival.
        showing_ = {};
        Dispatch([&] { OnAdClosed.Invoke(info); });
        LoadNext();
    };
    HouseAdvertView& view =
        HouseAdvertView::Create(scenes_.ActiveScene(), advert, content_.CountdownSeconds, clock_, std::move(callbacks));
    showing_ = engine::Ref<HouseAdvertView>(view);
    kLog.Information("Emulated ad network shows the advert {Advert} for {Placement}", advert.Id, placementName);
    Dispatch([this, &info] { OnAdOpened.Invoke(info); });
}

} // namespace QMX::Premium

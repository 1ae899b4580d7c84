#pragma once

/// The daily boxes window: the free box, the box behind an advert and the premium box for paying players,
/// each claimed once a day into the reward box queue, and the time to the next reset.

#include <functional>
#include <memory>
#include <string>

#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class Button;
class IFrameClock;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Core {
class IPremiumOfferOpener;
class IViewHosts;
} // namespace QMX::Core

namespace QMX::Hud {

struct DailyBoxServices
{
    Economy::DailyBoxesSystem& Boxes;
    Economy::IAdGate* AdGate = nullptr;
    engine::SignalBus* Bus = nullptr;
    Core::IPremiumOfferOpener* OfferOpener = nullptr;
    const engine::IFrameClock& Frames;
};

class DailyBoxUI final : public engine::Component
{
public:
    static constexpr float CheckSeconds = 0.5f;
    static constexpr float FadeDelay = 0.2f, FadeTime = 0.3f;

    engine::Button* claimButton = nullptr;
    engine::Button* watchAdButton = nullptr;
    engine::Text* boxIconClosed = nullptr;
    engine::Text* boxIconOpened = nullptr;
    engine::SceneObject* premiumBoxInfo = nullptr;
    engine::Button* premiumOpenButton = nullptr;

    explicit DailyBoxUI(DailyBoxServices services) : services_(services) {}
    void Initialize(Economy::DailyBox& box, std::function<void()> closeWindowAction);
    bool IsAdPlaying() const { return isAdPlaying_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Claim();
    engine::Task<> WatchAdvert();
    void CheckClaimability();
    void SetBoxSprites();
    void VisualizeBoxOpen();
    void SetOpened(float opened);

    DailyBoxServices services_;
    Economy::DailyBox* dailyBox_ = nullptr;
    std::function<void()> close_;
    float sinceCheck_ = 0;
    float fadeClock_ = -1; // running cross-fade: seconds since it started
    bool previousClaimability_ = false;
    bool isAdPlaying_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::Subscription onClaim_, onWatch_, onPremium_;
};

class DailyBoxesWindowUI final : public engine::Component
{
public:
    DailyBoxUI* freeDailyBoxUI = nullptr;
    DailyBoxUI* adDailyBoxUI = nullptr;
    DailyBoxUI* premiumDailyBoxUI = nullptr;
    engine::Text* infoLabel = nullptr;
    engine::Button* closeButton = nullptr;

    explicit DailyBoxesWindowUI(DailyBoxServices services) : services_(services) {}
    void CloseWindow() { Object().Destroy(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { onClose_ = {}; }

private:
    void UpdateInfoLabel();
    DailyBoxServices services_;
    float sinceUpdate_ = 0;
    engine::Subscription onClose_;
};

/// Opens the window under the HUD's popup host.
class DailyBoxesWindowOpener final : public Economy::IDailyBoxesWindow
{
public:
    /// The boxes are looked up when the window opens (they open it through this opener).
    DailyBoxesWindowOpener(Core::IViewHosts& hosts, std::function<DailyBoxServices*()> services)
        : hosts_(hosts), services_(std::move(services))
    {}
    void Open() override;
    static DailyBoxesWindowUI& Create(engine::SceneObject& parent, DailyBoxServices services);

private:
    Core::IViewHosts& hosts_;
    std::function<DailyBoxServices*()> services_;
};

} // namespace QMX::Hud

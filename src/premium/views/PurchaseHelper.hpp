#pragma once

/// Runs one purchase of a premium package through the store and shows it in a processing indicator: a spinner
/// while the store works, then bought, delayed, cancelled or failed, and the indicator closes itself.

#include <exception>

#include "core/contracts/Premium.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Image;
class Slider;
class Text;
} // namespace engine

namespace QMX::Core {
class ISharedResources;
}

namespace QMX::UI {
class IAudioEmission;
class DorVaneBusyIndicator;
} // namespace QMX::UI

namespace QMX::Premium {

class IPremiumStore;
class PremiumShopServiceException;

/// The popup that follows one purchase; made per purchase under the HUD's popup host (or a view's own host).
class PremiumPurchaseProcessingIndicator final : public engine::Component
{
public:
    static constexpr float PurchasedSeconds = 2.5f;
    static constexpr float DelayedSeconds = 5.0f;
    static constexpr float CanceledSeconds = 2.0f;
    static constexpr float FailedSeconds = 2.5f;
    static constexpr float IconDropHeight = 100.0f;

    struct Parts
    {
        UI::DorVaneBusyIndicator* Spinner = nullptr;
        engine::Text* Label = nullptr;
        engine::Slider* Slider = nullptr;
        engine::Image* SliderFill = nullptr;
        /// The package's icon (an emoji).
        engine::Text* PackageIcon = nullptr;
    };

    /// The indicator's template, made under `parent`.
    static PremiumPurchaseProcessingIndicator& Create(engine::SceneObject& parent);

    void Initialize(const Core::IPremiumPackage& package);
    void SetPurchased();
    void SetDelayed();
    void SetCanceled();
    void SetFailed(const PremiumShopServiceException& exception);
    const Parts& GetParts() const { return parts_; }
    bool HasResult() const { return resultSet_; }

protected:
    void Inject(engine::Container& container) override;
    void OnDestroy() override;

private:
    void Tint(const char* sharedColour, const char* tweenId);
    void CreateKillSequence(float seconds);
    void SetStatus();

    Parts parts_;
    UI::IAudioEmission* audio_ = nullptr;
    Core::ISharedResources* shared_ = nullptr;
    engine::TweenManager* tweens_ = nullptr;
    bool resultSet_ = false;
    engine::TweenHandle drop_, punch_, colour_;
    engine::SequenceHandle kill_;
};

/// The view side of buying a package; callers start it and do not wait for it.
struct PurchaseHelper
{
    /// The store's answer, as the indicator showed it.
    enum class Outcome
    {
        Purchased,
        Delayed,
        Canceled,
        Failed,
    };
    static engine::Task<Outcome> PurchasePackageAsync(const Core::IPremiumPackage& package,
                                                      engine::SceneObject& indicatorHost, IPremiumStore& shop);
};

/// The package-selection window's purchases, through the helper and its indicator.
class HelperPackagePurchase final : public Core::IPremiumPackagePurchase
{
public:
    explicit HelperPackagePurchase(IPremiumStore& store) : store_(store) {}
    engine::Task<bool> PurchasePackageAsync(const Core::IPremiumPackage& package,
                                            engine::SceneObject& indicatorHost) override;

private:
    IPremiumStore& store_;
};

} // namespace QMX::Premium

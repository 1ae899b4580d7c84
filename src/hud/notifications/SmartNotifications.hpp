#pragma once

/// The strip of up to three tappable badges that tell the player what is worth doing: the daily boxes still
/// unclaimed, the ad boosts still possible and the store's special offers, each with its countdown and uses.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/NotificationVariant.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
class IFrameClock;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Economy {
class AdStackBuffSystem;
class DailyBoxesSystem;
class IProgressSystem;
} // namespace QMX::Economy

namespace QMX::Hud {

/// The look of a smart notification; the premium shop's special offers name it too.
using NotificationVariant = Core::NotificationVariant;

enum class OfferPopupType : int32_t
{
    Manual = 0,
    Automatic = 1,
};

/// A special offer of the store as the strip reads it.
struct PremiumSpecialOffer
{
    std::string ProductId;
    std::string NotificationImage;
    NotificationVariant Variant = NotificationVariant::Regular;
    int32_t OfferPriority = 0;
    bool HasHotExtras = false;
    bool IsExpired = false;
    /// Seconds since the Unix epoch, server time.
    std::optional<double> ExpirationDateServerUtc;
    std::optional<int32_t> Remaining, TotalLimit;
    bool IsUnlimited() const { return !Remaining && !TotalLimit; }
};

/// The store's special offers and their popup, until the premium store lands here.
class ISpecialOffers
{
public:
    virtual ~ISpecialOffers() = default;
    engine::Event<> OnOffersChanged;
    virtual bool IsReady() const = 0;
    virtual std::vector<PremiumSpecialOffer> SpecialOffers() const = 0;
    virtual void PopNow(const PremiumSpecialOffer& offer, OfferPopupType popupType) = 0;
};

enum class TimeFormat : int32_t
{
    Short = 0,
    Normal = 1,
};

/// One badge.
class SmartNotificationItemUI final : public engine::Component
{
public:
    static constexpr float RefreshSeconds = 0.5f;
    engine::Text* notificationIcon = nullptr;
    engine::SceneObject* timerSticker = nullptr;
    engine::Text* timerLabel = nullptr;
    engine::SceneObject* usesContainer = nullptr;
    engine::Text* usesLabel = nullptr;
    engine::Button* notificationButton = nullptr;
    std::vector<engine::SceneObject*> alternativeElements;
    TimeFormat timeFormat = TimeFormat::Normal;

    explicit SmartNotificationItemUI(const engine::IFrameClock& frames) : frames_(frames) {}
    void Initialize(const std::string& icon, std::function<void()> onTapAction, NotificationVariant variant,
                    bool showAltElements);
    SmartNotificationItemUI& AddTimer(std::function<std::optional<double>()> timeResolver);
    SmartNotificationItemUI& AddUsages(std::function<std::optional<int32_t>()> usesResolver);
    void Dispose();
    bool IsDisposed() const { return isDisposed_; }
    NotificationVariant Variant() const { return variant_; }

protected:
    void Update() override;
    void OnDestroy() override { onTap_ = {}; }

private:
    void RefreshTimer();
    void RefreshUses();

    const engine::IFrameClock& frames_;
    std::function<std::optional<double>()> timeLeft_;
    std::function<std::optional<int32_t>()> usesLeft_;
    bool isDisposed_ = false;
    NotificationVariant variant_ = NotificationVariant::Regular;
    float sinceRefresh_ = 0;
    engine::Subscription onTap_;
};

class SmartNotificationsDisplayUI final : public engine::Component
{
public:
    engine::SceneObject* notificationsHost = nullptr;

    explicit SmartNotificationsDisplayUI(const engine::IFrameClock& frames) : frames_(frames) {}
    /// A variant outside 0 to 7 throws std::out_of_range for "variant".
    SmartNotificationItemUI& SpawnNotification(const std::string& icon, std::function<void()> onTapAction,
                                               NotificationVariant variant, bool showAlternativeElements);
    void DeleteAllNotifications();
    void RemoveNotification(SmartNotificationItemUI& item) { item.Dispose(); }
    /// The widest badge first.
    void SortNotificationsByWidth();
    std::vector<SmartNotificationItemUI*> Items() const;

private:
    const engine::IFrameClock& frames_;
};

/// Chooses and makes the offer badges.
class PremiumShopSmartNotificationDecider
{
public:
    PremiumShopSmartNotificationDecider(SmartNotificationsDisplayUI& display, ISpecialOffers* offers,
                                        std::function<double()> serverNowUnixSeconds)
        : display_(display), offers_(offers), serverNow_(std::move(serverNowUnixSeconds))
    {}
    int SpawnPremiumShopNotifications(int allowedCount, int debugOfferShift);
    /// Hot extras first, then by priority, highest first; equal keys keep the store's order.
    static std::vector<PremiumSpecialOffer> Ordered(std::vector<PremiumSpecialOffer> offers, int shift);

private:
    SmartNotificationsDisplayUI& display_;
    ISpecialOffers* offers_;
    std::function<double()> serverNow_;
};

class SmartNotifications final : public engine::Component
{
public:
    static constexpr int MaxNotificationCount = 3;

    /// What the badges read, as calls, so that each source may be missing.
    struct Services
    {
        engine::SignalBus* Bus = nullptr;
        const Economy::IProgressSystem* Progress = nullptr;
        ISpecialOffers* Offers = nullptr;
        std::function<double()> ServerNowUnixSeconds;
        std::function<int()> ClaimableDailyBoxes;
        std::function<void()> OpenDailyBoxes;
        std::function<int()> PossibleAdWatches;
        std::function<void()> OpenAdStacking;
        std::function<std::string()> AdStackIcon;
        /// Subscribes a rebuild to the sources' own events (boxes claimed or reset, stacks changed).
        std::function<std::vector<engine::Subscription>(std::function<void()>)> SubscribeSources;

        /// Over the game's daily boxes and ad-stack buff, where they are installed.
        static Services From(Economy::DailyBoxesSystem* boxes, Economy::AdStackBuffSystem* stacks);
    };
    int offerShift = 0;

    SmartNotifications(Services services, SmartNotificationsDisplayUI& display)
        : services_(std::move(services)), display_(display),
          decider_(display, services_.Offers, services_.ServerNowUnixSeconds)
    {}
    void RespawnAllNotifications();
    /// The free, ad and (with access) premium boxes not claimed yet.
    static int ClaimableDailyBoxes(Economy::DailyBoxesSystem& boxes);

    /// The strip in the map mode.
    static SmartNotifications& Build(engine::SceneObject& parent, Services services, const engine::IFrameClock& frames);

protected:
    void Start() override;
    void OnDestroy() override { subscriptions_.clear(); }

private:
    bool Unlocked(int32_t unlock) const;

    Services services_;
    SmartNotificationsDisplayUI& display_;
    PremiumShopSmartNotificationDecider decider_;
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace QMX::Hud

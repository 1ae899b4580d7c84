/*
 * Fills a strip with tappable badges for daily boxes, ad watches and shop offers. A change in one
 * of the sources makes the controller delete the badges, spawn new ones within a shared budget and
 * sort them by width. Between rebuilds a badge looks after itself: it asks its resolvers for time
 * and uses at intervals and disposes itself when either runs out. Badges therefore keep functions
 * that look up the current state, not copies of it, and the sources behind them must outlive the
 * strip.
 */
#include "hud/notifications/SmartNotifications.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/shared/SharedEnums.hpp"
#include "core/time/ServerTime.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/layout/LayoutElement.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"HUD"};
const engine::Color kBadge{0.1f, 0.13f, 0.2f, 0.92f};
const engine::Color kSticker{0.86f, 0.3f, 0.27f, 1};
/// A frame colour per variant: the offer packs stand out from the plain badges.
constexpr engine::Color kVariantFrames[] = {
    {0.1f, 0.13f, 0.2f, 0.92f}, {0.2f, 0.45f, 0.8f, 1},  {0.45f, 0.25f, 0.6f, 1}, {0.85f, 0.35f, 0.2f, 1},
    {0.2f, 0.55f, 0.45f, 1},    {0.45f, 0.45f, 0.5f, 1}, {0.95f, 0.7f, 0.2f, 1},  {0.3f, 0.6f, 0.3f, 1},
};

} // namespace

// Call this after the widget fields are set and before AddTimer or AddUsages: it hides both
// stickers, and those two show them again.
void SmartNotificationItemUI::Initialize(const std::string& icon, std::function<void()> onTapAction,
                                         NotificationVariant variant, bool showAltElements)
{
    variant_ = variant;
    if (notificationIcon) notificationIcon->SetText(icon);
    if (notificationButton)
        onTap_ = notificationButton->OnClick.Subscribe([this, action = std::move(onTapAction)] {
            // A tap can still arrive after Dispose has asked for destruction, and the flag makes
            // it do nothing.
            if (!isDisposed_ && action) action();
        });
    for (engine::SceneObject* o : alternativeElements)
        if (o) o->SetActive(showAltElements);
    if (timerSticker) timerSticker->SetActive(false);
    if (usesContainer) usesContainer->SetActive(false);
}

SmartNotificationItemUI& SmartNotificationItemUI::AddTimer(std::function<std::optional<double>()> timeResolver)
{
    timeLeft_ = std::move(timeResolver);
    RefreshTimer();
    // RefreshTimer has just run and disposes the badge if the time is already up, hence the second
    // look at the flag before the sticker is shown.
    if (timerSticker && !isDisposed_) timerSticker->SetActive(true);
    return *this;
}

SmartNotificationItemUI& SmartNotificationItemUI::AddUsages(std::function<std::optional<int32_t>()> usesResolver)
{
    usesLeft_ = std::move(usesResolver);
    RefreshUses();
    if (usesContainer && !isDisposed_) usesContainer->SetActive(true);
    return *this;
}

void SmartNotificationItemUI::RefreshTimer()
{
    if (!timeLeft_ || isDisposed_) return;
    // A resolver that returns no value counts as zero seconds, which ends the badge.
    const double seconds = timeLeft_().value_or(0);
    if (timerLabel)
        timerLabel->SetText(timeFormat == TimeFormat::Short ? Core::TimeFormatter::SecondsToShortTimeString(seconds)
                                                            : Core::TimeFormatter::SecondsToTimeString(seconds));
    // Written as a negation so that a NaN also ends the badge; a test for seconds <= 0 would let
    // it live on.
    if (!(seconds > 0)) Dispose();
}

void SmartNotificationItemUI::RefreshUses()
{
    if (!usesLeft_ || isDisposed_) return;
    const int32_t uses = usesLeft_().value_or(0);
    if (usesLabel) usesLabel->SetText(std::to_string(uses));
    if (uses < 1) Dispose();
}

void SmartNotificationItemUI::Update()
{
    // Unscaled time keeps the countdown going when game time is slowed or stopped. If RefreshTimer
    // disposes the badge, RefreshUses returns at its own check.
    sinceRefresh_ += frames_.UnscaledDeltaTime();
    if (sinceRefresh_ < RefreshSeconds) return;
    sinceRefresh_ = 0;
    RefreshTimer();
    RefreshUses();
}

void SmartNotificationItemUI::Dispose()
{
    if (isDisposed_) return;
    // The flag goes up first, so a repeated call returns early and the refreshes stop. Clearing
    // the resolvers also releases whatever they captured.
    isDisposed_ = true;
    timeLeft_ = {};
    usesLeft_ = {};
    Object().Destroy();
}

SmartNotificationItemUI& SmartNotificationsDisplayUI::SpawnNotification(const std::string& icon,
                                                                        std::function<void()> onTapAction,
                                                                        NotificationVariant variant,
                                                                        bool showAlternativeElements)
{
    // The value indexes kVariantFrames below, so it is checked first. A variant added after
    // ReturningPack needs this bound moved and a colour in the table.
    const auto index = static_cast<int32_t>(variant);
    if (index < 0 || index > static_cast<int32_t>(NotificationVariant::ReturningPack))
        throw std::out_of_range("variant");
    engine::UiBuilder item = engine::UiBuilder(*notificationsHost).Child("SmartNotification");
    // Offer packs are wider than regular badges, and this width is what later puts them ahead in
    // the sort.
    item.LayoutSize(variant == NotificationVariant::Regular ? 130.0f : 170.0f, 130);
    item.Image(kVariantFrames[index]);
    auto& button = item.Add<engine::Button>();
    button.SetTargetGraphic(item.Get<engine::Image>());
    engine::UiBuilder icon_ = item.Child("Icon");
    icon_.Stretch({10, 10, 10, 10}).Label("", 70);
    engine::UiBuilder hot = item.Child("Hot");
    hot.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Size({56, 56}).Label("🔥", 40);
    engine::UiBuilder sticker = item.Child("Timer");
    sticker.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 1}).Size({20, 40}).Image(kSticker);
    engine::UiBuilder time = sticker.Child("Label");
    time.Stretch().Label("", 26);
    engine::UiBuilder uses = item.Child("Uses");
    uses.Anchors({1, 1}, {1, 1}).Pivot({0.5f, 0.5f}).Position({-8, -8}).Size({50, 50}).Image(kSticker);
    engine::UiBuilder count = uses.Child("Label");
    count.Stretch().Label("", 30);
    // The component is added once its children exist, and its fields are filled before Initialize,
    // which reads them.
    auto& ui = item.Add<SmartNotificationItemUI>(frames_);
    ui.notificationIcon = icon_.Get<engine::Text>();
    ui.timerSticker = &sticker.Object();
    ui.timerLabel = time.Get<engine::Text>();
    ui.usesContainer = &uses.Object();
    ui.usesLabel = count.Get<engine::Text>();
    ui.notificationButton = &button;
    ui.alternativeElements = {&hot.Object()};
    ui.timeFormat = TimeFormat::Short;
    ui.Initialize(icon, std::move(onTapAction), variant, showAlternativeElements);
    return ui;
}

// Leaves out disposed badges, which may still hang under the host. Callers get a separate list, so
// they can dispose or reorder badges without disturbing a walk over the host's children.
std::vector<SmartNotificationItemUI*> SmartNotificationsDisplayUI::Items() const
{
    std::vector<SmartNotificationItemUI*> out;
    if (notificationsHost)
        for (engine::SceneObject& child : notificationsHost->Children())
            if (auto* item = child.GetComponent<SmartNotificationItemUI>(); item && !item->IsDisposed())
                out.push_back(item);
    return out;
}

void SmartNotificationsDisplayUI::DeleteAllNotifications()
{
    for (SmartNotificationItemUI* item : Items())
        item->Dispose();
}

void SmartNotificationsDisplayUI::SortNotificationsByWidth()
{
    std::vector<std::pair<float, engine::SceneObject*>> widths;
    for (SmartNotificationItemUI* item : Items())
        if (item->Object().ActiveSelf())
            if (auto* e = item->GetComponent<engine::LayoutElement>())
                widths.emplace_back(e->PreferredWidth(), &item->Object());
    // Widest first, with ties in their present order. Moving each object to the end in turn
    // reproduces the sorted order: A 130, B 170, C 130 becomes B, A, C.
    std::stable_sort(widths.begin(), widths.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [width, object] : widths)
        object->SetAsLastSibling();
}

std::vector<PremiumSpecialOffer> PremiumShopSmartNotificationDecider::Ordered(std::vector<PremiumSpecialOffer> offers,
                                                                              int shift)
{
    // Offers with hot extras come first, then higher priority; equal offers keep the order they
    // came in.
    std::stable_sort(offers.begin(), offers.end(), [](const PremiumSpecialOffer& a, const PremiumSpecialOffer& b) {
        if (a.HasHotExtras != b.HasHotExtras) return a.HasHotExtras;
        return a.OfferPriority > b.OfferPriority;
    });
    // Each step moves the first offer to the back, so A, B, C with a shift of 1 becomes B, C, A,
    // and a shift of 3 is back at the start. An empty list has no begin() + 1 and must be skipped.
    if (!offers.empty())
        for (int i = 0; i < shift; ++i)
            std::rotate(offers.begin(), offers.begin() + 1, offers.end());
    return offers;
}

// Spawns badges in sorted order until allowedCount is reached and returns how many it made.
// Expired offers are passed over without using up the budget.
int PremiumShopSmartNotificationDecider::SpawnPremiumShopNotifications(int allowedCount, int debugOfferShift)
{
    if (!offers_ || !offers_->IsReady()) return 0;
    int made = 0;
    for (const PremiumSpecialOffer& offer : Ordered(offers_->SpecialOffers(), debugOfferShift)) {
        if (made == allowedCount) break;
        if (offer.IsExpired) continue;
        ISpecialOffers* offers = offers_;
        // The tap and the uses counter capture the product id, because the offer belongs to a
        // sorted copy that is gone after this loop. They search the live list again when they run.
        const std::string id = offer.ProductId;
        SmartNotificationItemUI& item = display_.SpawnNotification(
            offer.NotificationImage,
            [offers, id] {
                for (const PremiumSpecialOffer& current : offers->SpecialOffers())
                    if (current.ProductId == id) {
                        offers->PopNow(current, OfferPopupType::Manual);
                        return;
                    }
                kLog.Warning("Could not find offer with id {ProductId}", id);
            },
            offer.Variant, offer.HasHotExtras);
        ++made;
        if (offer.ExpirationDateServerUtc) {
            const double end = *offer.ExpirationDateServerUtc;
            std::function<double()> now = serverNow_;
            // The resolver returns the seconds left on the server clock: an end of 1000 at time
            // 940 gives 60.
            item.AddTimer([end, now]() -> std::optional<double> { return end - (now ? now() : 0); });
        }
        if (!offer.IsUnlimited()) {
            if (!offer.Remaining) {
                // A limited offer that does not say what remains has no counter to show.
                kLog.Warning("Offer {ProductId} has purchase limits but no remaining count; no uses shown", id);
                // The badge stays up and still counts as made; it only goes without a uses
                // counter.
                continue;
            }
            // An offer that has left the list yields 0 and one without a remaining count yields no
            // value; both make the next refresh dispose the badge.
            item.AddUsages([offers, id]() -> std::optional<int32_t> {
                for (const PremiumSpecialOffer& current : offers->SpecialOffers())
                    if (current.ProductId == id) return current.Remaining;
                return 0;
            });
        }
    }
    return made;
}

int SmartNotifications::ClaimableDailyBoxes(Economy::DailyBoxesSystem& boxes)
{
    // Starts from three boxes and takes off the claimed ones; a premium box the player has no
    // access to counts as taken. With the free box claimed, the ad box open and no premium access,
    // that is 3 - 1 - 0 - 1 = 1.
    return 3 - (boxes.FreeBox().IsClaimed ? 1 : 0) - (boxes.AdBox().IsClaimed ? 1 : 0) -
           (boxes.HasAccessToPremiumBox() ? (boxes.PremiumBox().IsClaimed ? 1 : 0) : 1);
}

bool SmartNotifications::Unlocked(int32_t unlock) const
{
    // Without a progress system nothing counts as unlocked, so no badge is spawned.
    return services_.Progress && services_.Progress->IsUnlocked(static_cast<Core::ProgressUnlockType>(unlock), 0);
}

SmartNotifications::Services SmartNotifications::Services::From(Economy::DailyBoxesSystem* boxes,
                                                                Economy::AdStackBuffSystem* stacks)
{
    // A null source leaves its functions empty, and RespawnAllNotifications tests for that.
    // Offers, Progress and Bus are not filled here and are left to the caller.
    Services s;
    if (boxes) {
        s.ClaimableDailyBoxes = [boxes] { return SmartNotifications::ClaimableDailyBoxes(*boxes); };
        s.OpenDailyBoxes = [boxes] { boxes->OpenWindow(); };
    }
    if (stacks) {
        s.PossibleAdWatches = [stacks] { return stacks->GetCurrentPossibleAdWatches(); };
        s.OpenAdStacking = [stacks] { stacks->OpenWindow(); };
        s.AdStackIcon = [stacks] { return stacks->AdStackingNotificationIcon(); };
    }
    // The subscriptions are handed to the caller, which has to keep them; Start stores them in
    // subscriptions_.
    s.SubscribeSources = [boxes, stacks](std::function<void()> rebuild) {
        std::vector<engine::Subscription> out;
        if (boxes) {
            out.push_back(boxes->OnBoxClaim.Subscribe([rebuild](auto&) { rebuild(); }));
            out.push_back(boxes->OnReset.Subscribe([rebuild](auto&) { rebuild(); }));
        }
        if (stacks) out.push_back(stacks->OnAvailableStacksChanged.Subscribe([rebuild](auto&) { rebuild(); }));
        return out;
    };
    return s;
}

// Rebuilds the whole strip. The two regular badges take their places first and the offers get the
// rest, so with both present the offers have two places fewer than MaxNotificationCount.
void SmartNotifications::RespawnAllNotifications()
{
    kLog.Verbose("SmartNotifications respawn tick");
    display_.DeleteAllNotifications();
    int budget = MaxNotificationCount;
    if (services_.ClaimableDailyBoxes && Unlocked(static_cast<int32_t>(Core::ProgressUnlockType::DailyBoxes)) &&
        services_.ClaimableDailyBoxes() > 0) {
        // The function is copied so that the badge's resolver does not reach back into this
        // component. Once the count drops to 0, the badge goes at its next refresh, even without a
        // rebuild.
        auto count = services_.ClaimableDailyBoxes;
        display_.SpawnNotification("🎁", services_.OpenDailyBoxes, NotificationVariant::Regular, false)
            .AddUsages([count]() -> std::optional<int32_t> { return count(); });
        --budget;
    }
    if (services_.PossibleAdWatches &&
        Unlocked(static_cast<int32_t>(Core::ProgressUnlockType::AdStackingNotification)) &&
        services_.PossibleAdWatches() != 0) {
        auto watches = services_.PossibleAdWatches;
        display_
            .SpawnNotification(services_.AdStackIcon ? services_.AdStackIcon() : std::string("📺"),
                               services_.OpenAdStacking, NotificationVariant::Regular, false)
            .AddUsages([watches]() -> std::optional<int32_t> { return watches(); });
        --budget;
    }
    if (Unlocked(static_cast<int32_t>(Core::ProgressUnlockType::PremiumShop)))
        decider_.SpawnPremiumShopNotifications(budget, offerShift);
    display_.SortNotificationsByWidth();
}

void SmartNotifications::Start()
{
    if (services_.Offers) {
        subscriptions_.push_back(services_.Offers->OnOffersChanged.Subscribe([this] {
            // Changes reported while the offers are still loading are ignored, so the strip is not
            // rebuilt for a list that cannot be used yet.
            if (services_.Offers->IsReady()) RespawnAllNotifications();
        }));
    }
    if (services_.SubscribeSources)
        for (engine::Subscription& s : services_.SubscribeSources([this] { RespawnAllNotifications(); }))
            subscriptions_.push_back(std::move(s));
    if (services_.Bus)
        subscriptions_.push_back(services_.Bus->Subscribe<Economy::ProgressChangedEvent>(
            [this](const Economy::ProgressChangedEvent&) { RespawnAllNotifications(); }));
    // If the offers are not ready, the first build is left to a later signal. Another source may
    // trigger it sooner, and the decider then adds no offers.
    if (!services_.Offers || services_.Offers->IsReady()) RespawnAllNotifications();
}

SmartNotifications& SmartNotifications::Build(engine::SceneObject& parent, Services services,
                                              const engine::IFrameClock& frames)
{
    engine::UiBuilder strip = engine::UiBuilder(parent).Child("SmartNotifications");
    // Hangs from the top-right corner, 40 in and 160 down. The width of 480 holds two regular
    // badges and one offer: 130 + 130 + 170 plus two gaps of 14 is 458.
    strip.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-40, -160}).Size({480, 140});
    strip.Horizontal(14, {}, engine::TextAnchor::UpperRight);
    auto& display = strip.Add<SmartNotificationsDisplayUI>(frames);
    // The host must be set before the controller starts, since its first rebuild spawns into it.
    // The strip is host and layout parent in one.
    display.notificationsHost = &strip.Object();
    return strip.Add<SmartNotifications>(std::move(services), display);
}

} // namespace QMX::Hud

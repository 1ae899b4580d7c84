/*
 * Decides when a special offer pops up, shows the buyable offers as a row of pages, and gives the
 * notification strip plain copies of them. The decider queues what the store reports and opens a
 * window from Update once nothing blocks it and the cooldown has passed; a manual request reaches
 * the same PopNow through StoreSpecialOffers. An open window rebuilds its pages on each store
 * refresh and, when destroyed, restarts the decider's cooldown through ISpecialOfferPop. The
 * window holds the offers by shared pointer, because the widgets on its pages keep bare ones.
 */
#include "premium/views/SpecialOfferShowcase.hpp"

#include <algorithm>
#include <chrono>
#include <exception>

#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/ScrollSnap.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "online/analytics/EventVocabulary.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "premium/catalog/PremiumCatalogModel.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "premium/views/PremiumViewStyle.hpp"
#include "premium/views/SpecialOfferPanels.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"SpecialOffers"};
// How many replaced offers a window keeps alive for widgets that may still point to them.
constexpr std::size_t RetiredOffersKept = 32;

const char* PopupTypeName(OfferPopupType type)
{
    return type == OfferPopupType::Automatic ? "Automatic" : "Manual";
}

/// Every info display of the panel and below it, inactive ones included.
void InitializeDisplays(engine::SceneObject& o, const Core::IPremiumSpecialOffer& offer)
{
    // An exception from one display ends the loop and reaches SpawnContent, which drops the whole
    // page.
    for (ISpecialOfferInfoDisplay* display : o.GetComponentsInChildren<ISpecialOfferInfoDisplay>(true))
        display->Initialize(offer);
}

} // namespace

// ---- window ----

SpecialOfferShowcaseWindowUI& SpecialOfferShowcaseWindowUI::Create(engine::SceneObject& parent, ISpecialOfferPop& pop)
{
    // The close button on each page looks for its window by this name.
    engine::UiBuilder root(parent.AddChild("SpecialOfferShowcaseWindow"));
    root.Stretch().Image(ViewStyle::Dim);
    Parts parts;
    parts.Interaction = &root.Add<engine::CanvasGroup>();
    engine::UiBuilder pages = root.AddScrollList("Pages", 0, false);
    // AddScrollList hands back the object that holds the pages; the scroll view itself is two
    // levels above it.
    engine::SceneObject& scroll = *pages.Object().Parent()->Parent();
    // The page's 1700 by 1000 plus the padding of 30 on each side gives 1760 by 1060, so one page
    // fills the view.
    engine::UiBuilder(scroll).Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1760, 1060}).Image({0, 0, 0, 0});
    if (auto* layout = pages.Object().GetComponent<engine::HorizontalLayoutGroup>())
        layout->SetPadding({30, 30, 30, 30});
    parts.ContentHost = &pages.Object();
    parts.PageList = &scroll.AddComponent<engine::ScrollSnap>();
    engine::UiBuilder left = root.AddButton("Left", "◀", {}, ViewStyle::Card);
    left.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({-960, 0}).Size({120, 200});
    parts.LeftArrow = left.Get<engine::Button>();
    engine::UiBuilder right = root.AddButton("Right", "▶", {}, ViewStyle::Card);
    right.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({960, 0}).Size({120, 200});
    parts.RightArrow = right.Get<engine::Button>();
    auto& window = root.Add<SpecialOfferShowcaseWindowUI>();
    // Set only after Add has returned, so nothing that runs while the component is being added may
    // use the parts or the pop.
    window.parts_ = parts;
    // A bare pointer that OnDestroy still calls, so the object behind it must outlive the window.
    window.pop_ = &pop;
    engine::ScrollSnap* list = parts.PageList;
    window.left_ = parts.LeftArrow->OnClick.Subscribe([list] { list->PreviousScreen(); });
    window.right_ = parts.RightArrow->OnClick.Subscribe([list] { list->NextScreen(); });
    return window;
}

void SpecialOfferShowcaseWindowUI::Inject(engine::Container& container)
{
    store_ = &container.Get<IPremiumStore>();
    bus_ = &container.Get<engine::SignalBus>();
}

void SpecialOfferShowcaseWindowUI::Initialize(std::shared_ptr<const PremiumSpecialOffer> startingOffer,
                                              OfferPopupType popupType)
{
    // Children are destroyed at once and from the last; with a deferred destroy the count would
    // not fall and the loop would not end.
    while (parts_.ContentHost->ChildCount() > 0)
        parts_.ContentHost->Child(parts_.ContentHost->ChildCount() - 1).DestroyImmediate();
    // Keeps the starting offer alive for the window's lifetime of uses even if the store no longer
    // lists it.
    retired_.push_back(startingOffer);
    RespawnAllValidOffers(*startingOffer, true);
    if (shown_.empty()) {
        // Nothing on sale any more: a window without pages would have no close button.
        kLog.Warning("No special offer can be bought now; the showcase for {OfferId} does not open",
                     startingOffer->Product().ProductId());
        // Returns before anything is subscribed or reported, so a showcase that never opened sends
        // no open event.
        Object().Destroy();
        return;
    }
    EvaluateLeftRightButtons();
    storeOpened_ = bus_->Subscribe<Core::StartPremiumStoreViewSignal>(
        [this](const Core::StartPremiumStoreViewSignal&) { Object().Destroy(); });
    refreshed_ = store_->OnStoreRefreshed().Subscribe([this] { OnStoreRefreshed(); });
    // Remembers the page in view by product id rather than by index, since a refresh may reorder
    // or drop pages. An index without a page is ignored.
    centered_ = parts_.PageList->OnPanelCentered.Subscribe([this](int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= parts_.ContentHost->ChildCount()) return;
        if (auto* id = parts_.ContentHost->Child(index).GetComponent<SpecialOfferIdUI>()) hovered_ = id->OfferId;
    });
    popupType_ = popupType;
    // As with the panel's actions, the trigger type is a last, additional value that only hot
    // offers send.
    Online::GameEventProperties props =
        startingOffer->HotExtras()
            ? Online::MakeProperties("special_popup_open", {PopupTypeName(popupType), startingOffer->Id(),
                                                            startingOffer->HotExtras()->TriggerType})
            : Online::MakeProperties("special_popup_open", {PopupTypeName(popupType), startingOffer->Id()});
    Online::QmxAnalytics::Queue().PushTelemetryEvent("special_popup_open", std::move(props));
}

void SpecialOfferShowcaseWindowUI::RespawnAllValidOffers(const PremiumSpecialOffer& startingOffer,
                                                         bool useShortInputBlock)
{
    while (parts_.PageList->PanelCount() > 0)
        parts_.PageList->RemoveChild(parts_.PageList->PanelCount() - 1);
    // The old offers are kept rather than released, in case widgets of the removed pages still
    // read them.
    for (auto& old : shown_)
        retired_.push_back(std::move(old));
    // Drops the oldest first: with 40 entries the first 8 go and the newest 32 stay.
    if (retired_.size() > RetiredOffersKept) retired_.erase(retired_.begin(), retired_.end() - RetiredOffersKept);
    shown_.clear();
    int start = -1;
    for (const auto& offer : store_->SpecialOffers()) {
        if (!offer || !offer->CanPurchase()) continue;
        // Serves twice: as the index the new page will get, and to tell whether SpawnContent made
        // one. With two pages present the next gets index 2; if the count is still 2 afterwards,
        // the offer was left out and is not listed as shown.
        const std::size_t before = parts_.ContentHost->ChildCount();
        SpawnContent(offer, useShortInputBlock);
        if (parts_.ContentHost->ChildCount() == before) continue;
        shown_.push_back(offer);
        if (offer->Product().ProductId() == startingOffer.Product().ProductId()) start = static_cast<int>(before);
    }
    // The wanted offer may be sold out, expired from the list or left out for bad data; the first
    // page is then shown instead.
    if (start < 0) {
        kLog.Warning("Unavailable special offer was provided to special offer window as first selection ({OfferId}). "
                     "Defaulting to first item.",
                     startingOffer.Product().ProductId());
        start = 0;
    }
    parts_.PageList->StartingScreen = start;
    // There may be no page at all, and then there is nothing to go to; both callers check shown_
    // afterwards and close the window.
    if (parts_.PageList->PanelCount() > 0) parts_.PageList->GoToScreen(start, false);
    // Set even if this offer got no page, so the next refresh looks for it again.
    hovered_ = startingOffer.Product().ProductId();
    // A single page has nowhere to scroll to.
    if (auto* scroll = parts_.PageList->Object().GetComponent<engine::ScrollRect>())
        scroll->Horizontal = shown_.size() > 1;
}

void SpecialOfferShowcaseWindowUI::SpawnContent(const std::shared_ptr<const PremiumSpecialOffer>& offer,
                                                bool useShortInputBlock)
{
    if (useShortInputBlock) parts_.Interaction->Interactable = false;
    engine::SceneObject& panel = SpecialOfferPanelTemplate(*parts_.ContentHost, offer->WindowVariant());
    // Added before the displays are initialised, because it is one of them and gets its product id
    // in that pass; the centring handler reads it later.
    panel.AddComponent<SpecialOfferIdUI>();
    try {
        InitializeDisplays(panel, *offer);
    } catch (const std::logic_error& e) {
        // An offer whose design data its panel cannot show is left out rather than taking the window down.
        kLog.Error("Special offer {OfferId} cannot be shown: {Reason}", offer->Id(), e.what());
        // Destroyed at once so that the child count is back to its old value on return, which is
        // how RespawnAllValidOffers learns that the page failed.
        panel.DestroyImmediate();
        if (useShortInputBlock) parts_.Interaction->Interactable = true;
        return;
    }
    parts_.PageList->AddChild(panel);
    if (!useShortInputBlock) return;
    // The lambda captures nothing and takes the window and token as parameters: the coroutine's
    // frame copies those, whereas captures would die with the temporary lambda at the first wait.
    // Each page starts its own timer, and the first to run out lifts the block for the window.
    [](engine::Ref<SpecialOfferShowcaseWindowUI> self, engine::CancellationToken token) -> engine::Task<> {
        try {
            // Destroying the window cancels the wait, and the coroutine ends without touching it.
            co_await engine::Delay(std::chrono::milliseconds(ShortInputBlockMs), token);
        } catch (const engine::OperationCanceledException&) {
            co_return;
        }
        if (self) self->parts_.Interaction->Interactable = true;
    }(engine::Ref<SpecialOfferShowcaseWindowUI>(*this), DestroyCancellationToken())
                                                                                               .Forget();
}

void SpecialOfferShowcaseWindowUI::EvaluateLeftRightButtons()
{
    const auto& offers = store_->SpecialOffers();
    // Arrows make sense from two buyable offers on; empty entries are not counted.
    const auto buyable =
        std::count_if(offers.begin(), offers.end(), [](const auto& o) { return o && o->CanPurchase(); });
    parts_.LeftArrow->Object().SetActive(buyable > 1);
    parts_.RightArrow->Object().SetActive(buyable > 1);
}

void SpecialOfferShowcaseWindowUI::OnStoreRefreshed()
{
    const auto& offers = store_->SpecialOffers();
    if (offers.empty()) {
        Object().Destroy();
        return;
    }
    // The first offer is the fallback; the loop replaces it with the one last in view if the store
    // still has it, so a refresh does not move the player to another page.
    std::shared_ptr<const PremiumSpecialOffer> start = offers.front();
    for (const auto& offer : offers)
        if (offer && offer->Product().ProductId() == hovered_) start = offer;
    // No input block here: the player is already using this window.
    RespawnAllValidOffers(*start, false);
    EvaluateLeftRightButtons();
    // The store may still list offers of which none can be bought, so the check for an empty list
    // above is not enough.
    if (shown_.empty()) Object().Destroy();
}

void SpecialOfferShowcaseWindowUI::OnDestroy()
{
    // However the window closes, the cooldown starts again from this moment and not from when it
    // opened.
    if (pop_) pop_->ResetPopCooldown();
    storeOpened_ = {};
    refreshed_ = {};
    centered_ = {};
    left_ = {};
    right_ = {};
}

// ---- decider ----

void SpecialOfferPopupDecider::Start()
{
    // Dated back by a whole cooldown, so the first popup need not wait: the time passed already
    // equals the cooldown.
    lastPopupTime_ = services_.Time.RealTime() - CooldownBetweenPopupsSec;
    changed_ = services_.Store.OnSpecialOffersChanged().Subscribe(
        [this](const SpecialOffersChangedArgs& args) { OnSpecialOffersChanged(args); });
}

void SpecialOfferPopupDecider::OnDestroy()
{
    changed_ = {};
}

void SpecialOfferPopupDecider::OnSpecialOffersChanged(const SpecialOffersChangedArgs& args)
{
    // From the first report only the leading offer is queued, so a player is not shown every
    // existing offer in turn; later reports add all their new ones. The flag is set even if the
    // first report was empty.
    if (!firstBatchQueued_) {
        if (!args.AllSpecialOffers.empty()) queue_.push_back(args.AllSpecialOffers.front());
        firstBatchQueued_ = true;
    } else {
        queue_.insert(queue_.end(), args.NewSpecialOffers.begin(), args.NewSpecialOffers.end());
    }
    // Hot offers come first, then higher priority: a hot one of priority 1 goes before a plain one
    // of priority 9. The sort is stable, so equals keep the order they arrived in.
    std::stable_sort(queue_.begin(), queue_.end(), [](const auto& a, const auto& b) {
        const bool hotA = a->HotExtras().has_value(), hotB = b->HotExtras().has_value();
        if (hotA != hotB) return hotA;
        return a->OfferPriority() > b->OfferPriority();
    });
}

bool SpecialOfferPopupDecider::IsOfferDisplayBlocked() const
{
    // Any one of these is enough to hold popups back: another view than the map, an open popup, a
    // store that is not ready, a premium shop not yet unlocked, or a running tutorial.
    return services_.Hud.CurrentHUDViewState() != Hud::HUDViewState::MapView ||
           services_.Popups.OpenedPopupsCount() >= 1 || !services_.Store.IsReady() ||
           !services_.Progress.IsUnlocked(Core::ProgressUnlockType::PremiumShop, 0) ||
           services_.Tutorial.CurrentTutorial().has_value();
}

void SpecialOfferPopupDecider::Update()
{
    // A blocked offer stays in the queue and gets its turn on a later frame.
    if (IsOfferDisplayBlocked() || queue_.empty()) return;
    if (services_.Time.RealTime() - lastPopupTime_ < CooldownBetweenPopupsSec) return;
    // A copy of the pointer, so the offer survives being erased from the queue.
    std::shared_ptr<const PremiumSpecialOffer> offer = queue_.front();
    queue_.erase(queue_.begin());
    kLog.Debug("Time to pop the offer, popping: {ProductId}", offer->Product().ProductId());
    PopNow(offer, OfferPopupType::Automatic);
    // Counts even if the window found nothing to sell and did not open, so the next offer waits a
    // full cooldown either way.
    lastPopupTime_ = services_.Time.RealTime();
}

void SpecialOfferPopupDecider::PopNow(std::shared_ptr<const PremiumSpecialOffer> offer, OfferPopupType popupType)
{
    // Neither the queue, the cooldown nor the blocks are looked at here, so a manual request opens
    // at once. The window is not kept, as it may destroy itself during Initialize.
    SpecialOfferShowcaseWindowUI::Create(services_.Hosts.PopupElementsTransform(), *this)
        .Initialize(std::move(offer), popupType);
}

void SpecialOfferPopupDecider::ResetPopCooldown()
{
    lastPopupTime_ = services_.Time.RealTime();
}

// ---- the notifications' view ----

StoreSpecialOffers::StoreSpecialOffers(IPremiumStore& store) : store_(store)
{
    // The strip waits for the store's first readiness, then follows the refreshes that change what it shows (it
    // rebuilds its badges on each, so a refresh that changed nothing leaves them be).
    refreshed_ = store_.OnStoreRefreshed().Subscribe([this] {
        std::string shown = Shown();
        if (shown == shown_) return;
        shown_ = std::move(shown);
        OnOffersChanged.Invoke();
    });
    // Announces every readiness change, in either direction and even if the offers are the same.
    ready_ = store_.OnReadinessChanged().Subscribe([this](bool) {
        shown_ = Shown();
        OnOffersChanged.Invoke();
    });
}

std::string StoreSpecialOffers::Shown() const
{
    std::string shown;
    // Joins what the strip must react to into one comparable string: a hot offer "pack" with 2
    // left starts as "pack+:2:", then comes its expiry. A missing count is written as -1 to differ
    // from 0 left. Changes of image, variant, priority or total limit alone are not noticed.
    for (const Hud::PremiumSpecialOffer& o : SpecialOffers())
        shown += o.ProductId + (o.HasHotExtras ? "+" : "") + (o.IsExpired ? "x" : "") + ":" +
                 std::to_string(o.Remaining.value_or(-1)) + ":" +
                 std::to_string(o.ExpirationDateServerUtc.value_or(0)) + ";";
    return shown;
}

StoreSpecialOffers::~StoreSpecialOffers() = default;

bool StoreSpecialOffers::IsReady() const
{
    return store_.IsReady();
}

std::vector<Hud::PremiumSpecialOffer> StoreSpecialOffers::SpecialOffers() const
{
    std::vector<Hud::PremiumSpecialOffer> offers;
    for (const auto& offer : store_.SpecialOffers()) {
        // Expired and sold-out offers are passed on with their state; only empty entries are
        // skipped.
        if (!offer) continue;
        Hud::PremiumSpecialOffer o;
        o.ProductId = offer->Product().ProductId();
        o.NotificationImage = offer->NotificationImage();
        o.Variant = offer->GetNotificationVariant();
        o.OfferPriority = offer->OfferPriority();
        o.HasHotExtras = offer->HotExtras().has_value();
        o.IsExpired = offer->Product().IsExpired();
        // Turned into seconds since the clock's epoch, and left unset for an offer that does not
        // expire.
        if (const auto expiry = offer->Product().ExpirationDateServerUTC())
            o.ExpirationDateServerUtc = std::chrono::duration<double>(expiry->time_since_epoch()).count();
        o.Remaining = offer->GetPurchaseLimits().Remaining;
        o.TotalLimit = offer->GetPurchaseLimits().TotalLimit;
        offers.push_back(std::move(o));
    }
    return offers;
}

void StoreSpecialOffers::PopNow(const Hud::PremiumSpecialOffer& offer, OfferPopupType popupType)
{
    // Without a pop to hand the request to, it is dropped.
    if (!pop_) return;
    // The strip holds only a copy, so the store's own offer is found again by product id. If it
    // has gone since, nothing opens.
    for (const auto& current : store_.SpecialOffers())
        if (current && current->Product().ProductId() == offer.ProductId) {
            pop_->PopNow(current, popupType);
            return;
        }
}

} // namespace QMX::Premium

/*
 * Sells stored products for money over real time. The seller's Update steps its slots, a slot
 * steps its current sale, and the sale asks the seller for its price and duration. A sale runs
 * from InProgress to ReadyToClaim and Claimed, or ends as Cancelled; goods leave the storage at
 * the start, return on a cancel, and money is paid at the claim. The slot listens to its sale and
 * becomes free once it is claimed or cancelled. Clock, Valuation, Currencies and Diamonds are used
 * without a null check while selling, whereas Stats, Bus and Analytics may be absent.
 */
#include "mapobjects/production/ProductSales.hpp"

#include <algorithm>
#include <cmath>

#include "core/shared/Errors.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Storage.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace QMX::MapObjects {

using SS = ProductSaleState;
using SL = ProductSaleSlotState;

// Only records the start time; goods are not taken from the storage until the sale enters
// InProgress.
ProductSale::ProductSale(const ProductionServices& services, ProductSeller& owner, Storage& source,
                         std::unique_ptr<Economy::IProduct> product, double startTime)
    : services_(services), owner_(owner), source_(source), product_(std::move(product)),
      lastUpdateProgressTime_(startTime)
{}

// Restores the state directly instead of through GoToState, so loading neither withdraws the goods
// a second time nor fires events. The saved update time is kept, so the first step after loading
// adds the time the game was closed.
ProductSale::ProductSale(const ProductionServices& services, ProductSeller& owner, Storage& source,
                         const Persistence::ProductSaleSaveModel& save)
    : services_(services), owner_(owner), source_(source),
      product_(services.Products->Create(save.Product ? *save.Product : Persistence::ProductSaveModel{})),
      saleProgressedTime_(save.SaleProgressedTime), lastUpdateProgressTime_(save.LastUpdateTickTime), state_(save.State)
{
    const double now = services_.Clock ? Now() : 0.0;
    // The finite check comes first because a NaN would survive all later sums, and a comparison
    // with NaN is false, so the sale would never finish.
    if (!std::isfinite(saleProgressedTime_) || saleProgressedTime_ < 0) {
        Persistence::LoadRepairs::Note("a sale had progressed " + std::to_string(saleProgressedTime_) + " s; set to 0");
        saleProgressedTime_ = 0;
    }
    // A last update far in the future would make the next step add a large negative time and hold
    // the sale back. Being ahead by up to MaxSavedTimeAheadSec is tolerated.
    if (!std::isfinite(lastUpdateProgressTime_) ||
        (services_.Clock && lastUpdateProgressTime_ > now + MaxSavedTimeAheadSec)) {
        Persistence::LoadRepairs::Note("a sale's last update at " + std::to_string(lastUpdateProgressTime_) +
                                       " was set to now");
        lastUpdateProgressTime_ = now;
    }
    // A value outside the enum has to be replaced here, since Step throws on states it does not
    // handle.
    switch (state_) {
    case SS::Init:
    case SS::InProgress:
    case SS::ReadyToClaim:
    case SS::Cancelled:
    case SS::Claimed:
        break;
    default:
        // Its goods left the storage when it started: it goes on selling them.
        Persistence::LoadRepairs::Note("a sale in the unknown state " + std::to_string(static_cast<int>(state_)) +
                                       " goes on selling");
        state_ = SS::InProgress;
        break;
    }
}

double ProductSale::Now() const
{
    return services_.Clock->RealTime();
}

// Computed anew on each call, so the price follows the current valuation and is not fixed when the
// sale starts.
float ProductSale::MoneyValue() const
{
    return owner_.GetMoneyValueForProduct(*product_);
}

double ProductSale::Duration() const
{
    return owner_.GetTimeValueForProduct(*product_);
}

// The single place where a sale changes state. The effects of the new state run first, then state_
// is set, then the bus and the direct listeners are told. Listeners of onProgressChanged_
// therefore still see the old state, while listeners of the state change see the new one.
void ProductSale::GoToState(ProductSaleState state)
{
    // Entering the current state again does nothing, which keeps goods from being withdrawn and
    // money from being paid twice.
    if (state == state_) return;
    const std::string& id = product_->ProductDefinition().ProductId();
    switch (state) {
    case SS::Init:
        break;
    case SS::InProgress:
        status_ = ProgressionStatus::Progressing;
        // Takes the whole amount at once; SellProduct has checked beforehand that the storage
        // holds it.
        source_.Withdraw(id, product_->Amount());
        onProgressChanged_.Invoke(status_);
        PushAnalytics("start", false);
        break;
    case SS::ReadyToClaim:
        status_ = ProgressionStatus::Paused;
        onProgressChanged_.Invoke(status_);
        PushAnalytics("finish", false);
        break;
    case SS::Cancelled:
        status_ = ProgressionStatus::Paused;
        source_.Deposit(id, product_->Amount());
        onProgressChanged_.Invoke(status_);
        PushAnalytics("cancel", false);
        break;
    case SS::Claimed: {
        status_ = ProgressionStatus::Paused;
        // With a world but no current region, the sale is counted under region 0; without a world,
        // StatsRegionOf chooses the region.
        const int32_t region =
            services_.World ? services_.World->CurrentRegionId().value_or(0) : StatsRegionOf(services_);
        if (services_.Stats)
            (*services_.Stats->Regional(region).Products)[id].WholesalerConsumedAmount += product_->Amount();
        // Pays the value as it stands at the claim, which can differ from the value at the start
        // if the valuation has changed.
        services_.Currencies->Deposit(Core::CurrencyType::Money, MoneyValue(),
                                      Core::CurrencyDepositReason::WholesalerProductSold, -1);
        PushAnalytics("claim", true);
        break;
    }
    default:
        // Thrown before state_ is assigned, so a bad value leaves the sale in its old state and
        // notifies nobody.
        throw Core::ArgumentOutOfRangeError("state");
    }
    state_ = state;
    if (services_.Bus) services_.Bus->Fire(OnProductSaleStateChanged{&owner_, this});
    // Comes last because the slot reacts to this event by giving up its sale; for a claimed or
    // cancelled sale, nothing after this line should rely on still being in a slot.
    onSaleStateChanged_.Invoke(*this, state_);
}

// Does nothing unless the sale is ready, so a repeated claim pays only once.
void ProductSale::ClaimSale()
{
    if (state_ == SS::ReadyToClaim) GoToState(SS::Claimed);
}

// Only a running sale can be cancelled; once it is ready to claim, the goods no longer come back.
void ProductSale::CancelSale()
{
    if (state_ == SS::InProgress) GoToState(SS::Cancelled);
}

// Claimed falls through to the throwing default. A slot does not get there, because it moves a
// claimed sale out of sale_ before its next step.
void ProductSale::Step()
{
    switch (state_) {
    case SS::Init:
    case SS::ReadyToClaim:
    case SS::Cancelled:
        return;
    case SS::InProgress: {
        if (progressPaused_) return;
        const double now = Now();
        // Adds the real time since the last update, so one step can cover a frame or hours of
        // closed time.
        saleProgressedTime_ += now - lastUpdateProgressTime_;
        lastUpdateProgressTime_ = now;
        onProgressChanged_.Invoke(status_);
        const double duration = Duration();
        if (duration <= saleProgressedTime_) {
            // Cuts off the excess of a long step: with a duration of 120 s, 110 s done and 30 s
            // passed, the sum of 140 is stored as 120.
            saleProgressedTime_ = std::clamp(saleProgressedTime_, 0.0, duration);
            GoToState(SS::ReadyToClaim);
        }
        return;
    }
    default:
        throw Core::ArgumentOutOfRangeError("state");
    }
}

bool ProductSale::BoostWithPremium()
{
    // The price is read before the state changes, because the "finish" event sent by GoToState
    // reports this number.
    diamondsSpentOnBoost_ = GetCurrentBoostPrice();
    GoToState(SS::ReadyToClaim);
    return true;
}

int32_t ProductSale::GetCurrentBoostPrice() const
{
    // Rounds up to whole diamonds, so a cost of 2.1 becomes 3 and a fraction is never given away.
    return static_cast<int32_t>(std::ceil(services_.Diamonds->TimeSecToDiamonds(RemainingProgressTime())));
}

void ProductSale::PushAnalytics(const char* action, bool telemetry)
{
    if (!services_.Analytics) return;
    Online::GameEventProperties props{{"action", action},
                                      {"type", product_->ProductDefinition().ProductId()},
                                      {"amount", product_->Amount()},
                                      {"diamonds_spent", diamondsSpentOnBoost_},
                                      {"granted_coins", MoneyValue()}};
    // Only the claim goes out as telemetry; start, finish and cancel are sent as trace events
    // under the same name.
    if (telemetry)
        services_.Analytics->PushTelemetryEvent("wholesaler_sale", std::move(props));
    else
        services_.Analytics->PushTraceEvent("wholesaler_sale", std::move(props));
}

Persistence::ProductSaleSaveModel ProductSale::GetSaveSnapshot() const
{
    Persistence::ProductSaleSaveModel save;
    save.Product = Persistence::Box<Persistence::ProductSaveModel>(product_->GetSaveSnapshot());
    save.SaleProgressedTime = saleProgressedTime_;
    save.LastUpdateTickTime = lastUpdateProgressTime_;
    save.State = state_;
    return save;
}

ProductSaleSlot::ProductSaleSlot(const ProductionServices& services, ProductSeller& owner, Storage& source,
                                 bool isUnlocked)
    : services_(services), owner_(owner), source_(source), state_(isUnlocked ? SL::Unlocked : SL::Locked)
{}

// Rebuilds the slot and makes its state agree with the sale it holds: a running or claimable sale
// forces Selling, and without a sale only Locked and Unlocked remain. A slot saved as Selling
// whose product no longer exists loses its sale first and is then set to Unlocked further down.
ProductSaleSlot::ProductSaleSlot(const ProductionServices& services, ProductSeller& owner, Storage& source,
                                 const Persistence::ProductSaleSlotSaveModel& save)
    : services_(services), owner_(owner), source_(source), state_(save.SlotState)
{
    if (save.ProductSale) {
        sale_ = std::make_unique<ProductSale>(services_, owner_, source_, *save.ProductSale);
        const SS sale = sale_->State();
        if (!sale_->HasProduct()) {
            // A sale of a product the definitions do not hold was dropped by the factory.
            sale_.reset();
        } else if (sale == SS::Claimed || sale == SS::Cancelled || sale == SS::Init) {
            // Paid out, given back, or never started (its goods never left the storage): nothing is left to run.
            Persistence::LoadRepairs::Note("a sale saved in the state " + std::to_string(static_cast<int>(sale)) +
                                           " has ended; its slot is free");
            sale_.reset();
        } else {
            if (state_ != SL::Selling) {
                Persistence::LoadRepairs::Note("a slot with a running sale was saved in the state " +
                                               std::to_string(static_cast<int>(state_)) + "; it is selling");
                state_ = SL::Selling;
            }
            // Subscriptions are not saved, so a restored sale has to be watched again or its end
            // would never free the slot.
            Watch();
        }
    }
    // Serves only the wording of the repair note; Selling counts as known although it is wrong
    // without a sale.
    const bool known = state_ == SL::Locked || state_ == SL::Unlocked || state_ == SL::Selling;
    if (!sale_ && state_ != SL::Locked && state_ != SL::Unlocked) {
        // Selling with nothing to sell would show no card and no button: the slot (perhaps paid for) stays usable.
        Persistence::LoadRepairs::Note(std::string("a slot ") + (known ? "selling nothing" : "in an unknown state") +
                                       " was set free");
        state_ = SL::Unlocked;
    }
}

// Frees the slot when its sale ends; other state changes, such as becoming ready to claim, leave
// the slot selling.
void ProductSaleSlot::Watch()
{
    saleWatch_ = sale_->OnSaleStateChanged().Subscribe([this](ProductSale&, ProductSaleState state) {
        if (state != SS::Claimed && state != SS::Cancelled) return;
        GoToState(SL::Unlocked);
        saleWatch_ = {};
        // The sale is still inside its own event call at this point, so destroying it here would
        // destroy the event being fired. It is parked in ended_ and released by a later Step or
        // SellProduct.
        ended_ = std::move(sale_);
    });
}

// A slot in the wrong state is only logged and the product dropped, while too little stock throws.
// Both checks come before any change, so a refused call leaves the slot and the storage as they
// were.
void ProductSaleSlot::SellProduct(std::unique_ptr<Economy::IProduct> product)
{
    if (state_ != SL::Unlocked) {
        engine::Log::Warning("Tried to sell a product in ProductSaleSlot that is in incorrect state: {SlotState}",
                             static_cast<int>(state_));
        return;
    }
    const std::string& id = product->ProductDefinition().ProductId();
    if (source_.GetStoredProductAmount(id) < product->Amount())
        throw Core::InvalidOperationError("ProductSeller tried to sell more product (" + id + ": " +
                                          std::to_string(product->Amount()) +
                                          ") that it was available in the storage.");
    // A sale that ended earlier in the same frame may still be parked here, and it is no longer
    // needed.
    ended_.reset();
    sale_ = std::make_unique<ProductSale>(services_, owner_, source_, std::move(product), services_.Clock->RealTime());
    sale_->StartSale();
    Watch();
    // Set after the sale exists and has started, so a listener to the slot's change can already
    // read the sale.
    GoToState(SL::Selling);
}

// Raises the event on real changes only; the loading constructor sets state_ directly and stays
// silent.
void ProductSaleSlot::GoToState(ProductSaleSlotState state)
{
    if (state == state_) return;
    state_ = state;
    onSlotStateChanged_.Invoke(*this, state_);
}

void ProductSaleSlot::Step()
{
    // By the next step the event that ended the sale has normally returned, so the parked sale can
    // be destroyed.
    ended_.reset();
    if (sale_) sale_->Step();
}

// Unlocking is the only boost a slot has. False means it was not locked and nothing changed.
bool ProductSaleSlot::BoostWithPremium()
{
    if (state_ != SL::Locked) {
        engine::Log::Warning("Tried to unlock a ProductSaleSlot that is in incorrect state: {SlotState}",
                             static_cast<int>(state_));
        return false;
    }
    GoToState(SL::Unlocked);
    return true;
}

// A parked sale is left out, as its money or goods have already been handed over; saving it would
// bring it back on load.
Persistence::ProductSaleSlotSaveModel ProductSaleSlot::GetSaveSnapshot() const
{
    Persistence::ProductSaleSlotSaveModel save;
    save.SlotState = state_;
    if (sale_) save.ProductSale = Persistence::Box<Persistence::ProductSaleSaveModel>(sale_->GetSaveSnapshot());
    return save;
}

// A fresh seller starts with its first slot unlocked and the rest locked. The slots keep
// references to this seller and the storage, so neither may move or be destroyed while the slots
// exist.
void ProductSeller::Initialize(Storage& storage)
{
    source_ = &storage;
    slots_.clear();
    for (int32_t i = 0; i < SaleSlotsCount; ++i)
        slots_.push_back(std::make_unique<ProductSaleSlot>(services_, *this, storage, i == 0));
}

void ProductSeller::Initialize(Storage& storage, const Persistence::ProductSellerComponentSaveModel& save)
{
    source_ = &storage;
    slots_.clear();
    // Empty entries are skipped, so later slots move forward to close the gap.
    if (save.SaleSlots)
        for (const auto& slot : *save.SaleSlots)
            if (slot) slots_.push_back(std::make_unique<ProductSaleSlot>(services_, *this, storage, *slot));
    // Fills a short list up to SaleSlotsCount with locked slots; a longer saved list keeps its
    // extra ones.
    while (static_cast<int32_t>(slots_.size()) < SaleSlotsCount)
        slots_.push_back(std::make_unique<ProductSaleSlot>(services_, *this, storage, false));
}

Persistence::ProductSellerComponentSaveModel ProductSeller::GetSaveSnapshot() const
{
    Persistence::ProductSellerComponentSaveModel save;
    auto& list = save.SaleSlots.emplace();
    for (const auto& slot : slots_)
        list.push_back(Persistence::Box<Persistence::ProductSaleSlotSaveModel>(slot->GetSaveSnapshot()));
    return save;
}

bool ProductSeller::HasClaimableSales() const
{
    // A slot without a sale returns null, which is why the pointer is tested before its state is
    // read.
    return std::any_of(slots_.begin(), slots_.end(),
                       [](const auto& slot) { return slot->Sale() && slot->Sale()->State() == SS::ReadyToClaim; });
}

// Rounds the price of one unit up before multiplying by the amount. A valuation of 7 gives 4.2,
// rounded to 5, so 4 units bring 20; rounding only the total would give 17.
float ProductSeller::GetMoneyValueForProduct(const Economy::IProduct& product) const
{
    const float v = services_.Valuation->GetMoneyValuationForPlayer(product.ProductDefinition().ProductId());
    // The factor is a double, as the valuation's own rounding expects: 25 × 0.6 is exactly 15.
    return static_cast<float>(std::ceil(static_cast<double>(v) * 0.6) * static_cast<double>(product.Amount()));
}

double ProductSeller::GetTimeValueForProduct(const Economy::IProduct& product) const
{
    // Works out at 6 seconds per unit of money: a sale worth 20 takes 20 / 10 × 60 = 120 s. A sale
    // worth nothing has a duration of 0 and is ready on its first step.
    return std::ceil(static_cast<double>(GetMoneyValueForProduct(product)) / 10.0 * 60.0);
}

void ProductSeller::Update()
{
    for (auto& slot : slots_)
        slot->Step();
}

} // namespace QMX::MapObjects

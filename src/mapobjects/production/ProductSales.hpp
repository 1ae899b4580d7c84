/*
 * Models selling as three nested levels: a seller owns slots, and a slot owns at most one current
 * sale. Only the seller is a scene component; slots and sales are plain objects, each with its own
 * Step() and a state changed through GoToState(). All three work against the same Storage, which
 * they refer to but do not own. Sales and slots also keep a reference to their seller, so neither
 * may outlive it. State changes are published through events on the sale and the slot, while
 * OnProductSaleStateChanged carries the same kind of news with the seller attached.
 */
#pragma once

/// A wholesaler's sales: three slots unlocked with diamonds, timed sales of region stock for money, their claim,
/// cancel and boost, and the signal that reports every sale state change.

#include <memory>
#include <string>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "economy/products/Product.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::MapObjects {

class ProductSeller;
class ProductSaleSlot;
class Storage;
using Core::ProductSaleSlotState;
using Core::ProductSaleState;

// Keeps two separate readings of where it stands: state_ is the sale's own life cycle, status_ is
// what the progress interfaces report. Seller and storage are held by reference, so both must
// exist for as long as the sale does.
class ProductSale final : public IProgressable, public ITimeProgressable, public Core::IPremiumBoostable
{
public:
    /// How far past the clock a saved update time may lie before the load takes it for damage.
    static constexpr double MaxSavedTimeAheadSec = 86400.0;
    ProductSale(const ProductionServices& services, ProductSeller& owner, Storage& source,
                std::unique_ptr<Economy::IProduct> product, double startTime);
    ProductSale(const ProductionServices& services, ProductSeller& owner, Storage& source,
                const Persistence::ProductSaleSaveModel& save);

    // Does nothing but ask GoToState() for InProgress, so a start follows the same path as any
    // other state change.
    void StartSale() { GoToState(ProductSaleState::InProgress); }
    void ClaimSale();
    void CancelSale();
    void GoToState(ProductSaleState state);
    /// One frame: works the real time since the last step.
    void Step();

    float MoneyValue() const;
    double Duration() const;
    // Seconds left, worked out on each call from the duration: with a duration of 120 and 30
    // already progressed, it returns 90.
    double RemainingProgressTime() const override { return Duration() - saleProgressedTime_; }
    // Fraction done, not a percentage: 30 of 120 seconds gives 0.25. The division needs a duration
    // other than zero.
    float Progress() const override { return static_cast<float>(saleProgressedTime_ / Duration()); }
    ProgressionStatus ProgressStatus() const override { return status_; }
    engine::Event<ProgressionStatus>& OnProgressChanged() override { return onProgressChanged_; }
    engine::Event<ProgressionStatus>& OnStatusChanged() override { return onStatusChanged_; }
    // Looks at state_ alone, so a sale paused through SetProgressPaused() still counts as
    // progressing.
    bool IsProgressing() const { return state_ == ProductSaleState::InProgress; }

    bool ProgressPaused() const override { return progressPaused_; }
    void SetProgressPaused(bool paused) override { progressPaused_ = paused; }
    bool BoostWithPremium() override;
    Core::DiamondSpendReason PremiumBoostSpendReason() const override
    {
        return Core::DiamondSpendReason::BoostWholesalerSale;
    }
    int32_t GetCurrentBoostPrice() const override;
    bool CanUseFreeBoosts() const override { return true; }

    // Dereferences without a check, so HasProduct() must be true first; a sale loaded from a save
    // may have no product.
    const Economy::IProduct& Product() const { return *product_; }
    /// False when the saved sale named a product the definitions do not hold.
    bool HasProduct() const { return product_ != nullptr; }
    ProductSaleState State() const { return state_; }
    double SaleProgressedTime() const { return saleProgressedTime_; }
    engine::Event<ProductSale&, ProductSaleState>& OnSaleStateChanged() { return onSaleStateChanged_; }
    Persistence::ProductSaleSaveModel GetSaveSnapshot() const;

private:
    void PushAnalytics(const char* action, bool telemetry);
    double Now() const;

    ProductionServices services_;
    ProductSeller& owner_;
    Storage& source_;
    std::unique_ptr<Economy::IProduct> product_;
    double saleProgressedTime_ = 0;
    double lastUpdateProgressTime_ = 0;
    int32_t diamondsSpentOnBoost_ = 0;
    ProductSaleState state_ = ProductSaleState::Init;
    // Defaults to Progressing while state_ defaults to Init, so this value alone does not tell
    // that a sale has begun; IsProgressing() reads state_ for that.
    ProgressionStatus status_ = ProgressionStatus::Progressing;
    bool progressPaused_ = false;
    engine::Event<ProductSale&, ProductSaleState> onSaleStateChanged_;
    engine::Event<ProgressionStatus> onProgressChanged_;
    engine::Event<ProgressionStatus> onStatusChanged_;
};

// A place for one sale at a time. Its premium "boost" is the unlock itself, which is why it has a
// fixed price and refuses free boosts, unlike a sale.
class ProductSaleSlot final : public Core::IPremiumBoostable
{
public:
    static constexpr int32_t UnlockPrice = 500;

    ProductSaleSlot(const ProductionServices& services, ProductSeller& owner, Storage& source, bool isUnlocked);
    ProductSaleSlot(const ProductionServices& services, ProductSeller& owner, Storage& source,
                    const Persistence::ProductSaleSlotSaveModel& save);

    /// Throws InvalidOperationError when the storage holds less than the product's amount.
    void SellProduct(std::unique_ptr<Economy::IProduct> product);
    void GoToState(ProductSaleSlotState state);
    void Step();

    bool ProgressPaused() const override { return progressPaused_; }
    void SetProgressPaused(bool paused) override { progressPaused_ = paused; }
    /// Unlocks a locked slot (the caller charged the 500 diamonds).
    bool BoostWithPremium() override;
    Core::DiamondSpendReason PremiumBoostSpendReason() const override
    {
        return Core::DiamondSpendReason::SaleSlotUnlock;
    }
    // The same 500 whatever the slot's state; callers have to look at SlotState() to know whether
    // there is anything to unlock.
    int32_t GetCurrentBoostPrice() const override { return UnlockPrice; }
    bool CanUseFreeBoosts() const override { return false; }

    ProductSaleSlotState SlotState() const { return state_; }
    // Null while the slot holds no sale. The slot keeps ownership, so the pointer is good only
    // until the slot lets go of that sale.
    ProductSale* Sale() const { return sale_.get(); }
    engine::Event<ProductSaleSlot&, ProductSaleSlotState>& OnSlotStateChanged() { return onSlotStateChanged_; }
    Persistence::ProductSaleSlotSaveModel GetSaveSnapshot() const;

private:
    void Watch();

    ProductionServices services_;
    ProductSeller& owner_;
    Storage& source_;
    ProductSaleSlotState state_ = ProductSaleSlotState::Locked;
    std::unique_ptr<ProductSale> sale_;
    /// A sale that ended inside its own event lives until the next step.
    std::unique_ptr<ProductSale> ended_;
    // Declared after both sale pointers, so it is destroyed before them: members go in reverse
    // order, and the subscription is gone before the sales are.
    engine::Subscription saleWatch_;
    bool progressPaused_ = false;
    engine::Event<ProductSaleSlot&, ProductSaleSlotState> onSlotStateChanged_;
};

// Carries plain pointers and owns neither object. The sale belongs to its slot, which may destroy
// it later, so a subscriber should use the pointer during the signal and not store it.
struct OnProductSaleStateChanged
{
    ProductSeller* OwningSeller = nullptr;
    ProductSale* Sale = nullptr;
};

class ProductSeller final : public engine::Component
{
public:
    // Taken from the slot's own constant so that the price shown for a seller and the price a slot
    // reports cannot drift apart.
    static constexpr int32_t SaleSlotUnlockPrice = ProductSaleSlot::UnlockPrice;
    static constexpr int32_t SaleSlotsCount = 3;

    explicit ProductSeller(const ProductionServices& services) : services_(services) {}

    void Initialize(Storage& storage);
    void Initialize(Storage& storage, const Persistence::ProductSellerComponentSaveModel& save);
    Persistence::ProductSellerComponentSaveModel GetSaveSnapshot() const;
    bool HasClaimableSales() const;

    float GetMoneyValueForProduct(const Economy::IProduct& product) const;
    double GetTimeValueForProduct(const Economy::IProduct& product) const;

    // Hands out the vector itself, not a copy, so changes by the caller reach the seller. The
    // elements are unique_ptrs, which keeps a slot's address fixed even if the vector reallocates.
    std::vector<std::unique_ptr<ProductSaleSlot>>& ProductSaleSlots() { return slots_; }
    // Null until one of the Initialize() overloads has supplied the storage.
    Storage* SourceStorage() const { return source_; }

protected:
    void Update() override;

private:
    ProductionServices services_;
    Storage* source_ = nullptr;
    std::vector<std::unique_ptr<ProductSaleSlot>> slots_;
};

} // namespace QMX::MapObjects

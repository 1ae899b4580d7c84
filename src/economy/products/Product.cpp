/*
 * Keeps one product's amount together with two separate marks, reserved and delivered, and raises
 * an event with the previous and new value when one of them is changed. Locking and freeing go
 * through ChangeMark, while the amount has its own setter; neither path adjusts the other figures.
 * A save snapshot and the loading constructor carry the three numbers across sessions. The static
 * helpers build sprite tags for text and decide whether a region has to import a product.
 */
#include "economy/products/Product.hpp"

#include <limits>
#include <string>

#include "core/geometry/scene/TextSpriteUtils.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/Ensure.hpp"

namespace QMX::Economy {

// The definition is kept by pointer and must outlive the product. ProductName() translates at the
// time of the call, so the stored name is in the language active at construction.
Product::Product(const IProductDefinition& definition, int64_t amount)
    : definition_(&definition), productId_(definition.ProductId()), productName_(definition.ProductName()),
      icon_(definition.Icon())
{
    SetAmount(amount); // nobody listens yet
}

// Restores the numbers directly, without events. The id comes from the definition and not from the
// save, so the caller must pair the two correctly.
Product::Product(const IProductDefinition& definition, const Persistence::ProductSaveModel& save)
    : definition_(&definition), productId_(definition.ProductId()), productName_(definition.ProductName()),
      icon_(definition.Icon()), amount_(save.ProductAmount), reservedAmount_(save.LockedReservationAmount),
      deliveredAmount_(save.LockedDeliveryAmount)
{}

void Product::SetAmount(int64_t value)
{
    // Taken before the write, so that going from 5 to 8 reports {5, 8}. Setting the same value
    // again still raises the event.
    const int64_t previous = amount_;
    amount_ = value;
    onAmountChanged_.Invoke(*this, {previous, amount_});
}

// Takes the signed delta for the sum and the caller's own amount for the check, so freeing 5
// passes the check although its delta is -5. A failed check does not stop the change: locking -3
// on a mark of 10 leaves 7.
void Product::ChangeMark(int64_t& mark, int64_t delta, int64_t amount, AmountChangedEvent& event, const char* what)
{
    // Reported, not refused: the holder's bookkeeping decides, and a crash screen would help nobody.
    Core::Ensure::Should(amount > 0, std::string(what) + " amount must be above zero");
    // The addition below overwrites the mark even when it overflows, so the old value has to be
    // saved first for the event.
    const int64_t previous = mark;
    // A mark loaded at the edge of the range saturates rather than wrapping round to the other end.
    if (__builtin_add_overflow(mark, delta, &mark))
        mark = delta > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    event.Invoke(*this, {previous, mark});
}

void Product::LockReservation(int64_t amount)
{
    ChangeMark(reservedAmount_, amount, amount, onReservedAmountChanged_, "Reservation");
}

void Product::FreeReservation(int64_t amount)
{
    ChangeMark(reservedAmount_, -amount, amount, onReservedAmountChanged_, "Reservation");
}

void Product::LockDelivery(int64_t amount)
{
    ChangeMark(deliveredAmount_, amount, amount, onDeliveredAmountChanged_, "Delivery");
}

void Product::FreeDelivery(int64_t amount)
{
    ChangeMark(deliveredAmount_, -amount, amount, onDeliveredAmountChanged_, "Delivery");
}

Persistence::ProductSaveModel Product::GetSaveSnapshot() const
{
    // The name and icon are left out because loading takes them from the definition again.
    Persistence::ProductSaveModel save;
    save.ProductId = productId_;
    save.ProductAmount = amount_;
    save.LockedReservationAmount = reservedAmount_;
    save.LockedDeliveryAmount = deliveredAmount_;
    return save;
}

std::string Product::ToString() const
{
    return productId_ + " (" + std::to_string(amount_) + ")";
}

std::string Product::GetProductInTextIcon(int32_t productionChainTier, int32_t productTier,
                                          std::optional<engine::Color> colour)
{
    // Chain tier 2 and product tier 3 give "ProductionChain2" and "product-3"; with no colour
    // passed the tint is white.
    return Core::TextSpriteUtils::BuildSpriteTag("ProductionChain" + std::to_string(productionChainTier),
                                                 "product-" + std::to_string(productTier),
                                                 colour.value_or(engine::Color::White()));
}

std::string Product::GetMacroProductInTextIcon(const std::string& productId, std::optional<engine::Color> colour)
{
    return Core::TextSpriteUtils::BuildSpriteTag("MacroProducts", productId, colour.value_or(engine::Color::White()));
}

bool Product::IsImportedProduct(const StrategicRegionInfo& region, const IProductDefinition& productDefinition)
{
    return IsImportedProduct(region, productDefinition.ProductId());
}

bool Product::IsImportedProduct(const StrategicRegionInfo& region, const std::string& productId)
{
    // Without a chain there is nothing to compare against, so this throws instead of answering.
    if (!region.ProductionChain) throw Core::ArgumentError("The region has no production chain", "region");
    for (const IProductDefinition* product : region.ProductionChain->ProductsInChain())
        if (product && product->ProductId() == productId) return false;
    // Checked separately because the chain's list holds only processor outputs and extractor
    // products, which need not include the final product. With no final product, an unlisted id
    // counts as imported.
    const IProductDefinition* final = region.ProductionChain->FinalProduct();
    return !(final && final->ProductId() == productId);
}

} // namespace QMX::Economy

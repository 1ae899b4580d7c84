#pragma once

/// A stack of one product with two marks: units reserved for a pick-up and units on their way here.

#include <cstdint>
#include <optional>
#include <string>

#include "core/shared/EventArgs.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/math/Vector.hpp"
#include "engine/signals/Event.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::Economy {

class IProduct;
using AmountChangedEvent = engine::Event<const IProduct&, Core::ValueChangedArgs<int64_t>>;

class IProduct
{
public:
    virtual ~IProduct() = default;
    virtual AmountChangedEvent& OnAmountChanged() = 0;
    virtual AmountChangedEvent& OnReservedAmountChanged() = 0;
    virtual AmountChangedEvent& OnDeliveredAmountChanged() = 0;
    virtual const IProductDefinition& ProductDefinition() const = 0;
    virtual int64_t Amount() const = 0;
    virtual void SetAmount(int64_t value) = 0;
    virtual int64_t ReservedAmount() const = 0;
    virtual int64_t DeliveredAmount() const = 0;
    virtual void LockReservation(int64_t amount) = 0;
    virtual void LockDelivery(int64_t amount) = 0;
    virtual Persistence::ProductSaveModel GetSaveSnapshot() const = 0;
    virtual void FreeReservation(int64_t amount) = 0;
    virtual void FreeDelivery(int64_t amount) = 0;
};

class Product final : public IProduct
{
public:
    /// Products of this tier and above are the final products that regions trade between them.
    static constexpr int32_t MacroProductsStartTier = 20;

    Product(const IProductDefinition& definition, int64_t amount);
    /// Restores a stack without raising events.
    Product(const IProductDefinition& definition, const Persistence::ProductSaveModel& save);

    AmountChangedEvent& OnAmountChanged() override { return onAmountChanged_; }
    AmountChangedEvent& OnReservedAmountChanged() override { return onReservedAmountChanged_; }
    AmountChangedEvent& OnDeliveredAmountChanged() override { return onDeliveredAmountChanged_; }
    const IProductDefinition& ProductDefinition() const override { return *definition_; }
    int64_t Amount() const override { return amount_; }
    /// Raises OnAmountChanged also when the value stays the same.
    void SetAmount(int64_t value) override;
    int64_t ReservedAmount() const override { return reservedAmount_; }
    int64_t DeliveredAmount() const override { return deliveredAmount_; }
    void LockReservation(int64_t amount) override;
    void LockDelivery(int64_t amount) override;
    Persistence::ProductSaveModel GetSaveSnapshot() const override;
    void FreeReservation(int64_t amount) override;
    void FreeDelivery(int64_t amount) override;

    const std::string& ProductId() const { return productId_; }
    /// The translated name when the stack was made.
    const std::string& ProductName() const { return productName_; }
    const std::string& Icon() const { return icon_; }

    /// "{0} ({1})": id and amount.
    std::string ToString() const;

    /// The rich-text icon of a regional product: sheet "ProductionChain{chain tier}", sprite "product-{tier}".
    static std::string GetProductInTextIcon(int32_t productionChainTier, int32_t productTier,
                                            std::optional<engine::Color> colour = std::nullopt);
    /// The rich-text icon of a macro product: sheet "MacroProducts", the product id as sprite.
    static std::string GetMacroProductInTextIcon(const std::string& productId,
                                                 std::optional<engine::Color> colour = std::nullopt);
    /// Whether the product comes into the region from outside its own chain. Throws for a region without chain.
    static bool IsImportedProduct(const StrategicRegionInfo& region, const IProductDefinition& productDefinition);
    static bool IsImportedProduct(const StrategicRegionInfo& region, const std::string& productId);

private:
    void ChangeMark(int64_t& mark, int64_t delta, int64_t amount, AmountChangedEvent& event, const char* what);

    const IProductDefinition* definition_;
    std::string productId_;
    std::string productName_;
    std::string icon_;
    int64_t amount_ = 0;
    int64_t reservedAmount_ = 0;
    int64_t deliveredAmount_ = 0;
    AmountChangedEvent onAmountChanged_;
    AmountChangedEvent onReservedAmountChanged_;
    AmountChangedEvent onDeliveredAmountChanged_;
};

} // namespace QMX::Economy

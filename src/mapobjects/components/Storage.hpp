#pragma once

/// The product stock of one map object: one stack per product, each with reservation and delivery marks.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/shared/EventArgs.hpp"
#include "core/shared/IIdentifiable.hpp"
#include "economy/products/Product.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::Core {
class IdentifiableSystem;
}
namespace QMX::Economy {
class IProductFactory;
class IProductLibrary;
} // namespace QMX::Economy

namespace QMX::MapObjects {

class Storage;
using ProductAmountChangedEvent = engine::Event<Storage&, const Core::ProductAmountChangedArgs&>;
using ProductRegistrationEvent = engine::Event<Storage&, Economy::IProduct&>;

class Storage final : public engine::Component, public Core::IIdentifiable, public IProductDepositable
{
public:
    /// Services come from the container the component is created with, or from the setter.
    Storage() = default;
    Storage(Economy::IProductLibrary& library, Economy::IProductFactory& factory, Core::IdentifiableSystem& ids);
    /// For a storage made outside a container (a strategic region's): fills the services not yet set.
    void ProvideServices(const Economy::IProductLibrary* library, Economy::IProductFactory* factory,
                         Core::IdentifiableSystem* ids);

    void Initialize(const std::string& attachedObjectId);
    void Initialize(const Persistence::StorageComponentSaveModel& saveSnapshot);
    /// For a storage that lives on (a region's): takes the saved id and stacks, keeps its owner.
    void Reload(const Persistence::StorageComponentSaveModel& saveSnapshot);
    Persistence::StorageComponentSaveModel GetSaveSnapshot() const;

    std::string Id() const override { return id_; }
    std::string ObjectName() const override { return "Storage_" + id_; }
    std::string AnalyticalType() const override { return "storage"; }
    const std::string& AttachedObjectId() const { return attachedObjectId_; }
    Economy::IProductFactory* ProductFactory() const { return factory_; }

    /// Throws ArgumentError for a negative amount.
    void Deposit(const std::string& productId, int64_t amount) override;
    /// Takes at most what is held; throws ArgumentError for a negative amount.
    int64_t Withdraw(const std::string& productId, int64_t amount);
    std::vector<std::unique_ptr<Economy::IProduct>> WithdrawAll(int64_t amount);
    void ClearStorage();

    Economy::IProduct& GetStoredProduct(const std::string& productId);
    int64_t GetStoredProductAmount(const std::string& productId) const;
    /// The stacks holding more than 0, in registration order.
    std::vector<Economy::IProduct*> GetStoredProducts() const;
    /// Every registered stack, in registration order.
    const std::vector<Economy::IProduct*>& AllProducts() const { return list_; }
    bool HasProduct(const std::string& productId, int64_t amount) const;
    int64_t ProductsCount() const;
    /// Amounts, minus reservations and plus deliveries when asked, each summed on its own, are all 0.
    bool IsEmpty(bool considerReservations, bool considerDeliveries) const;
    void UnregisterProduct(const std::string& productId);

    void LockProductReservation(const std::string& productId, int64_t reservationAmount);
    void FreeProductReservation(const std::string& productId, int64_t reservationAmount);
    void LockProductDelivery(const std::string& productId, int64_t deliveryAmount);
    void FreeProductDelivery(const std::string& productId, int64_t deliveryAmount);

    ProductAmountChangedEvent& OnProductAmountChanged() { return onAmountChanged_; }
    ProductRegistrationEvent& OnProductRegistered() { return onRegistered_; }
    ProductRegistrationEvent& OnProductUnregistered() { return onUnregistered_; }

protected:
    void Inject(engine::Container& container) override;
    void OnDestroy() override;

private:
    Economy::IProduct& TryRegisterProductInStorage(const std::string& productId);
    Economy::IProduct* Find(const std::string& productId) const;
    void LoadStacks(const Persistence::StorageComponentSaveModel& saveSnapshot);
    void Register();

    const Economy::IProductLibrary* library_ = nullptr;
    Economy::IProductFactory* factory_ = nullptr;
    Core::IdentifiableSystem* ids_ = nullptr;
    std::string id_;
    std::string attachedObjectId_;
    bool registered_ = false;
    std::unordered_map<std::string, std::unique_ptr<Economy::IProduct>> stacks_;
    std::vector<Economy::IProduct*> list_;
    ProductAmountChangedEvent onAmountChanged_;
    ProductRegistrationEvent onRegistered_;
    ProductRegistrationEvent onUnregistered_;
};

} // namespace QMX::MapObjects

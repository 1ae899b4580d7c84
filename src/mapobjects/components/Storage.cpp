/*
 * Keeps one stack per product for a map object and tells listeners what Deposit and Withdraw
 * change. stacks_ owns the stacks by product id, while list_ points at the same objects in
 * registration order, so both must change together. Both forms of Initialize give the storage its
 * id and enter it with the id system. Deposit and the reservation and delivery methods create a
 * missing stack through TryRegisterProductInStorage, while Withdraw and the const queries add
 * nothing.
 */
#include "mapobjects/components/Storage.hpp"

#include <algorithm>
#include <limits>

#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "engine/di/Container.hpp"

namespace QMX::MapObjects {

Storage::Storage(Economy::IProductLibrary& library, Economy::IProductFactory& factory, Core::IdentifiableSystem& ids)
    : library_(&library), factory_(&factory), ids_(&ids)
{}

void Storage::Inject(engine::Container& container)
{
    if (!library_)
        library_ = container.TryGet<Economy::IProductLibrary>(); // the HUD's own tests compose views without it
    if (!factory_)
        factory_ = container.TryGet<Economy::IProductFactory>();    // the HUD's own tests compose views without it
    if (!ids_) ids_ = container.TryGet<Core::IdentifiableSystem>(); // the HUD's own tests compose views without it
}

void Storage::ProvideServices(const Economy::IProductLibrary* library, Economy::IProductFactory* factory,
                              Core::IdentifiableSystem* ids)
{
    if (!library_) library_ = library;
    if (!factory_) factory_ = factory;
    // Nothing is registered here, so the id system must be given before Initialize or Reload for
    // the storage to be entered in it.
    if (!ids_) ids_ = ids;
}

void Storage::Register()
{
    if (ids_) {
        ids_->RegisterIdentifiable(id_, *this);
        // Remembered so that Reload and OnDestroy only unregister an id that was entered.
        registered_ = true;
    }
}

void Storage::Initialize(const std::string& attachedObjectId)
{
    id_ = Core::IdGenerator::GenerateNewUniqueId(16);
    attachedObjectId_ = attachedObjectId;
    Register();
}

void Storage::Initialize(const Persistence::StorageComponentSaveModel& saveSnapshot)
{
    id_ = saveSnapshot.Id.value_or("");
    attachedObjectId_ = saveSnapshot.AttachedObjectId.value_or("");
    Register();
    LoadStacks(saveSnapshot);
}

void Storage::Reload(const Persistence::StorageComponentSaveModel& saveSnapshot)
{
    // The old id has to leave the id system before id_ is overwritten, as nothing else here
    // remembers it.
    if (registered_ && ids_) ids_->UnregisterIdentifiable(id_);
    id_ = saveSnapshot.Id.value_or("");
    Register();
    LoadStacks(saveSnapshot);
}

// Replaces all stacks without firing registration or amount events, so listeners must read the
// result themselves. Null entries, and those for which the factory returns null, are left out.
void Storage::LoadStacks(const Persistence::StorageComponentSaveModel& saveSnapshot)
{
    stacks_.clear();
    list_.clear();
    if (!saveSnapshot.ProductsStorage) return;
    for (const auto& [productId, stack] : *saveSnapshot.ProductsStorage) {
        if (!stack) continue;
        auto product = factory_->Create(*stack);
        if (!product) continue;
        Economy::IProduct* raw = product.get();
        auto [it, added] = stacks_.try_emplace(productId, std::move(product));
        // A repeated product id keeps the first stack. Listing only what was added keeps list_
        // free of pointers to a discarded product.
        if (added) list_.push_back(raw);
    }
}

Persistence::StorageComponentSaveModel Storage::GetSaveSnapshot() const
{
    Persistence::StorageComponentSaveModel save;
    save.Id = id_;
    save.AttachedObjectId = attachedObjectId_;
    // An empty storage still saves a product set that is present but empty. Stacks at 0 are saved
    // too.
    save.ProductsStorage.emplace();
    for (const Economy::IProduct* product : list_)
        save.ProductsStorage->Set(product->ProductDefinition().ProductId(),
                                  Persistence::Box<Persistence::ProductSaveModel>(product->GetSaveSnapshot()));
    return save;
}

void Storage::OnDestroy()
{
    if (registered_ && ids_) ids_->UnregisterIdentifiable(id_);
    registered_ = false;
}

Economy::IProduct* Storage::Find(const std::string& productId) const
{
    const auto it = stacks_.find(productId);
    return it == stacks_.end() ? nullptr : it->second.get();
}

Economy::IProduct& Storage::TryRegisterProductInStorage(const std::string& productId)
{
    // An existing stack is handed back unchanged and without an event.
    if (Economy::IProduct* found = Find(productId)) return *found;
    const Economy::IProductDefinition& definition = library_->GetProductDefinitionById(productId);
    auto product = factory_->Create(definition, 0);
    Economy::IProduct& ref = *product;
    // The stack lives behind a unique_ptr, so ref stays valid when the map rehashes. Both
    // containers are filled before the event, so a handler already finds the stack, still at 0.
    stacks_.emplace(productId, std::move(product));
    list_.push_back(&ref);
    onRegistered_.Invoke(*this, ref);
    return ref;
}

void Storage::Deposit(const std::string& productId, int64_t amount)
{
    if (amount < 0) throw Core::ArgumentError("Can't deposit negative amount.", "amount");
    Economy::IProduct& stack = TryRegisterProductInStorage(productId);
    // A stack saturates at the largest amount rather than wrapping round to a negative one.
    int64_t total = 0;
    if (__builtin_add_overflow(stack.Amount(), amount, &total)) total = std::numeric_limits<int64_t>::max();
    // The change reported is what really fitted: with a stack 5 below the maximum, a deposit of 10
    // reports 5.
    const int64_t added = total - stack.Amount();
    stack.SetAmount(total);
    onAmountChanged_.Invoke(*this, Core::ProductAmountChangedArgs{productId, stack.Amount(), added});
}

int64_t Storage::Withdraw(const std::string& productId, int64_t amount)
{
    if (amount < 0) throw Core::ArgumentError("Can't withdraw negative amount.", "amount");
    Economy::IProduct* stack = Find(productId);
    if (!stack) {
        // An unknown product still fires the event, with amount and change 0, but gets no stack.
        onAmountChanged_.Invoke(*this, Core::ProductAmountChangedArgs{productId, 0, 0});
        return 0;
    }
    const int64_t held = stack->Amount();
    int64_t taken = 0;
    // Holding 5, a request for 3 leaves 2 and takes 3; a request for 8 leaves 0 and takes 5,
    // reported as a change of -5.
    if (amount < held) {
        stack->SetAmount(held - amount);
        taken = amount;
    } else {
        stack->SetAmount(0);
        taken = held;
    }
    onAmountChanged_.Invoke(*this, Core::ProductAmountChangedArgs{productId, stack->Amount(), -taken});
    return taken;
}

// The amount is a limit for each stack, not for the total: stacks of 5 and 2 with amount 3 give 3
// and 2, leaving 2 and 0. The caller owns the returned products, which the factory makes anew; the
// emptied stacks stay registered.
std::vector<std::unique_ptr<Economy::IProduct>> Storage::WithdrawAll(int64_t amount)
{
    std::vector<std::unique_ptr<Economy::IProduct>> taken;
    // A handler may register stacks while we walk: walk a copy.
    const std::vector<Economy::IProduct*> stacks = list_;
    for (Economy::IProduct* stack : stacks) {
        const Economy::IProductDefinition& definition = stack->ProductDefinition();
        const int64_t n = Withdraw(definition.ProductId(), amount);
        if (n > 0) taken.push_back(factory_->Create(definition, n));
    }
    return taken;
}

// Goes through Withdraw so that listeners hear of each stack. The stacks stay registered at 0.
void Storage::ClearStorage()
{
    const std::vector<Economy::IProduct*> stacks = list_;
    for (Economy::IProduct* stack : stacks)
        Withdraw(stack->ProductDefinition().ProductId(), stack->Amount());
}

Economy::IProduct& Storage::GetStoredProduct(const std::string& productId)
{
    // Asking this way registers a missing product, unlike GetStoredProductAmount, which answers 0
    // and changes nothing.
    return TryRegisterProductInStorage(productId);
}

int64_t Storage::GetStoredProductAmount(const std::string& productId) const
{
    const Economy::IProduct* stack = Find(productId);
    return stack ? stack->Amount() : 0;
}

std::vector<Economy::IProduct*> Storage::GetStoredProducts() const
{
    std::vector<Economy::IProduct*> out;
    for (Economy::IProduct* stack : list_)
        if (stack->Amount() > 0) out.push_back(stack);
    return out;
}

bool Storage::HasProduct(const std::string& productId, int64_t amount) const
{
    const Economy::IProduct* stack = Find(productId);
    // A product without a stack gives false even for amount 0, while a registered one at 0 gives
    // true.
    return stack && stack->Amount() >= amount;
}

int64_t Storage::ProductsCount() const
{
    int64_t sum = 0;
    for (const Economy::IProduct* stack : list_)
        sum += stack->Amount();
    return sum;
}

bool Storage::IsEmpty(bool considerReservations, bool considerDeliveries) const
{
    // Each sum on its own: stock and reservations must not cancel out into "empty".
    int64_t amounts = 0, reserved = 0, delivered = 0;
    for (const Economy::IProduct* stack : list_) {
        amounts += stack->Amount();
        reserved += stack->ReservedAmount();
        delivered += stack->DeliveredAmount();
    }
    // No stock but 3 reserved counts as empty only when reservations are not considered.
    return amounts == 0 && (!considerReservations || reserved == 0) && (!considerDeliveries || delivered == 0);
}

void Storage::UnregisterProduct(const std::string& productId)
{
    const auto it = stacks_.find(productId);
    if (it == stacks_.end()) return;
    // Ownership moves to a local first: the stack is out of both containers before the event, yet
    // lives until the handlers have run. It is destroyed on return, so a handler must not keep the
    // reference.
    std::unique_ptr<Economy::IProduct> stack = std::move(it->second);
    stacks_.erase(it);
    list_.erase(std::find(list_.begin(), list_.end(), stack.get()));
    onUnregistered_.Invoke(*this, *stack);
}

// The stack asserts a positive amount itself and changes the mark all the same.
void Storage::LockProductReservation(const std::string& productId, int64_t reservationAmount)
{
    // A product without a stack gets one at 0 first, which fires the registration event; the three
    // methods below do the same.
    TryRegisterProductInStorage(productId).LockReservation(reservationAmount);
}

void Storage::FreeProductReservation(const std::string& productId, int64_t reservationAmount)
{
    TryRegisterProductInStorage(productId).FreeReservation(reservationAmount);
}

void Storage::LockProductDelivery(const std::string& productId, int64_t deliveryAmount)
{
    TryRegisterProductInStorage(productId).LockDelivery(deliveryAmount);
}

void Storage::FreeProductDelivery(const std::string& productId, int64_t deliveryAmount)
{
    TryRegisterProductInStorage(productId).FreeDelivery(deliveryAmount);
}

} // namespace QMX::MapObjects

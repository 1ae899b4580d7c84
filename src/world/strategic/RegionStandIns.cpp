/*
 * Holds product lines in plain vectors and carries them in and out of save models. The storage is
 * the centre: the buffer keeps a pointer to it, the extractor a pointer to the buffer, and the
 * opening tracker withdraws straight from the storage's own entries. Initialize makes those links
 * and Reload does not restore them, so a loaded component needs Initialize first and Reload after
 * it; the other order would replace the saved storage and extractor ids with new ones and clear
 * saved products.
 */
#include "world/strategic/RegionStandIns.hpp"

#include <algorithm>

#include "core/shared/IdGenerator.hpp"
#include "economy/products/IProductDefinitions.hpp"

namespace QMX::World {
namespace {

Persistence::ProductStacks ToStacks(const std::vector<StoredProduct>& products)
{
    // The optional is engaged even for an empty list, so an empty storage is saved as an empty set
    // and not as an absent one.
    Persistence::ProductStacks stacks{std::in_place};
    for (const StoredProduct& p : products) {
        Persistence::ProductSaveModel m;
        m.ProductId = p.ProductId;
        m.ProductAmount = p.Amount;
        m.LockedDeliveryAmount = p.DeliveredAmount;
        stacks->Set(p.ProductId, Persistence::Box<Persistence::ProductSaveModel>::Make(std::move(m)));
    }
    return stacks;
}

// The product id comes from the map's key, not from the saved model. Absent stacks give an empty
// list, and entries without a model are skipped.
std::vector<StoredProduct> FromStacks(const Persistence::ProductStacks& stacks)
{
    std::vector<StoredProduct> out;
    if (!stacks) return out;
    for (const auto& [id, product] : *stacks)
        if (product) out.push_back({id, product->ProductAmount, product->LockedDeliveryAmount});
    return out;
}

} // namespace

void RegionStorage::Initialize(const std::string& attachedObjectId)
{
    id_ = Core::IdGenerator::GenerateNewUniqueId(16);
    attachedObjectId_ = attachedObjectId;
    products_.clear();
}

void RegionStorage::Reload(const Persistence::StorageComponentSaveModel* save)
{
    // Without a save the current contents stay. With one, absent ids keep their present value, but
    // absent product stacks empty the storage, because FromStacks then returns no lines.
    if (!save) return;
    if (save->Id) id_ = *save->Id;
    if (save->AttachedObjectId) attachedObjectId_ = *save->AttachedObjectId;
    products_ = FromStacks(save->ProductsStorage);
}

Persistence::Box<Persistence::StorageComponentSaveModel> RegionStorage::GetSaveSnapshot() const
{
    Persistence::StorageComponentSaveModel m;
    m.Id = id_;
    m.AttachedObjectId = attachedObjectId_;
    m.ProductsStorage = ToStacks(products_);
    return Persistence::Box<Persistence::StorageComponentSaveModel>::Make(std::move(m));
}

// The reference points into the vector: registering another product may move the entries and leave
// it dangling, so use it before asking for a new product.
StoredProduct& RegionStorage::GetStoredProduct(const std::string& productId)
{
    for (StoredProduct& p : products_)
        if (p.ProductId == productId) return p;
    return products_.emplace_back(StoredProduct{productId, 0, 0});
}

std::vector<StoredProduct> RegionStorage::GetStoredProducts() const
{
    std::vector<StoredProduct> out;
    for (const StoredProduct& p : products_)
        if (p.Amount > 0) out.push_back(p);
    return out;
}

// Unlike GetStoredProduct this registers nothing, so a product without an entry gives false even
// for an amount of 0.
bool RegionStorage::HasProduct(const std::string& productId, int64_t amount) const
{
    return std::any_of(products_.begin(), products_.end(),
                       [&](const StoredProduct& p) { return p.ProductId == productId && p.Amount >= amount; });
}

void RegionStorage::Add(const std::string& productId, int64_t amount)
{
    StoredProduct& p = GetStoredProduct(productId);
    // Taking 8 from 5 leaves 0, not -3, and the caller isn't told of the 3 that were short.
    p.Amount = std::max<int64_t>(0, p.Amount + amount);
}

void RegionStorageBuffer::Initialize(const std::string& attachedToObjectId, int baseBufferSize, RegionStorage& storage)
{
    attachedToObjectId_ = attachedToObjectId;
    baseBufferSize_ = baseBufferSize;
    storage_ = &storage;
    buffered_.clear();
}

void RegionStorageBuffer::Reload(const Persistence::StorageBufferSaveModel* save)
{
    if (!save) return;
    if (save->AttachedToObjectId) attachedToObjectId_ = *save->AttachedToObjectId;
    // The buffer size and target storage are not in the save; they stay as Initialize set them.
    buffered_ = FromStacks(save->BufferedProducts);
}

Persistence::Box<Persistence::StorageBufferSaveModel> RegionStorageBuffer::GetSaveSnapshot() const
{
    Persistence::StorageBufferSaveModel m;
    m.AttachedToObjectId = attachedToObjectId_;
    m.BufferedProducts = ToStacks(buffered_);
    return Persistence::Box<Persistence::StorageBufferSaveModel>::Make(std::move(m));
}

void RegionProductExtractor::Initialize(const Economy::IProductionChainDefinition& producer,
                                        const std::string& attachedToObjectId, RegionStorageBuffer& output)
{
    id_ = Core::IdGenerator::GenerateNewUniqueId(16);
    producer_ = &producer;
    attachedToObjectId_ = attachedToObjectId;
    output_ = &output;
    state_ = Persistence::ProductExtractorState::TurnedOff;
    on_ = false;
}

// Before Initialize only the switch is remembered and the state stays NotInitialized; Initialize
// then sets the switch back to off.
void RegionProductExtractor::TurnOnOff(bool on)
{
    on_ = on;
    if (state_ != Persistence::ProductExtractorState::NotInitialized)
        state_ = on ? Persistence::ProductExtractorState::TurnedOn : Persistence::ProductExtractorState::TurnedOff;
}

void RegionProductExtractor::Reload(const Persistence::ProductExtractorComponentSaveModel& save)
{
    if (save.Id) id_ = *save.Id;
    if (save.AttachedToObjectId) attachedToObjectId_ = *save.AttachedToObjectId;
    // Switch and state are restored separately, as saved, without passing through TurnOnOff.
    on_ = save.TurnOnSwitch;
    state_ = save.ExtractorState;
    leftover_ = save.ProductionLeftOver;
}

Persistence::Box<Persistence::ProductExtractorComponentSaveModel> RegionProductExtractor::GetSaveSnapshot() const
{
    Persistence::ProductExtractorComponentSaveModel m;
    // Empty ids are left out, so that Reload keeps the id it already has instead of taking an
    // empty one.
    if (!id_.empty()) m.Id = id_;
    if (!attachedToObjectId_.empty()) m.AttachedToObjectId = attachedToObjectId_;
    m.TurnOnSwitch = on_;
    m.ExtractorState = state_;
    m.ProductionLeftOver = leftover_;
    return Persistence::Box<Persistence::ProductExtractorComponentSaveModel>::Make(std::move(m));
}

RegionOpeningTracker::RegionOpeningTracker(RegionStorage& watched, std::vector<StoredProduct> needs)
    : watched_(watched), needs_(std::move(needs))
{
    // Takes what is already in stock, so a need can be met before the first later call.
    Check();
}

// Each need's Amount counts down and so is what is still missing: with 25 stored and 40 needed, 25
// are taken, the storage drops to 0 and 15 remain. Nothing here reacts to arrivals, so the owner
// has to call this again after them.
void RegionOpeningTracker::Check()
{
    for (StoredProduct& need : needs_) {
        if (need.Amount <= 0) continue;
        // This registers an empty entry for a needed product the storage has never held. The
        // reference is used up before the next lookup can move the entries.
        StoredProduct& stored = watched_.GetStoredProduct(need.ProductId);
        const int64_t taken = std::min(stored.Amount, need.Amount);
        stored.Amount -= taken;
        need.Amount -= taken;
        need.DeliveredAmount = stored.DeliveredAmount;
    }
}

// An empty list of needs counts as filled.
bool RegionOpeningTracker::IsFilled() const
{
    int64_t missing = 0;
    for (const StoredProduct& need : needs_)
        missing += need.Amount;
    return missing <= 0;
}

} // namespace QMX::World

/*
 * Tells transport, for three kinds of building, where to pick up, where to drop off and which
 * products move in each direction. Initialize runs the base part first and then AttachParts, which
 * sets the attached storage and the deposit decider. The two query methods keep no state of their
 * own: they read the producer, recipe or storage afresh on each call. An empty result means that
 * nothing moves that way at the moment.
 */
#include "mapobjects/buildings/BuildingTargetables.hpp"

#include <limits>
#include <stdexcept>

#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductProcessor.hpp"

namespace QMX::MapObjects {

namespace {

// Looks on the same scene object, so the sibling must have been added before Initialize runs. A
// missing one throws instead of giving null, which lets callers take the address of the result
// without a check. The text in what goes only into the message.
template <class T> T& Sibling(const engine::Component& self, const char* what)
{
    T* found = self.Object().GetComponent<T>();
    if (!found) throw std::logic_error(std::string("A building targetable needs its sibling ") + what + ".");
    return *found;
}

} // namespace

void ProductExtractorBuildingTargetable::Initialize(const std::string& relatedObjectId)
{
    RegionalTargetable::Initialize(relatedObjectId);
    AttachParts();
}

// Restoring takes the same last step as a fresh start: the storage and the buffer are looked up
// among the siblings, not taken from the snapshot here.
void ProductExtractorBuildingTargetable::Initialize(const Persistence::TargetableComponentSaveModel& saveSnapshot)
{
    RegionalTargetable::Initialize(saveSnapshot);
    AttachParts();
}

void ProductExtractorBuildingTargetable::AttachParts()
{
    SetAttachedStorage(&Sibling<Storage>(*this, "Storage"));
    SetDepositDecider(&Sibling<StorageBuffer>(*this, "StorageBuffer"));
}

// Looked up on each call and allowed to be null, unlike the siblings AttachParts insists on; both
// query methods check the result.
ProductExtractor* ProductExtractorBuildingTargetable::Extractor() const
{
    return Object().GetComponent<ProductExtractor>();
}

std::vector<const Economy::IProductDefinition*>
ProductExtractorBuildingTargetable::GetMovedProductDefinitions(MissionDirection direction) const
{
    const ProductExtractor* extractor = Extractor();
    // An extractor without production data, or whose data names no product, gives an empty list,
    // just as the pull direction does.
    if (direction != MissionDirection::Push || !extractor || !extractor->ProductionData()) return {};
    const Economy::IProductDefinition* product = extractor->ProductionData()->ProducedProduct();
    return product ? std::vector<const Economy::IProductDefinition*>{product}
                   : std::vector<const Economy::IProductDefinition*>{};
}

std::vector<ProductTransfer> ProductExtractorBuildingTargetable::GetMovedProducts(MissionDirection direction) const
{
    const ProductExtractor* extractor = Extractor();
    if (direction != MissionDirection::Push || !extractor || !extractor->ProductionData() ||
        !extractor->ProductionData()->ProducedProduct())
        return {};
    const std::string& id = extractor->ProductionData()->ProducedProduct()->ProductId();
    // Counts only what lies in the attached storage, not what is still in the StorageBuffer. With
    // 40 units stored the result is one entry of 40; with none it is still one entry, of 0, so the
    // product stays listed.
    return {ProductTransfer{id, AttachedStorage() ? AttachedStorage()->GetStoredProductAmount(id) : 0}};
}

void ProductProcessorBuildingTargetable::Initialize(const std::string& relatedObjectId)
{
    RegionalTargetable::Initialize(relatedObjectId);
    AttachParts();
}

void ProductProcessorBuildingTargetable::Initialize(const Persistence::TargetableComponentSaveModel& saveSnapshot)
{
    RegionalTargetable::Initialize(saveSnapshot);
    AttachParts();
}

// The two ends can be different storages: pick-up uses the sibling Storage, while deposits go to
// the storage given to the constructor. When that one is null, the sibling serves both ends.
void ProductProcessorBuildingTargetable::AttachParts()
{
    Storage& own = Sibling<Storage>(*this, "Storage");
    SetAttachedStorage(&own);
    // Inputs are taken from the region's storage by the processor, so deliveries go there.
    SetDepositDecider(inputStorage_ ? static_cast<IProductDepositable*>(inputStorage_) : &own);
}

std::vector<const Economy::IProductDefinition*>
ProductProcessorBuildingTargetable::GetMovedProductDefinitions(MissionDirection direction) const
{
    const ProductProcessor* processor = Object().GetComponent<ProductProcessor>();
    // A missing processor and a processor without a recipe end the same way, in an empty list and
    // without an error.
    const Economy::IRecipeDefinition* recipe = processor ? processor->CraftingRecipe() : nullptr;
    if (!recipe) return {};
    std::vector<const Economy::IProductDefinition*> out;
    if (direction == MissionDirection::Push) {
        // The output is optional, so a push lists one product at most, while a pull lists one for
        // each input of the recipe.
        if (recipe->Output()) out.push_back(&recipe->Output()->Product());
    } else {
        for (const Economy::IProductInspector* input : recipe->Inputs())
            out.push_back(&input->Product());
    }
    return out;
}

std::vector<ProductTransfer> ProductProcessorBuildingTargetable::GetMovedProducts(MissionDirection direction) const
{
    const ProductProcessor* processor = Object().GetComponent<ProductProcessor>();
    const Storage* storage = Object().GetComponent<Storage>();
    // Missing components are logged because the building is wrongly assembled; a missing recipe
    // below is an ordinary state and returns quietly.
    if (!processor || !storage) {
        engine::Log::Error("No ProductProcessor or Storage on ProductProcessorBuildingTargetable.");
        return {};
    }
    const Economy::IRecipeDefinition* recipe = processor->CraftingRecipe();
    if (!recipe) return {};
    std::vector<ProductTransfer> out;
    if (direction == MissionDirection::Push) {
        if (const Economy::IProductInspector* output = recipe->Output()) {
            const std::string& id = output->Product().ProductId();
            // A push reports the stock at hand, which may be 0.
            out.push_back({id, storage->GetStoredProductAmount(id)});
        }
    } else {
        // A pull reports what the recipe asks for, whatever is already in stock. A recipe with
        // inputs of 3 and 2 units gives entries of 3 and 2 even when the storage holds plenty.
        for (const Economy::IProductInspector* input : recipe->Inputs())
            out.push_back({input->Product().ProductId(), input->Amount()});
    }
    return out;
}

void RegionAccessBuildingTargetable::Initialize(const std::string& relatedObjectId)
{
    RegionalTargetable::Initialize(relatedObjectId);
    AttachParts();
}

void RegionAccessBuildingTargetable::Initialize(const Persistence::TargetableComponentSaveModel& saveSnapshot)
{
    RegionalTargetable::Initialize(saveSnapshot);
    AttachParts();
}

void RegionAccessBuildingTargetable::AttachParts()
{
    // The region access building must be a sibling, but the storage comes from the constructor and
    // may be null, which the query methods check for.
    building_ = &Sibling<RegionAccessBuilding>(*this, "RegionAccessBuilding");
    SetAttachedStorage(regionStorage_);
    // The owner has to be set before the unloader is handed out, since Deposit dereferences it
    // without a check.
    unloader_.Owner = this;
    SetDepositDecider(&unloader_);
}

void RegionAccessBuildingTargetable::Unloader::Deposit(const std::string& productId, int64_t amount)
{
    // The buffer is asked for on each deposit and not kept, so deliveries switch over as soon as
    // the region has one. The inner test covers an empty function, which would throw if called.
    if (IProductDepositable* buffer = Owner->unloading_ ? Owner->unloading_() : nullptr)
        buffer->Deposit(productId, amount);
    else if (Owner->regionStorage_)
        Owner->regionStorage_->Deposit(productId, amount);
}

// The direction makes no difference here: what the storage lists can be both sent and taken. A
// product it does not list is not offered for pulling either.
std::vector<const Economy::IProductDefinition*>
RegionAccessBuildingTargetable::GetMovedProductDefinitions(MissionDirection) const
{
    std::vector<const Economy::IProductDefinition*> out;
    if (regionStorage_)
        for (const Economy::IProduct* held : regionStorage_->GetStoredProducts())
            out.push_back(&held->ProductDefinition());
    return out;
}

std::vector<ProductTransfer> RegionAccessBuildingTargetable::GetMovedProducts(MissionDirection direction) const
{
    std::vector<ProductTransfer> out;
    if (!regionStorage_) return out;
    // A push carries the amount held; a pull carries the largest int64_t as a mark for no limit.
    // With 25 units held, a push gives 25. Adding anything positive to the pull value would
    // overflow, so compare with it or take a minimum.
    for (const Economy::IProduct* held : regionStorage_->GetStoredProducts())
        out.push_back({held->ProductDefinition().ProductId(),
                       direction == MissionDirection::Push ? held->Amount() : std::numeric_limits<int64_t>::max()});
    return out;
}

} // namespace QMX::MapObjects

/*
 * Holds the product, recipe and chain definitions and answers lookups over them. Initialize must
 * run first: it fills the two maps and the chain list from the source, then validates them, and
 * the id, tier and chain queries read just these. Producer queries scan the buildings, which come
 * from a service of their own, and then the chains. Names and regions are worked out at the time
 * of the call from the current world regions and building locks, so two calls can give different
 * texts for one producer. The library stores plain pointers, so the definitions must outlive it.
 */
#include "economy/products/ProductLibrary.hpp"

#include <algorithm>
#include <string>

#include "core/shared/Errors.hpp"
#include "engine/di/TypeName.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Economy {

namespace {

// The string table that Translate looks its keys up in.
constexpr const char* MainTable = "QMXLang";

std::string TypeNameOf(const IProducerDefinition& producer)
{
    // typeid on a reference to a polymorphic object gives its runtime type, so the error texts
    // name the concrete producer class and not the interface.
    return engine::DemangledName(typeid(producer));
}

} // namespace

ProductLibrary::ProductLibrary(const IProductDefinitionSource& source, const IBuildingLibraryInformation& buildings,
                               const IWorldRegions& world, const engine::Localization& localization)
    : source_(source), buildings_(buildings), world_(world), localization_(localization)
{}

void ProductLibrary::Initialize()
{
    // The factory binding calls this before it builds the factory, and the container calls it as
    // well; the later call must not load again.
    if (initialized_) return;
    initialized_ = true;

    engine::Log::Information("Loading product definitions.");
    // emplace keeps the first entry, so of two definitions with one id the later is ignored. The
    // same holds for recipes.
    for (const IProductDefinition* product : source_.Products())
        products_.emplace(product->ProductId(), product);
    engine::Log::Information("Finished loading product definitions.");
    engine::Log::Information("Loading recipe definitions.");
    for (const IRecipeDefinition* recipe : source_.Recipes())
        recipes_.emplace(recipe->RecipeTypeId(), recipe);
    engine::Log::Information("Finished loading recipe definitions.");
    engine::Log::Information("Loading production chain definitions.");
    chains_ = source_.ProductionChains();
    engine::Log::Information("Finished loading production chain definitions.");

    // Validation waits until products, recipes and chains are all loaded.
    for (const auto& [id, product] : products_)
        source_.IsProductValid(*product);

    if (chains_.empty())
        throw Core::InvalidOperationError(
            "There are no production chain definitions: a region cannot be given a chain.");
    // The highest tier must be known before the gap check, which runs over the tiers below it.
    int32_t highestTier = 0;
    for (const IProductionChainDefinition* chain : chains_)
        highestTier = std::max(highestTier, chain->ChainTier());
    for (const IProductionChainDefinition* chain : chains_) {
        chain->IsDefinitionValid();
        // The tiers from 0 up to the highest must each have a chain. The highest is left out
        // because it was read from an existing chain. With tiers 0, 1 and 3 the loop tests 0, 1
        // and 2, and throws for 2; with a single chain of tier 0 it tests nothing.
        for (int32_t tier = 0; tier < highestTier; ++tier) {
            if (GetProductionChainByTier(tier)) continue;
            const std::string message =
                "There is a maximum Production Chain Tier of " + std::to_string(highestTier) +
                " but there is a chain missing in between. Missing Chain Tier is: " + std::to_string(tier);
            engine::Log::Error("{Message}", message);
            throw Core::InvalidOperationError(message);
        }
    }

    for (const auto& [id, recipe] : recipes_)
        source_.InitializeRecipe(*recipe);
    for (const auto& [id, product] : products_)
        CheckProductionUniqueness(*product);
}

// Collects the distinct producers of one product and logs a warning when there are two or more. It
// doesn't stop the load: GetProductProducer then answers with the first match, buildings before
// chains.
void ProductLibrary::CheckProductionUniqueness(const IProductDefinition& product) const
{
    std::vector<const IProducerDefinition*> producers;
    auto gather = [&](const IProducerDefinition* producer) {
        const IProductDefinition* made = producer->ProducedProduct();
        // A producer may have no product. Products are compared by id, not by address.
        if (!made || made->ProductId() != product.ProductId()) return;
        // A producer listed twice is the same pointer and counts once, so it can't raise the
        // warning alone.
        if (std::find(producers.begin(), producers.end(), producer) == producers.end()) producers.push_back(producer);
    };
    for (const IBuildingProducerDefinition* building : buildings_.ProducerBuildings())
        gather(building);
    for (const IProductionChainDefinition* chain : chains_)
        gather(chain);
    if (producers.size() < 2) return;
    std::string list;
    for (const IProducerDefinition* producer : producers)
        list += producer->ProducerAssetName() + ", ";
    engine::Log::Warning("{Message}", product.ProductId() +
                                          " is produced by more than one producer. Producers: " + list +
                                          " Make sure to have only one production source for each product due to "
                                          "Quorblen project constraint.");
}

// The result may be null and callers must test it: the value estimator falls back to 1 second for
// the product itself, but throws for a recipe input.
const IProducerDefinition* ProductLibrary::GetProductProducer(const std::string& productId) const
{
    for (const IBuildingProducerDefinition* building : buildings_.ProducerBuildings()) {
        const IProductDefinition* made = building->ProducedProduct();
        if (made && made->ProductId() == productId) return building;
    }
    for (const IProductionChainDefinition* chain : chains_) {
        const IProductDefinition* made = chain->ProducedProduct();
        if (made && made->ProductId() == productId) return chain;
    }
    return nullptr;
}

std::string ProductLibrary::GetProductProducerIcon(const IProducerDefinition& producer) const
{
    // The kind of producer is found by casting, here and in the two methods below. A new kind of
    // producer needs a branch in all three, or they throw for it.
    if (auto* building = dynamic_cast<const IBuildingProducerDefinition*>(&producer)) return building->BuildingIcon();
    if (dynamic_cast<const IProductionChainDefinition*>(&producer)) return LargeCityIcon;
    throw Core::InvalidOperationError("Could not resolve Producer icon for type " + TypeNameOf(producer));
}

std::string ProductLibrary::GetProductProducerName(const IProducerDefinition& producer) const
{
    // A locked building shows a general label in place of its name.
    if (auto* building = dynamic_cast<const IBuildingProducerDefinition*>(&producer))
        return buildings_.IsBuildingLocked(*building) ? Translate("LockedBuildingLabel") : building->Name();
    if (auto* chain = dynamic_cast<const IProductionChainDefinition*>(&producer)) {
        // A chain is named after the first region that runs it, matched by pointer. When no region
        // has it yet, the label for a future region stands in.
        for (const StrategicRegionInfo& region : world_.StrategicRegions())
            if (region.ProductionChain == chain) return region.RegionName;
        return Translate("FutureRegionLabel");
    }
    throw Core::InvalidOperationError("Could not resolve Producer name for type " + TypeNameOf(producer));
}

// For a building, joins the names of the regions whose chain uses it, in world order: two matches
// give "North & South", one gives "North". A chain belongs to no single region and gets the global
// label.
std::string ProductLibrary::GetProductProducerParentRegionName(const IProducerDefinition& producer) const
{
    if (auto* building = dynamic_cast<const IBuildingProducerDefinition*>(&producer)) {
        std::string names;
        for (const StrategicRegionInfo& region : world_.StrategicRegions()) {
            // A region may have no chain yet, and the lists below are read through it.
            if (!region.ProductionChain) continue;
            // The lists are held in locals so that begin and end belong to the same container.
            const auto extractors = region.ProductionChain->ExtractorBuildingsList();
            const auto processors = region.ProductionChain->ProcessorBuildingsList();
            const bool uses =
                std::any_of(extractors.begin(), extractors.end(), [&](auto* b) { return b == building; }) ||
                std::any_of(processors.begin(), processors.end(), [&](auto* b) { return b == building; });
            // One test covers both lists, so a region whose chain has the building in both is
            // still named once.
            if (!uses) continue;
            if (!names.empty()) names += " & ";
            names += region.RegionName;
        }
        return names.empty() ? Translate("FutureRegionLabel") : names;
    }
    if (dynamic_cast<const IProductionChainDefinition*>(&producer)) return Translate("GlobalProductionLabel");
    throw Core::InvalidOperationError("Could not resolve Producer parent region name for type " + TypeNameOf(producer));
}

const IProductDefinition& ProductLibrary::GetProductDefinitionById(const std::string& id) const
{
    auto it = products_.find(id);
    if (it == products_.end())
        throw Core::KeyNotFoundError("The given key '" + id + "' was not present in the products.");
    return *it->second;
}

// Null means that no chain has the tier. Initialize relies on this to find gaps.
const IProductionChainDefinition* ProductLibrary::GetProductionChainByTier(int32_t tier) const
{
    for (const IProductionChainDefinition* chain : chains_)
        if (chain->ChainTier() == tier) return chain;
    return nullptr;
}

const IRecipeDefinition& ProductLibrary::GetRecipeDefinitionById(const std::string& id) const
{
    auto it = recipes_.find(id);
    if (it == recipes_.end())
        throw Core::KeyNotFoundError("The given key '" + id + "' was not present in the recipes.");
    return *it->second;
}

std::vector<int32_t> ProductLibrary::GetProductionChainTierForProduct(const std::string& productId) const
{
    std::vector<int32_t> tiers;
    for (const IProductionChainDefinition* chain : chains_)
        for (const IProductDefinition* product : chain->ProductsInChain())
            if (product && product->ProductId() == productId) {
                tiers.push_back(chain->ChainTier());
                // Leaves this chain's products after the first match, so a chain that lists the
                // product twice adds its tier once. A product in the chains of tier 0 and 2 gives
                // {0, 2}; one in no chain gives an empty list.
                break;
            }
    return tiers;
}

std::string ProductLibrary::Translate(const char* key) const
{
    return localization_.Get(MainTable, key);
}

} // namespace QMX::Economy

/*
 * Validates products, recipes and production chains, and builds the recipe entries that the rest
 * of the game reads. A recipe's Initialize() turns the authored rows into entries with multiplied
 * amounts; Inputs() and the recipe check work on those entries, so it has to run before them.
 */
#include "mapobjects/definitions/ProductDefinitions.hpp"

#include "engine/log/Log.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"

namespace QMX::MapObjects {

bool ProductDefinition::IsDefinitionValid() const
{
    if (ProductNameString.IsEmpty() || ProductName().empty()) {
        engine::Log::Error("ProductDefinition: {Name} name needs translated phrase.", Name());
        return false;
    }
    if (IconEmoji.empty()) {
        engine::Log::Error("ProductDefinition: {Name} needs an icon reference.", Name());
        return false;
    }
    return true;
}

void CraftingRecipeDefinition::Initialize()
{
    // Clearing first lets Initialize() run again without doubling the inputs. It also destroys the
    // old entries, so pointers from an earlier Inputs() call must not be kept across it.
    output_.reset();
    inputs_.clear();
    if (OutputProduct.Product)
        output_ = std::make_unique<CraftingRecipeEntry>(*OutputProduct.Product,
                                                        OutputProduct.WholeAmount() * OutputMultiplier);
    // Rows without a product are skipped. A whole amount of 3 with a multiplier of 2 becomes an
    // entry of 6.
    for (const ProductInspector& input : InputProducts)
        if (input.Product) inputs_.emplace_back(*input.Product, input.WholeAmount() * InputMultiplier);
}

std::vector<const Economy::IProductInspector*> CraftingRecipeDefinition::Inputs() const
{
    std::vector<const Economy::IProductInspector*> out;
    out.reserve(inputs_.size());
    // The pointers refer to entries the recipe owns; the caller must not delete them.
    for (const CraftingRecipeEntry& entry : inputs_)
        out.push_back(&entry);
    return out;
}

bool CraftingRecipeDefinition::IsDefinitionValid() const
{
    auto fail = [&](const std::string& problem) {
        engine::Log::Error("{Message}", "Recipe definition: " + Name() + problem);
        return false;
    };
    // Also the result for a recipe that was not initialized yet, as the built entry is tested and
    // not the authored row.
    if (!output_) return fail(" has no specified output product.");
    if (output_->Amount() < 1)
        return fail(" has output amount specified as 0 or less. Output amount should be a positive number.");
    if (inputs_.empty()) return fail(" has no specified input products.");
    for (const CraftingRecipeEntry& input : inputs_)
        if (input.Amount() < 1)
            return fail(" has one of the inputs amount specified as 0 or less. Input amount should be a positive "
                        "number.");
    return true;
}

std::vector<const Economy::IProductExtractorDefinition*> ProductionChainDefinition::ExtractorBuildingsList() const
{
    // Converts each building pointer to its interface, which needs the full class from
    // BuildingDefinitions.hpp.
    return {ExtractorBuildings.begin(), ExtractorBuildings.end()};
}

std::vector<const Economy::IProductProcessorDefinition*> ProductionChainDefinition::ProcessorBuildingsList() const
{
    return {ProcessorBuildings.begin(), ProcessorBuildings.end()};
}

std::vector<const Economy::IProductDefinition*> ProductionChainDefinition::ProductsInChain() const
{
    std::vector<const Economy::IProductDefinition*> products;
    products.reserve(ProcessorBuildings.size() + ExtractorBuildings.size());
    // Processor products come first, then extracted ones. Nothing is filtered: two buildings with
    // the same product list it twice, and a building without a product adds a null, so callers
    // must allow for both.
    for (const ProductProcessorBuildingDefinition* processor : ProcessorBuildings)
        products.push_back(processor->ProducedProduct());
    for (const ProductExtractorBuildingDefinition* extractor : ExtractorBuildings)
        products.push_back(extractor->ProducedProduct());
    return products;
}

bool ProductionChainDefinition::IsDefinitionValid() const
{
    auto fail = [&](const char* problem) {
        engine::Log::Error("{Message}", "ProductionChainDefinition: " + Name() + problem);
        return false;
    };
    if (ExtractorBuildings.empty()) return fail(" has no extractor building definitions in the production chain.");
    if (ProcessorBuildings.empty()) return fail(" has no processor building definitions in the production chain.");
    // The final product only has to be set; it is not compared with what the chain's buildings
    // produce.
    if (!Final) return fail(" has no final product specified.");
    return true;
}

} // namespace QMX::MapObjects

/*
 * Checks resource patch and building definitions before use and works out what the producing
 * buildings make, how much and in what time. Each IsDefinitionValid runs its base class check
 * first and stops at the first problem, so one call logs at most one error and a later problem
 * shows only once the earlier one is mended. The getters follow pointers to shared values, patches
 * and recipes and return 0 or null where a link is missing.
 */
#include "mapobjects/definitions/BuildingDefinitions.hpp"

#include "engine/log/Log.hpp"

namespace QMX::MapObjects {

bool MapObjectDefinition::IsDefinitionValid() const
{
    // Tests the translation, not the key, so a name whose phrase comes out empty is refused too.
    if (TranslatedName().empty()) {
        engine::Log::Error("MapObjectDefinition: {Name} name needs translated phrase.", Name());
        return false;
    }
    return true;
}

bool ResourcePatchDefinition::IsDefinitionValid() const
{
    if (!MapObjectDefinition::IsDefinitionValid()) return false;
    // Extractors get their product through the patch, so a patch without one would leave them
    // nothing to produce.
    if (!ExtractableProductDefinition) {
        engine::Log::Error("ResourcePatchDefinition: {Name} name needs product definition that it allows to extract.",
                           Name());
        return false;
    }
    return true;
}

bool BuildingDefinition::IsDefinitionValid() const
{
    if (!MapObjectDefinition::IsDefinitionValid()) return false;
    // Refuses both a description that was never set and one whose translation comes out empty.
    if (DescriptionString.IsEmpty() || Description().empty()) {
        engine::Log::Error("BuildableBuildingDefinition: {Name} description needs translated phrase.", Name());
        return false;
    }
    if (BuildingIconEmoji.empty()) {
        engine::Log::Error("BuildableBuildingDefinition: {Name} has no icon reference.", Name());
        return false;
    }
    if (!UpgradePricingModel) {
        engine::Log::Error("BuildableBuildingDefinition: {Name} has no upgrade pricing model attached.", Name());
        return false;
    }
    // Tests only that an effect group id is given, not that a group with this id exists.
    if (ApplicableEffects.empty()) {
        engine::Log::Error("BuildableBuildingDefinition: {Name} has no upgrade effect scaling model.", Name());
        return false;
    }
    // Only the presence of the purchase data is tested here; its times and cost are covered by the
    // check of PurchasableData itself.
    if (!Purchase) {
        engine::Log::Error("BuildableBuildingDefinition: {Name} has no purchasable data.", Name());
        return false;
    }
    // Without the shared value UpgradeTime() would return 0.
    if (!SharedUpgradeTime) {
        engine::Log::Error("BuildableBuildingDefinition: {Name} has no SharedValue provided for upgrade time.", Name());
        return false;
    }
    // Every building is drawn on the map: a kind without a picture would stand there invisible.
    if (!GameModelData.IsSet()) {
        engine::Log::Error("BuildableBuildingDefinition: {Name} has no game model.", Name());
        return false;
    }
    return true;
}

bool FuelStationBuildingDefinition::IsDefinitionValid() const
{
    if (!BuildingDefinition::IsDefinitionValid()) return false;
    // Written as a negated comparison so that NaN fails as well. A radius of exactly 0.001 is
    // refused, 0.002 passes.
    if (!(RadiusKm > 0.001f)) {
        engine::Log::Error("FuelStationBuildingDefinition: {Name} has a radius increase set to zero or below.", Name());
        return false;
    }
    return true;
}

float ProductExtractorBuildingDefinition::ProductionTime() const
{
    // The 0 for a missing value never comes from a definition that passed the check below.
    return ExtractionTime ? ExtractionTime->Value : 0;
}

const Economy::IProductDefinition* ProductExtractorBuildingDefinition::ProducedProduct() const
{
    // Null when there is no patch, and also when the patch names no product; the second case is
    // caught by the patch's own check, not by the extractor's.
    return ResourcePatch ? ResourcePatch->ExtractableProduct() : nullptr;
}

bool ProductExtractorBuildingDefinition::IsDefinitionValid() const
{
    if (!BuildingDefinition::IsDefinitionValid()) return false;
    // The qualified call gives the asset name. A plain Name() here would pick the override in
    // ProducerBuildingDefinition, which returns the translated name.
    const std::string& name = Core::Definition::Name();
    if (ExtractionAmount <= 0) {
        engine::Log::Error("ProductExtractorBuildingDefinition: {Name} has a negative or zero extraction speed.", name);
        return false;
    }
    if (!ExtractionTime) {
        engine::Log::Error("ProductExtractorBuildingDefinition: {Name} has no extraction time.", name);
        return false;
    }
    // A cycle of no time repeats for ever when nothing stops it.
    if (!(ExtractionTime->Value > 0)) {
        engine::Log::Error("ProductExtractorBuildingDefinition: {Name} has an extraction time of zero or below.", name);
        return false;
    }
    if (!ResourcePatch) {
        engine::Log::Error("ProductExtractorBuildingDefinition: {Name} has no reference to resource patch. It won't be "
                           "able to determine what and where it can extract.",
                           name);
        return false;
    }
    return true;
}

int64_t ProductProcessorBuildingDefinition::ProductionAmount() const
{
    // Amount and product both come from the recipe's output, so a missing recipe and a recipe
    // without output end alike: 0 here, null in ProducedProduct().
    const Economy::IProductInspector* output = Recipe ? Recipe->Output() : nullptr;
    return output ? output->Amount() : 0;
}

const Economy::IProductDefinition* ProductProcessorBuildingDefinition::ProducedProduct() const
{
    const Economy::IProductInspector* output = Recipe ? Recipe->Output() : nullptr;
    return output ? &output->Product() : nullptr;
}

bool ProductProcessorBuildingDefinition::IsDefinitionValid() const
{
    if (!BuildingDefinition::IsDefinitionValid()) return false;
    const std::string& name = Core::Definition::Name();
    // Only the link to the recipe is tested; its output and inputs are covered by
    // CraftingRecipeDefinition::IsDefinitionValid().
    if (!Recipe) {
        engine::Log::Error("ProductProcessorBuildingDefinition: {Name} has no crafting recipe specified. It cannot "
                           "know what its going to produce.",
                           name);
        return false;
    }
    if (!ProductionTimeValue) {
        engine::Log::Error("ProductProcessorBuildingDefinition: {Name} has no production time.", name);
        return false;
    }
    // The negated comparison refuses NaN along with zero and negative times.
    if (!(ProductionTimeValue->Value > 0)) {
        engine::Log::Error("ProductProcessorBuildingDefinition: {Name} has a production time of zero or below.", name);
        return false;
    }
    return true;
}

} // namespace QMX::MapObjects

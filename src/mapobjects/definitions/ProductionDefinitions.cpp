#include "mapobjects/definitions/ProductionDefinitions.hpp"

#include <algorithm>

#include "economy/progress/IProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"

namespace QMX::MapObjects {

namespace {

using engine::DefinitionReader;

template <class T>
const T* Lookup(const Core::DefinitionLibrary<T>& library, const DefinitionReader& r, std::string_view field,
                const std::string& id, const char* what)
{
    const std::shared_ptr<T> found = library.Find(id);
    if (!found) r.Fail(field, std::string("names no ") + what + " \"" + id + "\"");
    return found.get();
}

ProductInspector ReadInspector(const DefinitionReader& r, std::string_view field,
                               const Core::DefinitionLibrary<ProductDefinition>& products)
{
    ProductInspector inspector;
    inspector.Product = Lookup(products, r, "product", r.Required<std::string>("product"), "product");
    inspector.Amount = r.Optional<float>("amount", 1.0f);
    (void)field;
    return inspector;
}

bool IsKind(const DefinitionReader& r, std::string_view kind)
{
    return r.Optional<std::string>("kind", "") == kind;
}

void ReadBuilding(const DefinitionReader& r, BuildingDefinition& building, const engine::Localization& localization)
{
    building.Localization = &localization;
    building.NameString = LocalizedString::Read(r, "nameString");
    building.DescriptionString = LocalizedString::Read(r, "descriptionString");
    building.BuildingIconEmoji = r.Required<std::string>("buildingIcon");
    building.UnlockedWithFlag = r.RequiredEnum<Core::ProgressUnlockType>("unlockedWith");
}

} // namespace

ProductionDefinitions::ProductionDefinitions(const engine::AssetStore& store, const engine::Localization& localization)
    : sharedValues_(
          store,
          [](const DefinitionReader& r) {
              auto value = std::make_shared<SharedValue>();
              value->Value = r.Required<float>("Value");
              return value;
          },
          SharedValuesFolder),
      products_(
          store,
          [&localization](const DefinitionReader& r) {
              auto product = std::make_shared<ProductDefinition>();
              product->IconEmoji = r.Required<std::string>("icon");
              product->ProductTier = r.Required<int32_t>("tier");
              product->ProductNameString = LocalizedString::Read(r, "productNameString");
              product->Localization = &localization;
              return product;
          },
          ProductsFolder),
      patches_(
          store,
          [this, &localization](const DefinitionReader& r) -> std::shared_ptr<ResourcePatchDefinition> {
              if (!IsKind(r, "ResourcePatchDefinition")) return nullptr;
              auto patch = std::make_shared<ResourcePatchDefinition>();
              patch->Localization = &localization;
              patch->NameString = LocalizedString::Read(r, "nameString");
              patch->ExtractableProductDefinition =
                  Lookup(products_, r, "extractableProduct", r.Required<std::string>("extractableProduct"), "product");
              const int32_t type = r.Required<int32_t>("resourceType");
              if (type != 0 && type != 1) r.Fail("resourceType", "must be 0 (Scattered) or 1 (Continuous)");
              patch->ResourceType = static_cast<ResourcePatchType>(type);
              patch->AtlasOffset = r.Optional<int32_t>("atlasOffset", 0);
              patch->AtlasTileCount = r.Optional<int32_t>("atlasTileCount", 1);
              return patch;
          },
          MapObjectsFolder),
      recipes_(
          store,
          [this](const DefinitionReader& r) {
              auto recipe = std::make_shared<CraftingRecipeDefinition>();
              for (const DefinitionReader& input : r.Array("inputProducts"))
                  recipe->InputProducts.push_back(ReadInspector(input, "inputProducts", products_));
              recipe->OutputProduct = ReadInspector(r.Object("outputProduct"), "outputProduct", products_);
              recipe->Initialize();
              return recipe;
          },
          RecipesFolder),
      buildings_(
          store,
          [this, &localization](const DefinitionReader& r) -> std::shared_ptr<BuildingDefinition> {
              if (IsKind(r, "ProductExtractorBuildingDefinition")) {
                  auto extractor = std::make_shared<ProductExtractorBuildingDefinition>();
                  ReadBuilding(r, *extractor, localization);
                  extractor->ExtractionAmount = r.Required<float>("extractionAmount");
                  extractor->MinigameType = r.Optional<int32_t>("type", 0);
                  extractor->ExtractionTime = Lookup(sharedValues_, r, "extractionTime",
                                                     r.Required<std::string>("extractionTime"), "shared value");
                  extractor->ResourcePatch =
                      Lookup(patches_, r, "resourcePatchDefinition", r.Required<std::string>("resourcePatchDefinition"),
                             "resource patch");
                  return extractor;
              }
              if (IsKind(r, "ProductProcessorBuildingDefinition")) {
                  auto processor = std::make_shared<ProductProcessorBuildingDefinition>();
                  ReadBuilding(r, *processor, localization);
                  processor->Recipe =
                      Lookup(recipes_, r, "craftingRecipe", r.Required<std::string>("craftingRecipe"), "recipe");
                  processor->ProductionTimeValue = Lookup(sharedValues_, r, "productionTime",
                                                          r.Required<std::string>("productionTime"), "shared value");
                  return processor;
              }
              return nullptr; // a kind the map objects read elsewhere
          },
          MapObjectsFolder),
      chains_(
          store,
          [this](const DefinitionReader& r) {
              auto chain = std::make_shared<ProductionChainDefinition>();
              const int32_t type = r.Required<int32_t>("chainType");
              if (type != 0 && type != 1) r.Fail("chainType", "must be 0 (Regional) or 1 (Macro)");
              chain->Type = static_cast<Economy::ProductionChainType>(type);
              chain->Tier = r.Required<int32_t>("chainTier");
              auto building = [&](std::string_view field, const std::string& id) {
                  return Lookup(buildings_, r, field, id, "building");
              };
              for (const std::string& id : r.RequiredList<std::string>("extractorBuildingsList")) {
                  auto* extractor =
                      dynamic_cast<const ProductExtractorBuildingDefinition*>(building("extractorBuildingsList", id));
                  if (!extractor) r.Fail("extractorBuildingsList", "\"" + id + "\" is not an extractor building");
                  chain->ExtractorBuildings.push_back(extractor);
              }
              for (const std::string& id : r.RequiredList<std::string>("processorBuildingsList")) {
                  auto* processor =
                      dynamic_cast<const ProductProcessorBuildingDefinition*>(building("processorBuildingsList", id));
                  if (!processor) r.Fail("processorBuildingsList", "\"" + id + "\" is not a processor building");
                  chain->ProcessorBuildings.push_back(processor);
              }
              chain->Final = Lookup(products_, r, "finalProduct", r.Required<std::string>("finalProduct"), "product");
              return chain;
          },
          ChainsFolder)
{}

std::vector<const Economy::IProductDefinition*> ProductionDefinitions::Products() const
{
    std::vector<const Economy::IProductDefinition*> out;
    for (const auto& [id, product] : products_.Definitions())
        out.push_back(product.get());
    return out;
}

std::vector<const Economy::IRecipeDefinition*> ProductionDefinitions::Recipes() const
{
    std::vector<const Economy::IRecipeDefinition*> out;
    for (const auto& [id, recipe] : recipes_.Definitions())
        out.push_back(recipe.get());
    return out;
}

std::vector<const Economy::IProductionChainDefinition*> ProductionDefinitions::ProductionChains() const
{
    std::vector<const Economy::IProductionChainDefinition*> out;
    for (const auto& [id, chain] : chains_.Definitions())
        out.push_back(chain.get());
    return out;
}

bool ProductionDefinitions::IsProductValid(const Economy::IProductDefinition& product) const
{
    const auto found = products_.Find(product.ProductId());
    return found && found->IsDefinitionValid();
}

bool ProductionDefinitions::InitializeRecipe(const Economy::IRecipeDefinition& recipe) const
{
    const auto found = recipes_.Find(recipe.RecipeTypeId());
    if (!found) return false;
    found->Initialize();
    return found->IsDefinitionValid();
}

std::vector<const Economy::IBuildingProducerDefinition*> ProductionDefinitions::ProducerBuildings() const
{
    std::vector<const Economy::IBuildingProducerDefinition*> out;
    for (const auto& [id, building] : buildings_.Definitions())
        if (auto* producer = dynamic_cast<const Economy::IBuildingProducerDefinition*>(building.get()))
            out.push_back(producer);
    return out;
}

ProducerBuildingLibrary::ProducerBuildingLibrary(const ProductionDefinitions& definitions,
                                                 const Economy::IWorldRegions& world,
                                                 const Economy::IProgressSystem& progress)
    : definitions_(definitions), world_(world), progress_(progress)
{}

std::vector<const Economy::IBuildingProducerDefinition*> ProducerBuildingLibrary::ProducerBuildings() const
{
    return definitions_.ProducerBuildings();
}

bool ProducerBuildingLibrary::IsBuildingLocked(const Economy::IBuildingProducerDefinition& building) const
{
    for (const Economy::StrategicRegionInfo& region : world_.StrategicRegions()) {
        if (!region.ProductionChain) continue;
        const auto extractors = region.ProductionChain->ExtractorBuildingsList();
        const auto processors = region.ProductionChain->ProcessorBuildingsList();
        const bool uses = std::any_of(extractors.begin(), extractors.end(), [&](auto* b) { return b == &building; }) ||
                          std::any_of(processors.begin(), processors.end(), [&](auto* b) { return b == &building; });
        if (uses && progress_.IsUnlocked(building.UnlockedWith(), region.RegionId)) return false;
    }
    return true;
}

} // namespace QMX::MapObjects

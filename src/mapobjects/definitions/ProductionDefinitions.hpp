#pragma once

/// Loads the production data from "Definitions": shared values, products, resource patches, recipes, the
/// producing buildings and the production chains, each reference checked against what was loaded before it.

#include <memory>
#include <string>
#include <vector>

#include "core/shared/DefinitionLibrary.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/definitions/ProductDefinitions.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"

namespace engine {
class AssetStore;
class Localization;
} // namespace engine

namespace QMX::Economy {
class IProgressSystem;
}

namespace QMX::MapObjects {

class ProductionDefinitions final : public Economy::IProductDefinitionSource
{
public:
    static constexpr std::string_view SharedValuesFolder = "Definitions/SharedValues";
    static constexpr std::string_view ProductsFolder = "Definitions/Products";
    static constexpr std::string_view RecipesFolder = "Definitions/Recipes";
    static constexpr std::string_view ChainsFolder = "Definitions/ProductionChains";
    static constexpr std::string_view MapObjectsFolder = "Definitions/MapObjects";
    /// Vehicle kinds are map objects too, kept in their own folder.
    static constexpr std::string_view VehiclesFolder = "Definitions/Vehicles";

    /// A file that cannot be read, or that names a definition that does not exist, is logged naming the file
    /// and the field and left out. The map-object kinds are then validated, each failure logged.
    ProductionDefinitions(const engine::AssetStore& store, const engine::Localization& localization);

    /// Runs every map-object definition's validity test; answers how many failed (each logs its reason).
    int ValidateMapObjects() const;

    const Core::DefinitionLibrary<SharedValue>& SharedValues() const { return sharedValues_; }
    const Core::DefinitionLibrary<ProductDefinition>& AvailableProducts() const { return products_; }
    const Core::DefinitionLibrary<ResourcePatchDefinition>& ResourcePatches() const { return patches_; }
    const Core::DefinitionLibrary<CraftingRecipeDefinition>& AvailableRecipes() const { return recipes_; }
    const Core::DefinitionLibrary<BuildingDefinition>& Buildings() const { return buildings_; }
    const Core::DefinitionLibrary<ProductionChainDefinition>& AvailableProductionChains() const { return chains_; }
    const Core::DefinitionLibrary<CurrencyPricingModelDefinition>& PricingModels() const { return pricingModels_; }
    const Core::DefinitionLibrary<PurchasableData>& PurchasableDataDefinitions() const { return purchasables_; }
    const Core::DefinitionLibrary<UpgradableDefinition>& Upgradables() const { return upgradables_; }
    const Core::DefinitionLibrary<CityDefinition>& Cities() const { return cities_; }
    const Core::DefinitionLibrary<VehicleDefinition>& Vehicles() const { return vehicles_; }
    const Core::DefinitionLibrary<TileAtlasDefinition>& TileAtlases() const { return atlases_; }
    const Core::DefinitionLibrary<BorderLineDefinition>& BorderLines() const { return borderLines_; }

    std::vector<const Economy::IProductDefinition*> Products() const override;
    std::vector<const Economy::IRecipeDefinition*> Recipes() const override;
    std::vector<const Economy::IProductionChainDefinition*> ProductionChains() const override;
    bool IsProductValid(const Economy::IProductDefinition& product) const override;
    bool InitializeRecipe(const Economy::IRecipeDefinition& recipe) const override;

    /// The producing buildings, in library order.
    std::vector<const Economy::IBuildingProducerDefinition*> ProducerBuildings() const;

private:
    static std::vector<Core::ParsedDefinitionFile> ReadMapObjectFiles(const engine::AssetStore& store);
    void ReadBuilding(const engine::DefinitionReader& r, BuildingDefinition& building,
                      const engine::Localization& localization) const;
    template <class T>
    std::shared_ptr<BuildingDefinition> ReadPlainBuilding(const engine::DefinitionReader& r,
                                                          const engine::Localization& localization) const;
    void ReadVehicle(const engine::DefinitionReader& r, VehicleDefinition& vehicle,
                     const engine::Localization& localization) const;

    // Parsed once for the many kinds that share the map-objects folder; emptied after loading.
    std::vector<Core::ParsedDefinitionFile> mapObjectFiles_;
    // In load order: each reads references only to those above it.
    Core::DefinitionLibrary<SharedValue> sharedValues_;
    Core::DefinitionLibrary<ProductDefinition> products_;
    Core::DefinitionLibrary<TileAtlasDefinition> atlases_;
    Core::DefinitionLibrary<ResourcePatchDefinition> patches_;
    Core::DefinitionLibrary<CraftingRecipeDefinition> recipes_;
    Core::DefinitionLibrary<CurrencyPricingModelDefinition> pricingModels_;
    Core::DefinitionLibrary<PurchasableData> purchasables_;
    Core::DefinitionLibrary<UpgradableDefinition> upgradables_;
    Core::DefinitionLibrary<BuildingDefinition> buildings_;
    Core::DefinitionLibrary<ProductionChainDefinition> chains_;
    Core::DefinitionLibrary<CityDefinition> cities_;
    Core::DefinitionLibrary<VehicleDefinition> vehicles_;
    Core::DefinitionLibrary<BorderLineDefinition> borderLines_;
};

/// The building library's lookups over the producing buildings.
class ProducerBuildingLibrary final : public Economy::IBuildingLibraryInformation
{
public:
    ProducerBuildingLibrary(const ProductionDefinitions& definitions, const Economy::IWorldRegions& world,
                            const Economy::IProgressSystem& progress);

    std::vector<const Economy::IBuildingProducerDefinition*> ProducerBuildings() const override;
    bool IsBuildingLocked(const Economy::IBuildingProducerDefinition& building) const override;

private:
    const ProductionDefinitions& definitions_;
    const Economy::IWorldRegions& world_;
    const Economy::IProgressSystem& progress_;
};

} // namespace QMX::MapObjects

#pragma once

/// Resource patches and the producing members of extractor and processor buildings.

#include <cstdint>
#include <string>

#include "core/shared/Definition.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/shared/LocalizedString.hpp"
#include "mapobjects/definitions/MapObjectDefinitionInterfaces.hpp"
#include "mapobjects/definitions/PricingDefinitions.hpp"
#include "mapobjects/definitions/ProductDefinitions.hpp"

namespace QMX::MapObjects {

using Economy::LocalizedString;

enum class ResourcePatchType : int32_t
{
    Scattered = 0,
    Continuous = 1,
};

/// The part every map-object definition shares: its translated name and what is drawn for it.
class MapObjectDefinition : public Core::Definition, public IMapObjectDefinition
{
public:
    LocalizedString NameString;
    const engine::Localization* Localization = nullptr;
    GameModelDefinition GameModelData;

    const std::string& AssetName() const override { return Core::Definition::Name(); }
    std::string TranslatedName() const override { return NameString.Translate(Localization); }
    const GameModelDefinition& GameModel() const override { return GameModelData; }
    bool IsDefinitionValid() const override;
};

/// Area traits a building's placement must satisfy.
enum class TraitMask : int32_t
{
    None = 0,
    Reserved_DO_NOT_USE = 1,
    CityArea = 2,
    Resources = 4,
};

/// The upgrade data of a kind: time, price per level, highest level and the effects an upgrade applies.
class IUpgradableDefinition
{
public:
    virtual ~IUpgradableDefinition() = default;
    virtual float UpgradeTime() const = 0;
    virtual const CurrencyPricingModelDefinition* PricingModel() const = 0;
    virtual int32_t MaxLevel() const = 0;
    /// The id of the level-scaled effect group.
    virtual const std::string& ApplicableEffectsModel() const = 0;
};

/// Upgrade data as an asset of its own; building definitions carry the same four values themselves.
class UpgradableDefinition final : public Core::Definition, public IUpgradableDefinition
{
public:
    float UpgradeTimeSeconds = 0;
    const CurrencyPricingModelDefinition* Pricing = nullptr;
    int32_t MaximumLevel = 0;
    std::string EffectsModel;

    float UpgradeTime() const override { return UpgradeTimeSeconds; }
    const CurrencyPricingModelDefinition* PricingModel() const override { return Pricing; }
    int32_t MaxLevel() const override { return MaximumLevel; }
    const std::string& ApplicableEffectsModel() const override { return EffectsModel; }
    bool IsDefinitionValid() const override { return true; }
};

class CityDefinition final : public MapObjectDefinition
{
public:
    std::string IconEmoji;
    const std::string& Icon() const { return IconEmoji; }
};

class ResourcePatchDefinition final : public MapObjectDefinition, public Economy::IResourcePatchDefinition
{
public:
    const ProductDefinition* ExtractableProductDefinition = nullptr;
    ResourcePatchType ResourceType = ResourcePatchType::Scattered;
    const Core::Definition* TextureAtlas = nullptr;
    int32_t AtlasOffset = 0;
    int32_t AtlasTileCount = 1;

    const Economy::IProductDefinition* ExtractableProduct() const override { return ExtractableProductDefinition; }
    bool IsDefinitionValid() const override;
};

/// A building kind: name, description, icon, purchase and upgrade data and the flag that makes it available.
class BuildingDefinition : public MapObjectDefinition, public IUpgradableDefinition
{
public:
    LocalizedString DescriptionString;
    std::string BuildingIconEmoji;
    int32_t MaxInRegionCount = 0;
    const PurchasableData* Purchase = nullptr;
    int32_t RequiredTraitsMask = 0;
    bool SpawnPoint = false;
    const SharedValue* SharedUpgradeTime = nullptr;
    const CurrencyPricingModelDefinition* UpgradePricingModel = nullptr;
    int32_t MaximumLevel = 0;
    Core::ProgressUnlockType UnlockedWithFlag = Core::ProgressUnlockType::GameStarted;
    std::string ApplicableEffects;

    const std::string& BuildingTypeId() const { return Core::Definition::Name(); }
    std::string Description() const { return DescriptionString.Translate(Localization); }
    const LocalizedString& DescriptionLocalizedRef() const { return DescriptionString; }
    const std::string& Icon() const { return BuildingIconEmoji; }
    bool IsASpawnPoint() const { return SpawnPoint; }
    int32_t MaxInRegion() const { return MaxInRegionCount; }
    int32_t RequiredTraits() const { return RequiredTraitsMask; }
    const IPurchasableDefinition* PurchasableDataDefinition() const { return Purchase; }
    Core::ProgressUnlockType UnlockedWith() const { return UnlockedWithFlag; }

    float UpgradeTime() const override { return SharedUpgradeTime ? SharedUpgradeTime->Value : 0; }
    const CurrencyPricingModelDefinition* PricingModel() const override { return UpgradePricingModel; }
    int32_t MaxLevel() const override { return MaximumLevel; }
    const std::string& ApplicableEffectsModel() const override { return ApplicableEffects; }
    bool IsDefinitionValid() const override;
};

/// The fuel station: vehicles in its radius go faster by a fraction.
class FuelStationBuildingDefinition final : public BuildingDefinition
{
public:
    float SpeedIncreaseFraction = 0;
    float RadiusKm = 0;

    float SpeedIncrease() const { return SpeedIncreaseFraction; }
    float Radius() const { return RadiusKm; }
    bool IsDefinitionValid() const override;
};

/// Kinds with no fields of their own: the kind alone picks the building's composition.
class RegionAccessBuildingDefinition final : public BuildingDefinition
{};
class TradeCenterBuildingDefinition final : public BuildingDefinition
{};
class WholesalerBuildingDefinition final : public BuildingDefinition
{};

/// A building that takes part in transport with a storage of its own.
class TargetableBuildingDefinition : public BuildingDefinition
{};

/// The shared face of the two producing building kinds.
template <class Interface> class ProducerBuildingDefinition : public TargetableBuildingDefinition, public Interface
{
public:
    const std::string& BuildingTypeId() const override { return Core::Definition::Name(); }
    /// The translated name; the asset name is Core::Definition::Name().
    std::string Name() const override { return TranslatedName(); }
    const std::string& BuildingIcon() const override { return BuildingIconEmoji; }
    Core::ProgressUnlockType UnlockedWith() const override { return UnlockedWithFlag; }
    const std::string& ProducerAssetName() const override { return Core::Definition::Name(); }
};

class ProductExtractorBuildingDefinition final : public ProducerBuildingDefinition<Economy::IProductExtractorDefinition>
{
public:
    /// Products per cycle before the factor 5 of ProductionAmount.
    float ExtractionAmount = 0;
    int32_t MinigameType = 0;
    const SharedValue* ExtractionTime = nullptr;
    const ResourcePatchDefinition* ResourcePatch = nullptr;

    int64_t ProductionAmount() const override { return static_cast<int64_t>(ExtractionAmount * 5); }
    float ProductionTime() const override;
    const Economy::IProductDefinition* ProducedProduct() const override;
    const Economy::IResourcePatchDefinition* ValidResourcePatch() const override { return ResourcePatch; }
    bool IsDefinitionValid() const override;
};

class ProductProcessorBuildingDefinition final : public ProducerBuildingDefinition<Economy::IProductProcessorDefinition>
{
public:
    const CraftingRecipeDefinition* Recipe = nullptr;
    const SharedValue* ProductionTimeValue = nullptr;

    int64_t ProductionAmount() const override;
    float ProductionTime() const override { return ProductionTimeValue ? ProductionTimeValue->Value : 0; }
    const Economy::IProductDefinition* ProducedProduct() const override;
    const Economy::IRecipeDefinition* CraftingRecipe() const override { return Recipe; }
    bool IsDefinitionValid() const override;
};

} // namespace QMX::MapObjects

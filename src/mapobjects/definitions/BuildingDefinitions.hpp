#pragma once

/// Resource patches and the producing members of extractor and processor buildings.

#include <cstdint>
#include <string>

#include "core/shared/Definition.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/shared/LocalizedString.hpp"
#include "mapobjects/definitions/ProductDefinitions.hpp"

namespace QMX::MapObjects {

using Economy::LocalizedString;

enum class ResourcePatchType : int32_t
{
    Scattered = 0,
    Continuous = 1,
};

/// The part every map-object definition shares: its translated name.
class MapObjectDefinition : public Core::Definition
{
public:
    LocalizedString NameString;
    const engine::Localization* Localization = nullptr;

    std::string TranslatedName() const { return NameString.Translate(Localization); }
    bool IsDefinitionValid() const override;
};

class ResourcePatchDefinition final : public MapObjectDefinition, public Economy::IResourcePatchDefinition
{
public:
    const ProductDefinition* ExtractableProductDefinition = nullptr;
    ResourcePatchType ResourceType = ResourcePatchType::Scattered;
    int32_t AtlasOffset = 0;
    int32_t AtlasTileCount = 1;

    const Economy::IProductDefinition* ExtractableProduct() const override { return ExtractableProductDefinition; }
    bool IsDefinitionValid() const override;
};

/// A building kind: name, description, icon and the flag that makes it available.
class BuildingDefinition : public MapObjectDefinition
{
public:
    LocalizedString DescriptionString;
    std::string BuildingIconEmoji;
    Core::ProgressUnlockType UnlockedWithFlag = Core::ProgressUnlockType::GameStarted;

    std::string Description() const { return DescriptionString.Translate(Localization); }
    bool IsDefinitionValid() const override;
};

/// The shared face of the two producing building kinds.
template <class Interface> class ProducerBuildingDefinition : public BuildingDefinition, public Interface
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

#pragma once

/// The read-only faces of the designers' production data: products, recipes, producers and chains.

#include <cstdint>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Economy {

class IProductDefinition
{
public:
    virtual ~IProductDefinition() = default;
    virtual const std::string& ProductId() const = 0;
    /// The product's emoji.
    virtual const std::string& Icon() const = 0;
    virtual int32_t Tier() const = 0;
    /// The translated name at the time of the call.
    virtual std::string ProductName() const = 0;
};

/// A product with an amount: a recipe's input or output.
class IProductInspector
{
public:
    virtual ~IProductInspector() = default;
    virtual const IProductDefinition& Product() const = 0;
    virtual int64_t Amount() const = 0;
};

class IRecipeDefinition
{
public:
    virtual ~IRecipeDefinition() = default;
    virtual const std::string& RecipeTypeId() const = 0;
    virtual std::vector<const IProductInspector*> Inputs() const = 0;
    virtual const IProductInspector* Output() const = 0;
};

/// Anything that makes a product: units per cycle and seconds per cycle.
class IProducerDefinition
{
public:
    virtual ~IProducerDefinition() = default;
    virtual int64_t ProductionAmount() const = 0;
    virtual float ProductionTime() const = 0;
    virtual const IProductDefinition* ProducedProduct() const = 0;
    /// The asset name of the producer's definition.
    virtual const std::string& ProducerAssetName() const = 0;
};

/// A building that produces: an extractor or a processor.
class IBuildingProducerDefinition : public IProducerDefinition
{
public:
    virtual const std::string& BuildingTypeId() const = 0;
    /// The translated building name.
    virtual std::string Name() const = 0;
    /// The building's emoji.
    virtual const std::string& BuildingIcon() const = 0;
    virtual Core::ProgressUnlockType UnlockedWith() const = 0;
};

class IResourcePatchDefinition
{
public:
    virtual ~IResourcePatchDefinition() = default;
    virtual const IProductDefinition* ExtractableProduct() const = 0;
};

class IProductExtractorDefinition : public IBuildingProducerDefinition
{
public:
    virtual const IResourcePatchDefinition* ValidResourcePatch() const = 0;
};

class IProductProcessorDefinition : public IBuildingProducerDefinition
{
public:
    virtual const IRecipeDefinition* CraftingRecipe() const = 0;
};

enum class ProductionChainType : int32_t
{
    Regional = 0,
    Macro = 1,
};

/// A region's specialisation; as a producer it stands for its final product imported from elsewhere.
class IProductionChainDefinition : public IProducerDefinition
{
public:
    virtual ProductionChainType ChainType() const = 0;
    virtual int32_t ChainTier() const = 0;
    virtual std::vector<const IProductExtractorDefinition*> ExtractorBuildingsList() const = 0;
    virtual std::vector<const IProductProcessorDefinition*> ProcessorBuildingsList() const = 0;
    virtual const IProductDefinition* FinalProduct() const = 0;
    /// The outputs of the processor buildings in list order, then the products of the extractor buildings.
    virtual std::vector<const IProductDefinition*> ProductsInChain() const = 0;
    virtual bool IsDefinitionValid() const = 0;
};

/// The loaded product data, each kind in the library's order.
class IProductDefinitionSource
{
public:
    virtual ~IProductDefinitionSource() = default;
    virtual std::vector<const IProductDefinition*> Products() const = 0;
    virtual std::vector<const IRecipeDefinition*> Recipes() const = 0;
    virtual std::vector<const IProductionChainDefinition*> ProductionChains() const = 0;
    /// Runs a product's validity check (it logs its own problems).
    virtual bool IsProductValid(const IProductDefinition& product) const = 0;
    /// Builds a recipe's runtime entries, then runs its validity check.
    virtual bool InitializeRecipe(const IRecipeDefinition& recipe) const = 0;
};

/// The building library as the product library needs it.
class IBuildingLibraryInformation
{
public:
    virtual ~IBuildingLibraryInformation() = default;
    /// Every producing building definition, in library order.
    virtual std::vector<const IBuildingProducerDefinition*> ProducerBuildings() const = 0;
    /// True unless the building's flag is unlocked in a region whose chain uses it.
    virtual bool IsBuildingLocked(const IBuildingProducerDefinition& building) const = 0;
};

} // namespace QMX::Economy

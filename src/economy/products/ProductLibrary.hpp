#pragma once

/// The one service that answers questions about the designers' product data: definitions by id, chains by
/// tier, the chain tiers of a product and the producer of a product with its name, icon and home regions.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "economy/products/IProductDefinitions.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/di/Lifecycle.hpp"

namespace engine {
class Localization;
}

namespace QMX::Economy {

class IProducerLibrary
{
public:
    virtual ~IProducerLibrary() = default;
    /// The first building that makes the product, else the first chain whose final product it is, else none.
    virtual const IProducerDefinition* GetProductProducer(const std::string& productId) const = 0;
    virtual std::string GetProductProducerIcon(const IProducerDefinition& producer) const = 0;
    virtual std::string GetProductProducerName(const IProducerDefinition& producer) const = 0;
    virtual std::string GetProductProducerParentRegionName(const IProducerDefinition& producer) const = 0;
};

class IProductLibrary
{
public:
    virtual ~IProductLibrary() = default;
    virtual const std::map<std::string, const IProductDefinition*>& AvailableProducts() const = 0;
    /// Throws KeyNotFoundError for an id the library does not hold.
    virtual const IProductDefinition& GetProductDefinitionById(const std::string& id) const = 0;
    virtual const IProductionChainDefinition* GetProductionChainByTier(int32_t tier) const = 0;
};

class IRecipeLibrary
{
public:
    virtual ~IRecipeLibrary() = default;
    virtual const std::map<std::string, const IRecipeDefinition*>& AvailableRecipes() const = 0;
    virtual const IRecipeDefinition& GetRecipeDefinitionById(const std::string& id) const = 0;
};

class IProductionChainLibrary
{
public:
    virtual ~IProductionChainLibrary() = default;
    virtual const std::vector<const IProductionChainDefinition*>& AvailableProductionChains() const = 0;
    virtual const IProductionChainDefinition* GetProductionChainByTier(int32_t tier) const = 0;
    /// The tier of every chain whose products in chain hold the product, in library order.
    virtual std::vector<int32_t> GetProductionChainTierForProduct(const std::string& productId) const = 0;
};

class ProductLibrary final : public IProducerLibrary,
                             public IProductLibrary,
                             public IRecipeLibrary,
                             public IProductionChainLibrary,
                             public engine::IInitializable
{
public:
    ProductLibrary(const IProductDefinitionSource& source, const IBuildingLibraryInformation& buildings,
                   const IWorldRegions& world, const engine::Localization& localization);

    const IProducerDefinition* GetProductProducer(const std::string& productId) const override;
    std::string GetProductProducerIcon(const IProducerDefinition& producer) const override;
    std::string GetProductProducerName(const IProducerDefinition& producer) const override;
    std::string GetProductProducerParentRegionName(const IProducerDefinition& producer) const override;

    const std::map<std::string, const IProductDefinition*>& AvailableProducts() const override { return products_; }
    const IProductDefinition& GetProductDefinitionById(const std::string& id) const override;
    const IProductionChainDefinition* GetProductionChainByTier(int32_t tier) const override;

    const std::map<std::string, const IRecipeDefinition*>& AvailableRecipes() const override { return recipes_; }
    const IRecipeDefinition& GetRecipeDefinitionById(const std::string& id) const override;

    const std::vector<const IProductionChainDefinition*>& AvailableProductionChains() const override { return chains_; }
    std::vector<int32_t> GetProductionChainTierForProduct(const std::string& productId) const override;

    /// Loads and checks the data once; a gap in the chain tiers, or no chain at all, throws.
    void Initialize() override;

    /// The shared sprite that stands for a production chain as a producer.
    static constexpr const char* LargeCityIcon = "🏙️";

private:
    void CheckProductionUniqueness(const IProductDefinition& product) const;
    std::string Translate(const char* key) const;

    const IProductDefinitionSource& source_;
    const IBuildingLibraryInformation& buildings_;
    const IWorldRegions& world_;
    const engine::Localization& localization_;
    std::map<std::string, const IProductDefinition*> products_;
    std::map<std::string, const IRecipeDefinition*> recipes_;
    std::vector<const IProductionChainDefinition*> chains_;
    bool initialized_ = false;
};

} // namespace QMX::Economy

#pragma once

/// The designers' product, recipe and production-chain assets, and the plain objects that stand in for them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/shared/Definition.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/shared/LocalizedString.hpp"

namespace QMX::MapObjects {

using Economy::LocalizedString;

class ProductExtractorBuildingDefinition;
class ProductProcessorBuildingDefinition;

/// One number shared by many definitions, so a tier's cost or time changes in one place.
class SharedValue final : public Core::Definition
{
public:
    float Value = 0;
    bool IsDefinitionValid() const override { return true; }
};

class ProductDefinition final : public Core::Definition, public Economy::IProductDefinition
{
public:
    std::string IconEmoji;
    int32_t ProductTier = 0;
    LocalizedString ProductNameString;
    const engine::Localization* Localization = nullptr;

    const std::string& ProductId() const override { return Name(); }
    const std::string& Icon() const override { return IconEmoji; }
    int32_t Tier() const override { return ProductTier; }
    std::string ProductName() const override { return ProductNameString.Translate(Localization); }
    /// Logs a missing name or icon.
    bool IsDefinitionValid() const override;
};

/// A product and an amount as the designers wrote it; the amount is read truncated.
struct ProductInspector
{
    const ProductDefinition* Product = nullptr;
    float Amount = 1;
    int64_t WholeAmount() const { return static_cast<int64_t>(Amount); }
};

/// A runtime recipe entry: the product and the multiplied amount.
class CraftingRecipeEntry final : public Economy::IProductInspector
{
public:
    CraftingRecipeEntry(const Economy::IProductDefinition& product, int64_t amount)
        : product_(&product), amount_(amount)
    {}
    const Economy::IProductDefinition& Product() const override { return *product_; }
    int64_t Amount() const override { return amount_; }

private:
    const Economy::IProductDefinition* product_;
    int64_t amount_;
};

class CraftingRecipeDefinition final : public Core::Definition, public Economy::IRecipeDefinition
{
public:
    /// A job yields ten times the written output and takes three times each written input.
    static constexpr int64_t OutputMultiplier = 10;
    static constexpr int64_t InputMultiplier = 3;

    std::vector<ProductInspector> InputProducts;
    ProductInspector OutputProduct;

    /// Builds the runtime entries from the written amounts; calling it again starts again from them.
    void Initialize();
    const std::string& RecipeTypeId() const override { return Name(); }
    std::vector<const Economy::IProductInspector*> Inputs() const override;
    const Economy::IProductInspector* Output() const override { return output_.get(); }
    /// Checks the runtime amounts: run Initialize first.
    bool IsDefinitionValid() const override;

private:
    std::unique_ptr<CraftingRecipeEntry> output_;
    std::vector<CraftingRecipeEntry> inputs_;
};

class ProductionChainDefinition final : public Core::Definition, public Economy::IProductionChainDefinition
{
public:
    /// A chain as a producer: its final product, imported from another region, 20 units per 4 hours.
    static constexpr int64_t ImportAmount = 20;
    static constexpr float ImportTime = 14400;

    Economy::ProductionChainType Type = Economy::ProductionChainType::Regional;
    int32_t Tier = 0;
    std::vector<const ProductExtractorBuildingDefinition*> ExtractorBuildings;
    std::vector<const ProductProcessorBuildingDefinition*> ProcessorBuildings;
    const ProductDefinition* Final = nullptr;

    int64_t ProductionAmount() const override { return ImportAmount; }
    float ProductionTime() const override { return ImportTime; }
    const Economy::IProductDefinition* ProducedProduct() const override { return Final; }
    const std::string& ProducerAssetName() const override { return Name(); }
    Economy::ProductionChainType ChainType() const override { return Type; }
    int32_t ChainTier() const override { return Tier; }
    std::vector<const Economy::IProductExtractorDefinition*> ExtractorBuildingsList() const override;
    std::vector<const Economy::IProductProcessorDefinition*> ProcessorBuildingsList() const override;
    const Economy::IProductDefinition* FinalProduct() const override { return Final; }
    std::vector<const Economy::IProductDefinition*> ProductsInChain() const override;
    bool IsDefinitionValid() const override;
};

/// A product made at run time rather than by the designers.
class CustomProductDefinition final : public Economy::IProductDefinition
{
public:
    CustomProductDefinition() = default;
    CustomProductDefinition(std::string id, std::string name, std::string icon, int32_t tier)
        : id_(std::move(id)), name_(std::move(name)), icon_(std::move(icon)), tier_(tier)
    {}
    const std::string& ProductId() const override { return id_; }
    const std::string& Icon() const override { return icon_; }
    int32_t Tier() const override { return tier_; }
    std::string ProductName() const override { return name_; }

private:
    std::string id_, name_, icon_;
    int32_t tier_ = 0;
};

/// A producer made at run time: a region's own extractor runs on its chain's three values.
class CustomProducerDefinition final : public Economy::IProducerDefinition
{
public:
    CustomProducerDefinition(int64_t amount, float time, const Economy::IProductDefinition* product,
                             std::string name = "CustomProducer")
        : amount_(amount), time_(time), product_(product), name_(std::move(name))
    {}
    int64_t ProductionAmount() const override { return amount_; }
    float ProductionTime() const override { return time_; }
    const Economy::IProductDefinition* ProducedProduct() const override { return product_; }
    const std::string& ProducerAssetName() const override { return name_; }

private:
    int64_t amount_;
    float time_;
    const Economy::IProductDefinition* product_;
    std::string name_;
};

} // namespace QMX::MapObjects

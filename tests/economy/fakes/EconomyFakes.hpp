/*
 * Implements the economy interfaces with plain public fields, so a test sets what the code under
 * test reads and inspects what it sent. Products, recipes, buildings and chains refer to each
 * other through raw pointers: products come first, then recipes, buildings and chains, and the
 * test must keep them all alive while they are in use. The second part encodes and decodes a save,
 * and the last declares the signals on a bus that tests can fire.
 */
#pragma once

/// Stand-ins for the world, analytics and product data the economy tests need.

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/shared/Errors.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/shared/IEconomyAnalytics.hpp"
#include "economy/shared/IWorldRegions.hpp"

namespace econtest {

using namespace QMX::Economy;

// Both getters return copies, so a test changes the world by assigning the fields and a caller
// cannot alter them through the result.
struct FakeWorld final : IWorldRegions
{
    std::optional<int32_t> Current;
    std::vector<StrategicRegionInfo> Regions;
    std::optional<int32_t> CurrentRegionId() const override { return Current; }
    std::vector<StrategicRegionInfo> StrategicRegions() const override { return Regions; }
};

// Both kinds of event go into one list in the order sent; Actionable tells which method was
// called.
struct FakeAnalytics final : IEconomyAnalytics
{
    struct Sent
    {
        bool Actionable = false;
        std::string Name;
        std::vector<AnalyticsProperty> Properties;
    };
    std::vector<Sent> Events;
    void PushTelemetryEvent(const std::string& name, std::vector<AnalyticsProperty> properties) override
    {
        Events.push_back({false, name, std::move(properties)});
    }
    void PushActionableEvent(const std::string& name, std::vector<AnalyticsProperty> properties) override
    {
        Events.push_back({true, name, std::move(properties)});
    }
};

struct FakeProduct final : IProductDefinition
{
    std::string Id, Emoji = "📦", Text;
    int32_t ProductTier = 0;
    // Text is built from the member Id, not from the parameter, which has been moved from by then.
    // This relies on Id being declared before Text. An id of "Ore" gives the name "Ore name".
    FakeProduct(std::string id, int32_t tier) : Id(std::move(id)), Text(Id + " name"), ProductTier(tier) {}
    const std::string& ProductId() const override { return Id; }
    const std::string& Icon() const override { return Emoji; }
    int32_t Tier() const override { return ProductTier; }
    std::string ProductName() const override { return Text; }
};

// Pairs a product with an amount without owning the product. The pointer must not be null, because
// Product dereferences it.
struct FakeInspector final : IProductInspector
{
    const IProductDefinition* P;
    int64_t N;
    FakeInspector(const IProductDefinition* p, int64_t n) : P(p), N(n) {}
    const IProductDefinition& Product() const override { return *P; }
    int64_t Amount() const override { return N; }
};

struct FakeRecipe final : IRecipeDefinition
{
    std::string Id;
    std::vector<FakeInspector> In;
    FakeInspector Out;
    FakeRecipe(std::string id, std::vector<FakeInspector> in, FakeInspector out)
        : Id(std::move(id)), In(std::move(in)), Out(out)
    {}
    const std::string& RecipeTypeId() const override { return Id; }
    // The pointers lead into this recipe's own In vector, so they stop being valid when In is
    // resized or the recipe is destroyed.
    std::vector<const IProductInspector*> Inputs() const override
    {
        std::vector<const IProductInspector*> v;
        for (const auto& i : In)
            v.push_back(&i);
        return v;
    }
    const IProductInspector* Output() const override { return &Out; }
};

// Holds what extractors and processors have in common, with Base choosing the interface to
// implement. The id serves as both asset name and building type id, so lookups by either give the
// same text.
template <class Base> struct FakeBuilding : Base
{
    std::string Id, Emoji = "🏭", Text;
    int64_t Amount = 1;
    float Time = 1;
    const IProductDefinition* Makes = nullptr;
    QMX::Core::ProgressUnlockType Flag = QMX::Core::ProgressUnlockType::GameStarted;
    // As with products, Text uses the member Id after the move, so "OreMine" is titled "OreMine
    // title".
    FakeBuilding(std::string id, int64_t amount, float time, const IProductDefinition* makes)
        : Id(std::move(id)), Text(Id + " title"), Amount(amount), Time(time), Makes(makes)
    {}
    int64_t ProductionAmount() const override { return Amount; }
    float ProductionTime() const override { return Time; }
    const IProductDefinition* ProducedProduct() const override { return Makes; }
    const std::string& ProducerAssetName() const override { return Id; }
    const std::string& BuildingTypeId() const override { return Id; }
    std::string Name() const override { return Text; }
    const std::string& BuildingIcon() const override { return Emoji; }
    QMX::Core::ProgressUnlockType UnlockedWith() const override { return Flag; }
};

// Takes over the base constructor, so the product is passed in directly; no resource patch is
// offered.
struct FakeExtractor final : FakeBuilding<IProductExtractorDefinition>
{
    using FakeBuilding::FakeBuilding;
    const IResourcePatchDefinition* ValidResourcePatch() const override { return nullptr; }
};

struct FakeProcessor final : FakeBuilding<IProductProcessorDefinition>
{
    const IRecipeDefinition* Recipe = nullptr;
    // The product is taken from the recipe's output, so building and recipe cannot disagree. The
    // recipe is dereferenced here and therefore must not be null.
    FakeProcessor(std::string id, int64_t amount, float time, const IRecipeDefinition* recipe)
        : FakeBuilding(std::move(id), amount, time, &recipe->Output()->Product()), Recipe(recipe)
    {}
    const IRecipeDefinition* CraftingRecipe() const override { return Recipe; }
};

// The building lists start empty and are filled by the test after construction. Amount and time
// are fixed, and a chain made without a final product returns null for it.
struct FakeChain final : IProductionChainDefinition
{
    std::string Id;
    int32_t Tier = 0;
    std::vector<const IProductExtractorDefinition*> Extractors;
    std::vector<const IProductProcessorDefinition*> Processors;
    const IProductDefinition* Final = nullptr;
    FakeChain(std::string id, int32_t tier, const IProductDefinition* final = nullptr)
        : Id(std::move(id)), Tier(tier), Final(final)
    {}
    int64_t ProductionAmount() const override { return 20; }
    float ProductionTime() const override { return 14400; }
    const IProductDefinition* ProducedProduct() const override { return Final; }
    const std::string& ProducerAssetName() const override { return Id; }
    ProductionChainType ChainType() const override { return ProductionChainType::Regional; }
    int32_t ChainTier() const override { return Tier; }
    std::vector<const IProductExtractorDefinition*> ExtractorBuildingsList() const override { return Extractors; }
    std::vector<const IProductProcessorDefinition*> ProcessorBuildingsList() const override { return Processors; }
    const IProductDefinition* FinalProduct() const override { return Final; }
    // Lists the processors' products first and then the extractors', each in list order. The final
    // product is not added, and a product made by two buildings appears twice.
    std::vector<const IProductDefinition*> ProductsInChain() const override
    {
        std::vector<const IProductDefinition*> v;
        for (auto* p : Processors)
            v.push_back(p->ProducedProduct());
        for (auto* e : Extractors)
            v.push_back(e->ProducedProduct());
        return v;
    }
    bool IsDefinitionValid() const override { return true; }
};

/// Product data held in plain vectors, and a building library with a fixed set of locked buildings.
struct FakeProductData final : IProductDefinitionSource, IBuildingLibraryInformation
{
    std::vector<const IProductDefinition*> ProductList;
    std::vector<const IRecipeDefinition*> RecipeList;
    std::vector<const IProductionChainDefinition*> ChainList;
    std::vector<const IBuildingProducerDefinition*> BuildingList;
    std::vector<const IBuildingProducerDefinition*> Locked;

    std::vector<const IProductDefinition*> Products() const override { return ProductList; }
    std::vector<const IRecipeDefinition*> Recipes() const override { return RecipeList; }
    std::vector<const IProductionChainDefinition*> ProductionChains() const override { return ChainList; }
    bool IsProductValid(const IProductDefinition&) const override { return true; }
    bool InitializeRecipe(const IRecipeDefinition&) const override { return true; }
    std::vector<const IBuildingProducerDefinition*> ProducerBuildings() const override { return BuildingList; }
    // Compares addresses, not ids: a building is locked only if that very object is in Locked, and
    // another one with the same id is not.
    bool IsBuildingLocked(const IBuildingProducerDefinition& b) const override
    {
        for (auto* l : Locked)
            if (l == &b) return true;
        return false;
    }
};

} // namespace econtest

#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/records/RootRecords.hpp"

namespace econtest {

/// The save as it comes back from the disk: encoded and decoded again.
inline std::unique_ptr<QMX::Persistence::SaveModel> RoundTrip(QMX::Persistence::SaveModel& save)
{
    // Going through the bytes gives a separate object, so a test sees what the encoding kept and
    // not what is still in memory. The caller owns the result.
    const auto bytes = QMX::Persistence::SaveSerializer::Serialize(save);
    return std::make_unique<QMX::Persistence::SaveModel>(
        QMX::Persistence::SaveSerializer::Deserialize<QMX::Persistence::SaveModel>(bytes));
}

} // namespace econtest

#include "core/shared/SharedSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace econtest {

/// A signal bus with the save, load and game-ready signals declared, and any further ones given.
template <class... Optional> struct Bus : engine::SignalBus
{
    // Declares the signals during construction, so they exist before a test can subscribe or fire.
    // With no extra types given, the last statement expands to nothing.
    Bus()
    {
        Declare<QMX::Persistence::SaveSignal>();
        Declare<QMX::Persistence::LoadSignal>();
        Declare<QMX::Core::GameReadySignal>();
        (Declare<Optional>(true), ...);
    }
};

} // namespace econtest

/*
 * Supplies the region, chain, valuation and random inputs of order code with values that a test
 * can calculate by hand. ChainWorld creates and owns products, buildings and chains, and
 * PlaceRegion then puts a FakeRegion on one of those chains. The fakes only point at each other,
 * so the ChainWorld must outlive the regions placed in it.
 */
#pragma once

/// Stand-ins for the region, chain progress, valuations and random draws that order tests need.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/GameConfig.hpp"
#include "core/random/IRandomnessSource.hpp"
#include "economy/chainprogress/RegionProgressSystem.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrderConfig.hpp"
#include "economy/products/ProductLibrary.hpp"

#include "../fakes/EconomyFakes.hpp"

namespace ordertest {

using namespace QMX::Economy;

/// Draws at fixed fractions of their ranges, so amounts are known exactly; integer draws count up.
struct ScriptedRandom final : QMX::Core::IRandomnessSource
{
    float Fraction = 0.5f;
    int32_t Counter = 0;
    explicit ScriptedRandom(float fraction = 0.5f) : Fraction(fraction) {}
    // The upper bound is exclusive: from a fresh counter, NextInt(3, 6) gives 3, 4, 5 and then 3
    // again. An empty range returns its lower bound and leaves the counter alone, which also
    // avoids a remainder by zero.
    int32_t NextInt(int32_t a, int32_t b) override { return b <= a ? a : a + (Counter++ % (b - a)); }
    int32_t NextInt() override { return Counter++; }
    float NextFloat() override { return Fraction; }
    // With a fraction of 0.5, the range 10 to 20 gives 15; a fraction of 1 gives the upper bound
    // itself.
    float NextFloat(float a, float b) override { return a + (b - a) * Fraction; }
    double NextDouble() override { return Fraction; }
    double NextDouble(double a, double b) override { return a + (b - a) * Fraction; }
    QMX::Core::CirclePoint RandomInsideUnitCircle() override { return {}; }
    // The seed is ignored. The new source has the same fraction, but its counter starts at 0 and
    // does not move this one's.
    std::unique_ptr<QMX::Core::IRandomnessSource> GetSeededRandomSource(int32_t) override
    {
        return std::make_unique<ScriptedRandom>(Fraction);
    }
};

// A product without an entry is worth 10 in time and 1 in money, so tests list just the products
// whose values matter.
struct FakeValuation final : IOrderProductValuation
{
    std::map<std::string, double> Time;
    std::map<std::string, float> Money;
    double GetTimeValuationSec(const std::string& id) const override
    {
        auto it = Time.find(id);
        return it == Time.end() ? 10.0 : it->second;
    }
    float GetMoneyValuationForPlayer(const std::string& id) const override
    {
        auto it = Money.find(id);
        return it == Money.end() ? 1.0f : it->second;
    }
};

// Products count as unavailable until a test lists them in States. Ready is independent of that,
// and the state by tier is fixed.
struct FakeChainProgress final : IRegionProductionChainProgress
{
    std::map<std::string, ProductionChainNodeState> States;
    bool Ready = true;
    ProductionChainNodeState GetProductState(const std::string& id) const override
    {
        auto it = States.find(id);
        return it == States.end() ? ProductionChainNodeState::Unavailable : it->second;
    }
    ProductionChainNodeState GetProductTierState(int32_t) const override
    {
        return ProductionChainNodeState::Unavailable;
    }
    bool IsReady() const override { return Ready; }
};

struct FakeChainLibrary final : IProductionChainLibrary
{
    std::vector<const IProductionChainDefinition*> Chains;
    const std::vector<const IProductionChainDefinition*>& AvailableProductionChains() const override { return Chains; }
    // Returns the first chain of that tier, or null if there is none.
    const IProductionChainDefinition* GetProductionChainByTier(int32_t tier) const override
    {
        for (auto* c : Chains)
            if (c->ChainTier() == tier) return c;
        return nullptr;
    }
    std::vector<int32_t> GetProductionChainTierForProduct(const std::string&) const override { return {}; }
};

struct FakeChainConfig final : QMX::Core::IProductionChainConfig
{
    int32_t Highest = 2;
    int32_t HighestPossibleProductTier() const override { return Highest; }
};

// Stands for a region whose answers are the fields below. Store and System are not owned and stay
// null until the test sets them.
struct FakeRegion : IProductOrderRegion
{
    int32_t Id = 7;
    StrategicRegionInfo Strategic;
    std::optional<int32_t> ActivationIndex;
    FakeChainProgress Progress;
    QMX::MapObjects::Storage* Store = nullptr;
    std::vector<OrderCity> Cities;
    std::optional<std::string> Hq = std::string("hq-building");
    ProductOrderSystem* System = nullptr;

    int32_t RegionId() const override { return Id; }
    const StrategicRegionInfo& StrategicRegion() const override { return Strategic; }
    std::string StrategicRegionId() const override
    {
        std::string s = std::to_string(Strategic.RegionId);
        // Pads with zeros to four digits, so 7 becomes "0007". The min keeps the unsigned
        // subtraction from wrapping for longer ids: 12345 stays as it is.
        return std::string(4 - std::min<size_t>(4, s.size()), '0') + s;
    }
    std::optional<int32_t> RegionActivationOrderIndex() const override { return ActivationIndex; }
    const IRegionProductionChainProgress* ChainProgress() const override { return &Progress; }
    QMX::MapObjects::Storage* RegionStorage() const override { return Store; }
    std::vector<OrderCity> RegisteredCities() const override { return Cities; }
    std::optional<std::string> MainRegionAccessBuildingId() const override { return Hq; }
    int64_t GetRequiredAccumulatedExperienceForLevel(int32_t level) const override
    {
        // Levels 1, 2 and 3 need 20, 50 and 100, and level 0 or below needs nothing. The 10LL
        // makes the multiplication run in 64 bits.
        return level <= 0 ? 0 : 10LL * level * level + 10;
    }
    ProductOrderSystem* OrderSystem() const override { return System; }
};

/// Three chains of tier 0, 1 and 2 with six products each (tiers 0 to 5, processors first) and a macro final
/// product each; the region sits on chain 0 unless told otherwise.
struct ChainWorld
{
    // Objects are held through unique_ptr so that their addresses stay the same when a vector
    // grows; the raw pointers between products, recipes, buildings and chains depend on it.
    std::vector<std::unique_ptr<econtest::FakeProduct>> Products;
    std::vector<std::unique_ptr<econtest::FakeExtractor>> Extractors;
    std::vector<std::unique_ptr<econtest::FakeRecipe>> Recipes;
    std::vector<std::unique_ptr<econtest::FakeProcessor>> Processors;
    std::vector<std::unique_ptr<econtest::FakeChain>> Chains;
    FakeChainLibrary Library;

    explicit ChainWorld(int chains = 3)
    {
        for (int c = 0; c < chains; ++c) {
            // Final products have tier 20 plus the chain number, which keeps them apart from tiers
            // 0 to 5. They are not made by a building, so ProductsInChain leaves them out.
            auto* final = Add("final" + std::to_string(c), 20 + c);
            auto chain = std::make_unique<econtest::FakeChain>("chain" + std::to_string(c), c, final);
            // Processors make tiers 5..2, extractors tiers 1 and 0: ProductsInChain lists processors first.
            for (int tier = 5; tier >= 2; --tier) {
                auto* p = Add("c" + std::to_string(c) + "t" + std::to_string(tier), tier);
                // The recipe has to exist before its processor, whose constructor reads the
                // recipe's output. For product "c0t5" they are named "rc0t5" and "bc0t5".
                Recipes.push_back(std::make_unique<econtest::FakeRecipe>(
                    "r" + p->Id, std::vector<econtest::FakeInspector>{}, econtest::FakeInspector(p, 1)));
                Processors.push_back(
                    std::make_unique<econtest::FakeProcessor>("b" + p->Id, 1, 10, Recipes.back().get()));
                chain->Processors.push_back(Processors.back().get());
            }
            for (int tier = 1; tier >= 0; --tier) {
                auto* p = Add("c" + std::to_string(c) + "t" + std::to_string(tier), tier);
                Extractors.push_back(std::make_unique<econtest::FakeExtractor>("b" + p->Id, 1, 10, p));
                chain->Extractors.push_back(Extractors.back().get());
            }
            // Taken before the move below empties the local pointer; the chain itself keeps its
            // address.
            Library.Chains.push_back(chain.get());
            Chains.push_back(std::move(chain));
        }
    }

    // The returned pointer is not owning and stays valid while this world exists.
    econtest::FakeProduct* Add(std::string id, int tier)
    {
        Products.push_back(std::make_unique<econtest::FakeProduct>(std::move(id), tier));
        return Products.back().get();
    }
    // Throws for an unknown id, so a misspelt one fails with its name and not through a null
    // pointer.
    const econtest::FakeProduct& P(const std::string& id) const
    {
        for (auto& p : Products)
            if (p->Id == id) return *p;
        throw std::out_of_range(id);
    }
    // The tier is used as an index, which works because the constructor stores the chain of tier c
    // at position c; it must be below the number of chains. The region's Id is copied here, so set
    // it before this call.
    void PlaceRegion(FakeRegion& region, int chainTier, int level)
    {
        region.Strategic.RegionId = region.Id;
        region.Strategic.Level = level;
        region.Strategic.ProductionChain = Chains[static_cast<size_t>(chainTier)].get();
        region.Strategic.RegionState = QMX::Core::RegionState::Playable;
    }
};

} // namespace ordertest

#pragma once

/// Chooses which products a generated city order asks for: a macro product, then other chains' products, then
/// the region's own, each at most once and none from the order's blacklist.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/random/IRandomnessSource.hpp"

namespace QMX::Core {
class IProductionChainConfig;
}

namespace QMX::Economy {

class IProductDefinition;
class IProductOrderRegion;
class IProductionChainDefinition;
class IProductionChainLibrary;
class IRegionUnlockProgress;

struct ProductOrderNeedsInputData
{
    int32_t OrderPower = 0;
    const IProductOrderRegion* RelatedRegion = nullptr;
    std::vector<std::string> BlacklistedProductIds;

    bool operator==(const ProductOrderNeedsInputData&) const = default;
    std::string ToString() const;
};

/// Which products of the order's own region qualify.
enum class ProductChainScope : int32_t
{
    All = 0,
    AvailableToPlayer = 1,
    ProducedByPlayer = 2,
};

class ProductOrderNeedsGenerator
{
public:
    using Definitions = std::vector<const IProductDefinition*>;

    /// Without a random source, an unseeded one of its own.
    ProductOrderNeedsGenerator(const Core::IProductionChainConfig& productionChainConfig,
                               const IProductionChainLibrary& chainLibrary,
                               const IRegionUnlockProgress& regionUnlockProgress,
                               std::unique_ptr<Core::IRandomnessSource> randomnessSource = nullptr);

    /// Never empty: with no candidate anywhere, the first chain product of `minLocalProductTier`.
    Definitions GetValidDefinitions(const ProductOrderNeedsInputData& inputData, ProductChainScope validScope,
                                    int32_t minLocalProductTier, int32_t minProductTypeCount,
                                    int32_t maxProductTypeCount, bool alwaysAddMacroProductIfAvailable,
                                    bool allowOtherRegionProducts);

    void AddValidMacroProducts(Definitions& needs, const ProductOrderNeedsInputData& inputData, int32_t howManyToTake);
    void AddValidProductsFromOtherRegions(Definitions& needs, const ProductOrderNeedsInputData& inputData,
                                          int32_t howManyToTake);
    /// A scope outside the three throws ArgumentOutOfRangeError.
    void AddValidLocalProducts(Definitions& needs, const ProductOrderNeedsInputData& inputData,
                               ProductChainScope validScope, int32_t minLocalProductTier, int32_t howManyToTake);

    /// The chain's products in chain order, read once per chain: definitions do not change during a run.
    const Definitions& ChainProducts(const IProductionChainDefinition& chain) const;
    /// Whether the product comes into the region from outside its own chain; a region without chain throws.
    bool IsImported(const IProductOrderRegion& region, const IProductDefinition& product) const;

    static Definitions BlacklistProducts(const Definitions& products, const std::vector<std::string>& blacklist);
    static Definitions RemoveDuplicates(const Definitions& products);

private:
    void TakeCandidates(Definitions& needs, Definitions candidates, const ProductOrderNeedsInputData& inputData,
                        int32_t howManyToTake);

    const Core::IProductionChainConfig& productionChainConfig_;
    const IProductionChainLibrary& chainLibrary_;
    const IRegionUnlockProgress& regionUnlockProgress_;
    std::unique_ptr<Core::IRandomnessSource> randomnessSource_;
    mutable std::unordered_map<const IProductionChainDefinition*, Definitions> chainProducts_;
};

/// The first product of the region's chain with that tier; throws InvalidOperationError when there is none.
const IProductDefinition& FirstChainProductOfTier(const IProductOrderRegion& region, int32_t tier);

} // namespace QMX::Economy

#pragma once

/// The targetables of the extractor, the processor and the headquarters: where transport picks up and drops off at
/// each, and which products each sends (push) and takes (pull).

#include <functional>

#include "mapobjects/components/Targetable.hpp"

namespace QMX::MapObjects {

class ProductExtractor;
class ProductProcessor;
class RegionAccessBuilding;

/// Picks from the building's storage, drops into its output buffer; pushes its product, pulls nothing.
class ProductExtractorBuildingTargetable final : public RegionalTargetable
{
public:
    using RegionalTargetable::RegionalTargetable;
    void Initialize(const std::string& relatedObjectId);
    void Initialize(const Persistence::TargetableComponentSaveModel& saveSnapshot);

    std::vector<const Economy::IProductDefinition*>
    GetMovedProductDefinitions(MissionDirection direction) const override;
    std::vector<ProductTransfer> GetMovedProducts(MissionDirection direction) const override;

private:
    void AttachParts();
    ProductExtractor* Extractor() const;
};

/// Picks from the building's storage (where its marks stay); deliveries go to the region's storage, where the
/// processor takes its inputs. Pushes the recipe's output, pulls its inputs by the cycle.
class ProductProcessorBuildingTargetable final : public RegionalTargetable
{
public:
    ProductProcessorBuildingTargetable(Economy::IProductFactory& factory, IParentRegion* parentRegion,
                                       engine::SignalBus* bus, Storage* inputStorage)
        : RegionalTargetable(factory, parentRegion, bus), inputStorage_(inputStorage)
    {}
    void Initialize(const std::string& relatedObjectId);
    void Initialize(const Persistence::TargetableComponentSaveModel& saveSnapshot);

    std::vector<const Economy::IProductDefinition*>
    GetMovedProductDefinitions(MissionDirection direction) const override;
    std::vector<ProductTransfer> GetMovedProducts(MissionDirection direction) const override;

private:
    void AttachParts();
    Storage* inputStorage_;
};

/// The region's storage, filled through the region's unloading buffer: offers what the region holds and takes any
/// amount of it.
class RegionAccessBuildingTargetable final : public RegionalTargetable
{
public:
    /// The region's unloading buffer, which the region makes after its main headquarters; none until then.
    using UnloadingBuffer = std::function<IProductDepositable*()>;

    RegionAccessBuildingTargetable(Economy::IProductFactory& factory, IParentRegion* parentRegion,
                                   engine::SignalBus* bus, Storage* regionStorage, UnloadingBuffer unloading)
        : RegionalTargetable(factory, parentRegion, bus), regionStorage_(regionStorage),
          unloading_(std::move(unloading))
    {}
    void Initialize(const std::string& relatedObjectId);
    void Initialize(const Persistence::TargetableComponentSaveModel& saveSnapshot);

    std::vector<const Economy::IProductDefinition*>
    GetMovedProductDefinitions(MissionDirection direction) const override;
    std::vector<ProductTransfer> GetMovedProducts(MissionDirection direction) const override;
    RegionAccessBuilding* Building() const { return building_; }

private:
    /// Hands deliveries to the unloading buffer once it exists, to the storage before.
    struct Unloader final : IProductDepositable
    {
        RegionAccessBuildingTargetable* Owner = nullptr;
        void Deposit(const std::string& productId, int64_t amount) override;
    };
    void AttachParts();

    Storage* regionStorage_;
    UnloadingBuffer unloading_;
    Unloader unloader_;
    RegionAccessBuilding* building_ = nullptr;
};

} // namespace QMX::MapObjects

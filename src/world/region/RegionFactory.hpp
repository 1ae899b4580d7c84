#pragma once
/// Builds a region's regional map from the region template under the world's region anchor, fresh or from
/// the snapshot its strategic region kept; and the installer that binds it in the game scene.

#include <memory>
#include <optional>

#include "engine/math/Vector.hpp"

#include "engine/scene/Ref.hpp"
#include "world/region/RegionRouteFinder.hpp"
#include "world/region/RegionTemplate.hpp"
#include "world/strategic/StrategicServices.hpp"

namespace engine {
class Container;
class Pathfinder;
} // namespace engine

namespace QMX::World {

class IAtlas;
class IWorld;
class Region;

/// The strategic region's handle on the regional map it built; reads as gone once the map was destroyed.
class RegionHandle final : public IRegion
{
public:
    RegionHandle(Region& region, int32_t regionId);
    int32_t RegionId() const override { return regionId_; }
    Persistence::Box<Persistence::RegionSaveModel> GetSaveSnapshot() const override;
    void DestroyRegion() override;
    Region* Get() const;

private:
    engine::Ref<Region> region_;
    int32_t regionId_;
};

class RegionFactory final : public IRegionFactory
{
public:
    /// `world` gives the region anchor once the scene's world exists.
    RegionFactory(IAtlas& atlas, std::function<IWorld*()> world, RegionTemplateServices services);
    std::unique_ptr<IRegion> CreateFresh(IStrategicRegion& owner) override;
    std::unique_ptr<IRegion> CreateFromSnapshot(IStrategicRegion& owner,
                                                const Persistence::RegionSaveModel& snapshot) override;

private:
    Region& Instantiate();

    IAtlas& atlas_;
    std::function<IWorld*()> world_;
    RegionTemplateServices services_;
};

struct RegionInstaller
{
    /// Binds the region factory (before the world's installer, which keeps a bound one).
    static void Install(engine::Container& container);
};

} // namespace QMX::World

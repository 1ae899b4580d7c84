#pragma once
/// Makes the per-region systems reachable: the composer that puts one region's building, city, chain progress
/// and order systems on its root as the region is built, and the scene's building side.
/// Whatever sits below a region finds its region's systems on the nearest ancestor (`FindRegionalSystem`).

#include <memory>
#include <vector>

#include "economy/orders/ProductOrderSystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/region/Region.hpp"

namespace engine {
class Container;
class SignalBus;
} // namespace engine
namespace QMX::Economy {
class IProgressSystem;
}

namespace QMX::World {

/// The first `T` on `object` or its nearest ancestor, inactive objects included; none without one.
template <class T> T* FindRegionalSystem(const engine::SceneObject& object)
{
    for (const engine::SceneObject* at = &object; at; at = at->Parent())
        if (T* found = at->GetComponent<T>()) return found;
    return nullptr;
}

/// Systems of the layers above the region (its cars), put on a region's root after its own.
struct RegionalSystemExtensions
{
    std::vector<Region::SystemsComposer> Composers;
};

/// The game-scene services every region's systems share; a missing one leaves its system out.
struct RegionalSystemServices
{
    engine::SignalBus* Bus = nullptr;
    /// The container the buildings' installer ran in; none leaves buildings and cities out.
    engine::Container* Buildings = nullptr;
    /// Without its factory, configurations and clock the region gets no order system.
    Economy::ProductOrderSystemServices Orders;
    /// The unlock flags the region's chain progress follows; none leaves it out.
    const Economy::IProgressSystem* Progress = nullptr;
    /// Composed last; none adds nothing.
    const RegionalSystemExtensions* Extensions = nullptr;
};

class RegionalSystemComposer
{
public:
    explicit RegionalSystemComposer(RegionalSystemServices services) : services_(services) {}

    /// Buildings, cities, chain progress and orders (with the order source and anchor) on the region's root.
    void AddSystems(engine::SceneObject& root, Region& region, const AtlasRegion& atlas) const;
    /// What `AddSystems` hands the region template.
    Region::SystemsComposer Composer() const;
    const RegionalSystemServices& Services() const { return services_; }

private:
    /// The building and city systems, by the buildings' own per-region installer.
    void AddBuildingsAndCities(engine::SceneObject& root, Region& region, const AtlasRegion& atlas) const;

    RegionalSystemServices services_;
};

struct RegionalSystemInstaller
{
    /// The list the layers above add their per-region systems to; bound once, by whichever installer runs first.
    static RegionalSystemExtensions& Extensions(engine::Container& container);
    /// After the product orders' installer; runs the buildings' installer when products and effects are bound.
    static void Install(engine::Container& container);
};

} // namespace QMX::World

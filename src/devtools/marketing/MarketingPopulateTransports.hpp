#pragma once
/// Fills the view with loaded transporters for filming: cars between the region's buildings and cities, or
/// planes between the open regions, each driving there and back once and then vanishing.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class Input;
class SceneObject;
} // namespace engine

namespace QMX::World {
class IWorld;
class Region;
} // namespace QMX::World

namespace QMX::Transport {
class IVehicleFactory;
class Vehicle;
class VehicleLibrary;
} // namespace QMX::Transport

namespace QMX::DevTools {

class IMarketingPopulateTransports
{
public:
    virtual ~IMarketingPopulateTransports() = default;
    /// Once a frame: V populates, on release.
    virtual void Update(const engine::Input& input) = 0;
    virtual void Dispose() = 0;
    /// One wave; a wave pressed again goes on top of the vehicles still on their way.
    virtual void PopulateTransports() = 0;
    virtual void DestroySpawned() = 0;
    /// The vehicles spawned that still exist.
    virtual std::size_t SpawnedCount() const = 0;
};

/// What both populators share: spawning one transport and taking it back.
class MarketingTransportsBase : public IMarketingPopulateTransports
{
public:
    void Update(const engine::Input& input) override;
    void Dispose() override { DestroySpawned(); }
    void DestroySpawned() override;
    std::size_t SpawnedCount() const override;

protected:
    MarketingTransportsBase(Transport::IVehicleFactory& factory, const Transport::VehicleLibrary& library,
                            Core::VehicleType kind);
    ~MarketingTransportsBase() override;
    /// Uniform in [0, 1).
    float Random01();
    void SpawnExtra(float warmup, engine::Vec3 from, engine::Vec3 to, const std::string& productId);
    virtual engine::SceneObject* VehicleParent() const = 0;

private:
    struct Spawned;

    Transport::IVehicleFactory& vehicleFactory_;
    const Transport::VehicleLibrary& vehicleLibrary_;
    Core::VehicleType kind_;
    std::mt19937 random_;
    // Shared with the return trips still pending, which find it gone once the populator is.
    std::shared_ptr<Spawned> spawned_;
};

/// The regional view's cars: extractors and processors to the headquarters, the headquarters to every city that
/// has an order.
class MarketingPopulateCarTransports final : public MarketingTransportsBase
{
public:
    static constexpr float MaxWarmupSeconds = 15;

    MarketingPopulateCarTransports(World::Region& region, Transport::IVehicleFactory& factory,
                                   const Transport::VehicleLibrary& library);
    void PopulateTransports() override;

protected:
    engine::SceneObject* VehicleParent() const override;

private:
    engine::Ref<World::Region> region_;
};

/// The global view's planes: one between each neighbouring pair of the open regions, in the map's order.
class MarketingPopulatePlaneTransports final : public MarketingTransportsBase
{
public:
    static constexpr float MaxWarmupSeconds = 180;

    MarketingPopulatePlaneTransports(World::IWorld& world, Transport::IVehicleFactory& factory,
                                     const Transport::VehicleLibrary& library);
    void PopulateTransports() override;

protected:
    engine::SceneObject* VehicleParent() const override;

private:
    World::IWorld& world_;
};

} // namespace QMX::DevTools

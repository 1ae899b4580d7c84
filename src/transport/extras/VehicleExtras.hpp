#pragma once

/// Ambient traffic: non-player cars between the cities of the current region and planes between regions,
/// created from a list of vehicle kinds, sent from one point of interest to another and gone on arrival.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "persistence/records/VehicleRecords.hpp"
#include "world/regional/OwnedConsoleCommand.hpp"

namespace engine {
class ConsoleRegistry;
class IFrameClock;
class SceneObject;
} // namespace engine
namespace QMX::Core {
class ITimeSystem;
class IDebugConfig;
} // namespace QMX::Core
namespace QMX::Core {
class IRandomnessSource;
}
namespace QMX::World {
class IPipSystem;
} // namespace QMX::World

namespace QMX::Transport {

class IVehicleFactory;
class IVehicleSystem;
class Vehicle;

/// Where an extra starts or ends, and what a camera may look at there.
struct VehicleExtrasPOI
{
    engine::Vec3 MovementPosition;
    engine::SceneObject* CenterOfInterest = nullptr;
    std::string Id;
    bool operator==(const VehicleExtrasPOI&) const = default;
};

struct VehicleExtrasPOISet
{
    VehicleExtrasPOI Start, End;
};

/// The points of interest a spawner draws from: a region's cities, or the strategic map's regions.
class IVehicleExtrasPOISource
{
public:
    virtual ~IVehicleExtrasPOISource() = default;
    virtual std::vector<VehicleExtrasPOI> PointsOfInterest() const = 0;
};

struct VehicleExtrasServices
{
    Core::ITimeSystem* Clock = nullptr;
    const engine::IFrameClock* EngineTime = nullptr;
    IVehicleFactory* Factory = nullptr;
    const Core::IDebugConfig* Debug = nullptr;
    engine::ConsoleRegistry* Console = nullptr;
    World::IPipSystem* Pip = nullptr;
    /// A new default source per spawner when none is given.
    std::shared_ptr<Core::IRandomnessSource> Random;
};

class VehicleExtrasBase : public engine::Component
{
public:
    static constexpr double SendExtraCooldownSec = 2;
    static constexpr double WarmupDelaySec = 0.2;

    VehicleExtrasBase(VehicleExtrasServices services, const IVehicleExtrasPOISource& pois, IVehicleSystem& vehicles);
    ~VehicleExtrasBase() override;

    virtual int MaxSimultaneousExtras() const = 0;
    virtual double MinWarmupTime() const = 0;
    virtual double MaxWarmupTime() const = 0;
    virtual Core::VehicleType ExtrasType() const = 0;

    /// Starts the warm-up and registers the console commands.
    void Initialize(engine::SceneObject& vehiclesHost, std::vector<const MapObjects::VehicleDefinition*> kinds);
    /// None while disabled, without kinds, or when fewer than two points of interest exist.
    std::optional<std::pair<Vehicle*, VehicleExtrasPOISet>> SpawnExtra(double warmup);
    /// None with fewer than two different points of interest (nothing to drive between).
    std::optional<VehicleExtrasPOISet> GetRandomPOIs();
    int GetExistingExtrasCount() const;
    double LastExtraSpawnTime() const { return lastSpawnTime_; }
    void SetLastExtraSpawnTime(double time) { lastSpawnTime_ = time; }
    engine::SceneObject* VehiclesHost() const { return host_; }

    void Update() override;

protected:
    void OnDestroy() override;
    VehicleExtrasServices services_;

private:
    void Warmup();
    void RegisterExtrasCommand();

    const IVehicleExtrasPOISource& pois_;
    IVehicleSystem& vehicles_;
    std::vector<const MapObjects::VehicleDefinition*> kinds_;
    engine::SceneObject* host_ = nullptr;
    double lastSpawnTime_ = 0;
    // The warm-up: when it may start (engine time) and how many are still to come; cancelled with the spawner.
    std::optional<double> warmupAt_;
    int warmupLeft_ = 0;
    World::OwnedConsoleCommand extrasCommand_;
};

/// The region's cars between its cities; its last spawn time is saved with the region's systems.
class CarVehicleExtrasSystem final : public VehicleExtrasBase
{
public:
    using VehicleExtrasBase::VehicleExtrasBase;
    ~CarVehicleExtrasSystem() override;
    int MaxSimultaneousExtras() const override { return 15; }
    double MinWarmupTime() const override { return 15; }
    double MaxWarmupTime() const override { return 45; }
    Core::VehicleType ExtrasType() const override { return Core::VehicleType::Car; }

    /// Also registers "pip" and "pip_hide".
    void Initialize(engine::SceneObject& vehiclesHost, std::vector<const MapObjects::VehicleDefinition*> kinds);
    Persistence::VehicleExtrasSystemSaveModel GetSaveSnapshot() const;
    void LoadSignal(const Persistence::VehicleExtrasSystemSaveModel& saveModel);
    /// The "pip" command: an extra and the picture-in-picture on it for `seconds`.
    void ShowPip(int seconds);

private:
    World::OwnedConsoleCommand pipCommand_;
    bool pipHideRegistered_ = false;
};

/// The world's planes between strategic regions; nothing saved.
class PlaneVehicleExtrasSystem final : public VehicleExtrasBase
{
public:
    using VehicleExtrasBase::VehicleExtrasBase;
    int MaxSimultaneousExtras() const override { return 15; }
    double MinWarmupTime() const override { return 60; }
    double MaxWarmupTime() const override { return 180; }
    Core::VehicleType ExtrasType() const override { return Core::VehicleType::Plane; }
};

} // namespace QMX::Transport

#pragma once
/// Billboards beside the built region's roads and signs near its junctions: road signs at a share of the
/// crossings of three or more roads, city entrance signs on the roads that leave a city's junction. All of it
/// is looks: seeded by the region, so an unchanged region gets the same again, and never saved.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"
#include "world/decor/ReservationArbiters.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/regional/OwnedConsoleCommand.hpp"

namespace engine {
class AssetStore;
class ConsoleRegistry;
class DefinitionReader;
class PointNode;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class GameConfig;
class LoadingScreenSystem;
} // namespace QMX::Core

namespace QMX::MapObjects {
class City;
}

namespace QMX::World {

class RoadNetwork;

/// The road decoration's circles in a quadtree keyed by each circle's square.
class QuadTreeDecorReservationArbiter final : public IDecorReservationArbiter
{
public:
    QuadTreeDecorReservationArbiter();
    ~QuadTreeDecorReservationArbiter() override;

    bool IsReserved(const SpawnCircle& loc) override;
    bool Reserve(const SpawnCircle& loc, bool forceReservation) override;
    void Reset() override;

private:
    struct Node;
    std::unique_ptr<Node> root_;
    engine::QueryFilter filter_;
    std::array<engine::Collider2D*, 64> hits_{};
};

/// One decoration a pool can place: a flat sign drawn from its shape, size and colours.
struct RoadDecorTemplate
{
    std::string Name;
    float Weight = 1;
    /// The footprint other decorations and the scene must leave free (km).
    float Radius = 1;
    std::shared_ptr<const engine::Mesh> Mesh;
};

struct TemplatePool
{
    std::vector<RoadDecorTemplate> Templates;
    /// Weighted; none for an empty pool.
    const RoadDecorTemplate* Pick(Core::IRandomnessSource& random) const;
};

/// "Definitions/Decor/RoadDecor.json": how many billboards, how far from the road and from each other, where
/// signs stand, and the three pools.
struct RoadDecorSettings
{
    static constexpr const char* DefinitionPath = "Definitions/Decor/RoadDecor.json";

    int BillboardCount = 10;
    float BillboardOffset = 6, MinDistanceOffJunctions = 8, MinDistanceOffOtherBillboards = 25;
    float RoadSignOffset = 4.5f, RoadSignJunctionDistance = 6;
    float CitySignOffset = 5, CitySignJunctionDistance = 5;
    CityRank MinCityRankForSigns = CityRank::Small;
    float RoadSignDensity = 0.5f;
    TemplatePool BillboardPool, RoadSignPool, CitySignPool;

    /// Throws engine::DefinitionError naming the file and the field.
    static RoadDecorSettings Load(const engine::AssetStore& assets);
    static RoadDecorSettings Read(const engine::DefinitionReader& definition);
};

enum class RoadJunctionType : int32_t
{
    Regular = 0,
    City = 1,
};

struct RoadJunction
{
    engine::Vec2 Position;
    int Rank = 0;
    const engine::PointNode* Node = nullptr;
    RoadJunctionType Type = RoadJunctionType::Regular;
    const MapObjects::City* City = nullptr;
};

struct RoadDecorServices
{
    const RoadDecorSettings* Settings = nullptr;
    const Core::GameConfig* Config = nullptr;
    Core::LoadingScreenSystem* LoadingScreen = nullptr;
    engine::SignalBus* Bus = nullptr;
    engine::ConsoleRegistry* Console = nullptr;
    std::function<Core::QmxVideoQuality()> Quality;
};

class RoadDecorSystem final : public engine::Component
{
public:
    static constexpr int MaxBillboardAttempts = 500;
    static constexpr float MinSegmentLengthKm = 2;
    static constexpr float BuildingClearanceKm = 30;
    static constexpr int SortingOrder = 3; // over the roads

    explicit RoadDecorSystem(RoadDecorServices services) : services_(std::move(services)) {}
    ~RoadDecorSystem() override;

    /// What the region gives once it is built: its roads, id and cities, whether a collider lies in it, and the
    /// wait for its roads and patches.
    struct RegionFacts
    {
        const RoadNetwork* Roads = nullptr;
        int32_t RegionId = 0;
        std::function<std::vector<const MapObjects::City*>()> Cities;
        std::function<bool(const engine::Collider2D&)> IsInsideRegion;
        std::function<engine::Task<>()> WaitForContent;
    };
    void Initialize(RegionFacts facts);

    void Regenerate(int32_t seed);
    /// Nodes of `minRank` or more roads, each a city's junction when it lies within the city's radius and a km.
    std::vector<RoadJunction> FindJunctions(int minRank) const;

    int BillboardsPlaced() const { return billboardsPlaced_; }
    int SignsPlaced() const { return signsPlaced_; }
    engine::SceneObject* Billboards() const { return billboardRoot_; }
    engine::SceneObject* Signs() const { return signRoot_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task<> StartLoading();
    void GenerateBillboards();
    void GenerateJunctionSigns();
    void PlaceJunctionSignAlongConnection(const engine::PointNode& junction, const engine::PointNode& connected,
                                          float distance, RoadJunctionType type, const RoadDecorTemplate* decor);
    engine::SceneObject& Place(engine::SceneObject& parent, const RoadDecorTemplate& decor, engine::Vec3 at,
                               const engine::Quaternion& rotation);
    bool CheckRoadsideCollision(engine::Vec2 position, float margin);
    void ClearChildren(engine::SceneObject& root);

    RoadDecorServices services_;
    RegionFacts facts_;
    engine::SceneObject* billboardRoot_ = nullptr;
    engine::SceneObject* signRoot_ = nullptr;
    std::vector<RoadJunction> rank3PlusJunctions_;
    std::unique_ptr<QuadTreeDecorReservationArbiter> arbiter_;
    std::unique_ptr<Core::DefaultRandomnessSource> rng_;
    std::shared_ptr<engine::Material> material_;
    int billboardsPlaced_ = 0, signsPlaced_ = 0;
    engine::Subscription onBuilding_;
    OwnedConsoleCommand regenCommand_, toggleCommand_;
    std::array<engine::Collider2D*, 64> hits_{};
};

} // namespace QMX::World

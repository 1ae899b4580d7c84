#pragma once

/// The preview of a building being placed: it stands beside the road nearest the pointer with its entrance on the
/// road, and tests every frame whether the building may stand there, tinted valid or invalid.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class BoxCollider2D;
class Material;
class SceneObject;
class SignalBus;
} // namespace engine
namespace QMX::MapObjects {
class BuildingDefinition;
class CityAreaRegistry;
class MapObjectDecorSystem;
} // namespace QMX::MapObjects
namespace QMX::World {
class TraitArea;
}

namespace QMX::Hud {

class ConstructionShadow;
class IConstructionRegion;

/// A place must touch a trait area with these traits at its entrance (and pass the predicate, when set).
class TraitConstructionConstraint
{
public:
    using Predicate = std::function<bool(engine::SceneObject&)>;
    static constexpr uint32_t ContactMask = 131072; // the trait-area layer

    explicit TraitConstructionConstraint(int32_t traits, Predicate isValidFunc = {})
        : traits_(traits), isValidFunc_(std::move(isValidFunc))
    {}
    virtual ~TraitConstructionConstraint() = default;

    virtual bool CheckIfConstructionIsValid(const ConstructionShadow& shadow) const;
    bool HasTraits(const World::TraitArea& traitArea) const;
    int32_t Traits() const { return traits_; }

private:
    int32_t traits_;
    Predicate isValidFunc_;
};

/// A processor needs a city area with room at its entrance, farther than the city's radius + 18 from its centre.
class CityTraitConstructionConstraint final : public TraitConstructionConstraint
{
public:
    static constexpr float MinBuildRange = 18.0f;

    CityTraitConstructionConstraint(int32_t traits, const MapObjects::CityAreaRegistry* cityAreaRegistry)
        : TraitConstructionConstraint(traits), cityAreaRegistry_(cityAreaRegistry)
    {}
    bool CheckIfConstructionIsValid(const ConstructionShadow& shadow) const override;

private:
    const MapObjects::CityAreaRegistry* cityAreaRegistry_;
};

struct ConstructionShadowChangedSignal
{
    ConstructionShadow* Shadow = nullptr;
    bool IsInValidPosition = false;
    const TraitConstructionConstraint* ConstructionConstraint = nullptr;
};

class ConstructionShadow final : public engine::Component
{
public:
    static constexpr float DistanceToRoadFromColliderEdge = 7.0f;
    /// Water, obstacles and buildings block a place.
    static constexpr uint32_t CollidablesMask = 263184;
    /// A place must lie on the region.
    static constexpr uint32_t RegionMask = 65536;

    /// Without a decor system a fuel station's shadow shows no range circles.
    ConstructionShadow(engine::SignalBus* bus, const IConstructionRegion& region,
                       MapObjects::MapObjectDecorSystem* decor = nullptr)
        : bus_(bus), region_(region), decor_(decor)
    {}

    void Initialize(const MapObjects::BuildingDefinition& buildingDefinition,
                    std::shared_ptr<engine::Material> validShadowMaterial,
                    std::shared_ptr<engine::Material> invalidShadowMaterial);
    /// Snaps to the road nearest the pointer, faces the entrance, tests the place and reports it.
    std::pair<engine::Vec3, engine::Vec3> UpdateBuildingShadow(engine::Vec3 constructionPointerWorldPosition);
    std::pair<engine::Vec3, engine::Vec3> UpdateShadowPosition(engine::Vec3 shadowControllerWorldPosition) const;
    /// While the shadow is dragged it keeps the side of the road it stands on as long as the pointer stays
    /// nearer the road than the shadow's middle: a pointer wavering over the road does not flip it to and fro.
    /// Let go, it stays there until the pointer moves again.
    void HoldSide(bool hold);
    void CheckValidity();
    /// True when the place is blocked or off the region.
    bool CheckForCollisions();
    void ApplyBuildingShadowMaterial(const std::shared_ptr<engine::Material>& material);

    bool IsInValidPosition() const { return isInValidPosition_; }
    const TraitConstructionConstraint* Constraint() const { return constraint_.get(); }
    engine::SceneObject* EntranceShadow() const { return entranceShadow_; }
    engine::BoxCollider2D* ShadowCollider() const { return shadowCollider_; }
    /// The rotation about the map's up axis that faces the entrance, in degrees, as the building system takes it.
    float RotationDegrees() const { return rotationDegrees_; }
    const std::shared_ptr<engine::Material>& AppliedMaterial() const { return applied_; }

protected:
    void OnDestroy() override;

private:
    void DefineConstraints(const MapObjects::BuildingDefinition& definition);
    void SpawnAdditionalDecors(const MapObjects::BuildingDefinition& definition);

    engine::SignalBus* bus_;
    const IConstructionRegion& region_;
    MapObjects::MapObjectDecorSystem* decor_;
    std::shared_ptr<engine::Material> valid_, invalid_, applied_;
    engine::SceneObject* modelContainer_ = nullptr;
    engine::SceneObject* entranceShadow_ = nullptr;
    engine::BoxCollider2D* shadowCollider_ = nullptr;
    std::unique_ptr<TraitConstructionConstraint> constraint_;
    /// The region's city areas while a processor is placed: the one that would own it lights up.
    engine::Ref<MapObjects::CityAreaRegistry> cityAreas_;
    std::vector<engine::Ref<engine::SceneObject>> spawnedOutsideRangeIndicators_;
    bool isInValidPosition_ = false;
    float rotationDegrees_ = 0;
    bool holdSide_ = false;
    std::optional<engine::Vec3> heldSide_; // from the entrance to the building, while held
    engine::Vec3 heldAt_{};                // the pointer it was last held at
    engine::Vec3 heldEntrance_{};          // and its entrance then
};

} // namespace QMX::Hud

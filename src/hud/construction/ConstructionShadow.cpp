/*
 * Places a building's shadow beside the road and decides on each update whether it may stand
 * there. Initialize builds the model, collider, entrance marker and the constraint that fits the
 * kind of building, so it has to run before the first UpdateBuildingShadow. Each update then turns
 * the pointer into a building point and an entrance point, moves the objects there, tests
 * collisions first and the constraint second, and reports the result on the bus. The constraints
 * read the entrance marker's world position, so the marker must be in place before they are asked.
 */
#include "hud/construction/ConstructionShadow.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "core/contracts/Tutorial.hpp"
#include "core/geometry/scene/OrientationUtility.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/construction/ConstructionRegion.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"
#include "world/region/GroundBlockers.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/regional/Layers.hpp"

namespace QMX::Hud {

namespace {

using World::Layers;

engine::QueryFilter Filter(uint32_t mask)
{
    engine::QueryFilter f;
    f.Mask = mask;
    f.HitTriggers = false;
    return f;
}

/// A unit square on the ground, scaled to the footprint by its object.
std::shared_ptr<engine::Mesh> FootprintMesh()
{
    // Built on the first call and shared by every shadow afterwards, so a change to it would show
    // in all of them; size belongs in the object's scale.
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->Vertices = {{-0.5f, -0.5f, -0.05f}, {0.5f, -0.5f, -0.05f}, {0.5f, 0.5f, -0.05f}, {-0.5f, 0.5f, -0.05f}};
        m->UV0 = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        m->Indices = {0, 1, 2, 0, 2, 3};
        m->MarkChanged();
        return m;
    }();
    return mesh;
}

// Returns a pointer to the product's own id, not a copy, so the product must outlive whoever keeps
// it. Null when the extractor has no product.
const std::string* ProductIdOf(const MapObjects::ProductExtractorBuildingDefinition& extractor)
{
    const Economy::IProductDefinition* product = extractor.ProducedProduct();
    return product ? &product->ProductId() : nullptr;
}

} // namespace

// --- constraints

bool TraitConstructionConstraint::CheckIfConstructionIsValid(const ConstructionShadow& shadow) const
{
    if (!shadow.EntranceShadow()) return false;
    const engine::Vec3 e = shadow.EntranceShadow()->Transform().Position();
    std::array<engine::Collider2D*, 8> hits{};
    const std::size_t n = engine::Physics2D::OverlapCircle({e.x, e.y}, 0.1f, hits, Filter(ContactMask));
    // One matching area is enough. At most eight colliders are looked at, and those without a
    // TraitArea are passed over.
    for (std::size_t i = 0; i < n; ++i) {
        auto* area = hits[i] ? hits[i]->Object().GetComponent<World::TraitArea>() : nullptr;
        if (area && HasTraits(*area)) return true;
    }
    return false;
}

// The predicate runs only after the traits match, and an empty one accepts the area. The
// const_cast is there because the predicate takes a mutable object.
bool TraitConstructionConstraint::HasTraits(const World::TraitArea& traitArea) const
{
    if (!traitArea.HasTraits(traits_)) return false;
    return !isValidFunc_ || isValidFunc_(const_cast<World::TraitArea&>(traitArea).Object());
}

// Replaces the base test entirely: neither traits nor predicate are consulted here. Without a
// registry every place is refused.
bool CityTraitConstructionConstraint::CheckIfConstructionIsValid(const ConstructionShadow& shadow) const
{
    if (!cityAreaRegistry_ || !shadow.EntranceShadow()) return false;
    const engine::Vec3 e = shadow.EntranceShadow()->Transform().Position();
    // The registry's test is the owning free area, then the city's radius + MinBuildRange and the area's room.
    return cityAreaRegistry_->IsAcceptableProcessorEntrance({e.x, e.y});
}

// --- shadow

void ConstructionShadow::Initialize(const MapObjects::BuildingDefinition& buildingDefinition,
                                    std::shared_ptr<engine::Material> validShadowMaterial,
                                    std::shared_ptr<engine::Material> invalidShadowMaterial)
{
    valid_ = std::move(validShadowMaterial);
    invalid_ = std::move(invalidShadowMaterial);

    modelContainer_ = &Object().AddChild("BuildingShadowModelContainer");
    modelContainer_->Transform().SetLocalPosition({0, 0, 0});
    // The model is the building's footprint, as the building system composes it.
    const MapObjects::BuildingFootprint footprint = MapObjects::BuildingSystem::FootprintOf(buildingDefinition);
    engine::SceneObject& model = modelContainer_->AddChild("Model");
    model.Transform().SetLocalPosition({0, 0, 0});
    model.Transform().SetLocalScale({footprint.Scale.x, footprint.Scale.y, 1});
    model.AddComponent<engine::MeshFilter>().Mesh = FootprintMesh();
    model.AddComponent<engine::MeshRenderer>();
    shadowCollider_ = &model.AddComponent<engine::BoxCollider2D>();
    shadowCollider_->SetSize(footprint.Size);
    shadowCollider_->SetOffset(footprint.Offset);
    model.SetLayer(Layers::Collidables);
    shadowCollider_->SetEnabled(true);
    // One full sync at setup; later checks sync the shadow's own collider alone.
    engine::Physics2D::SyncTransforms();

    entranceShadow_ = &Object().AddChild("EntranceShadow");
    SpawnAdditionalDecors(buildingDefinition);
    DefineConstraints(buildingDefinition);
    // Starts out invalid, matching isInValidPosition_, until the first update has tested a place.
    ApplyBuildingShadowMaterial(invalid_);
}

void ConstructionShadow::SpawnAdditionalDecors(const MapObjects::BuildingDefinition& definition)
{
    const auto* station = dynamic_cast<const MapObjects::FuelStationBuildingDefinition*>(&definition);
    if (!station || !decor_) return;
    decor_->SpawnRangeIndicator(station->Radius(), &Object(), true);
    MapObjects::BuildingSystem* system = region_.BuildingSystem();
    if (!system) return;
    for (engine::SceneObject* building : system->SpawnedBuildings()) {
        if (!building || !building->GetComponent<MapObjects::FuelStationBuilding>()) continue;
        auto* booster = building->GetComponentInChildren<MapObjects::RadialSpeedBooster>(true);
        if (!booster) continue;
        // These circles hang on other stations' buildings and would outlive the shadow, so they
        // are remembered here for OnDestroy. The shadow's own circle is its child and is not
        // listed.
        spawnedOutsideRangeIndicators_.emplace_back(&decor_->SpawnRangeIndicator(booster->Radius(), building, false));
    }
}

// Picks at most one constraint, the first matching case winning. When none applies constraint_
// stays null and collisions alone decide.
void ConstructionShadow::DefineConstraints(const MapObjects::BuildingDefinition& definition)
{
    if (const auto* extractor = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(&definition)) {
        const std::string* wanted = ProductIdOf(*extractor);
        // The lambda captures the pointer to the id, so the product definition must live as long
        // as the constraint. An extractor without a product matches no patch.
        constraint_ = std::make_unique<TraitConstructionConstraint>(
            static_cast<int32_t>(MapObjects::TraitMask::Resources), [wanted](engine::SceneObject& area) {
                auto* patch = area.GetComponent<World::ResourcePatch>();
                const Economy::IProductDefinition* product = patch ? patch->ExtractableProduct() : nullptr;
                return wanted && product && product->ProductId() == *wanted;
            });
        return;
    }
    if (dynamic_cast<const MapObjects::ProductProcessorBuildingDefinition*>(&definition)) {
        engine::SceneObject* root = region_.RegionObject();
        MapObjects::CityAreaRegistry* registry =
            root ? root->GetComponentInChildren<MapObjects::CityAreaRegistry>(true) : nullptr;
        constraint_ = std::make_unique<CityTraitConstructionConstraint>(definition.RequiredTraits(), registry);
        cityAreas_ = engine::Ref<MapObjects::CityAreaRegistry>(registry);
        return;
    }
    // Compared as a number, not tested as a bit: a value below CityArea gets no constraint.
    if (definition.RequiredTraits() >= static_cast<int32_t>(MapObjects::TraitMask::CityArea))
        constraint_ = std::make_unique<TraitConstructionConstraint>(definition.RequiredTraits());
}

// Returns the building's point, then the entrance. Only the pointer's direction from the road
// counts, not its distance: with road point (0, 0), pointer (3, 4) and a scale of 20, the offset
// is 0.5 * 20 + 7 = 17 and the building lands at (10.2, 13.6).
std::pair<engine::Vec3, engine::Vec3> ConstructionShadow::UpdateShadowPosition(engine::Vec3 p) const
{
    const std::optional<engine::Vec2> closest = region_.ClosestRoadPoint({p.x, p.y});
    // With no road both points are the pointer, so the caller sees a zero look vector and keeps
    // the last rotation.
    if (!closest) return {p, p};
    const engine::Vec3 road{closest->x, closest->y, 0};
    const engine::Vec3 ground{p.x, p.y, 0};
    const engine::Vec3 d = ground - road;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A pointer exactly on the road gives no direction; the zero vector avoids dividing by zero
    // and puts the building on the road point itself.
    const engine::Vec3 u = length > 0.00001f ? d * (1.0f / length) : engine::Vec3{0, 0, 0};
    const float scaleY = shadowCollider_ ? shadowCollider_->Object().Transform().LocalScale().y : 1.0f;
    const float offset = 0.5f * scaleY + DistanceToRoadFromColliderEdge;
    return {road + u * offset, road};
}

namespace {

constexpr float kSameRoadAcross = 2; // how far across the road an entrance may move and stay on the same road

} // namespace

// Takes effect at the next UpdateBuildingShadow. Letting go does not clear heldSide_, which is
// what lets the shadow stay put while the pointer rests.
void ConstructionShadow::HoldSide(bool hold)
{
    holdSide_ = hold;
}

std::pair<engine::Vec3, engine::Vec3> ConstructionShadow::UpdateBuildingShadow(engine::Vec3 pointer)
{
    auto [building, entrance] = UpdateShadowPosition(pointer);
    // Let go, the shadow stays where the drag left it until the pointer moves again.
    const bool hold = holdSide_ || (heldSide_ && pointer == heldAt_);
    // Once released and moved, the old side is forgotten, so the next drag starts from whichever
    // side the pointer is on.
    if (!hold) heldSide_.reset();
    if (hold) {
        const engine::Vec3 out = building - entrance;
        const engine::Vec3 tip{pointer.x - entrance.x, pointer.y - entrance.y, 0};
        // The pointer crossed the road but is still nearer it than the shadow's middle: the shadow stays where it
        // stood, on the other side of the same road (its entrance moved along the road, not across to another).
        const float outLength = std::sqrt(out.x * out.x + out.y * out.y);
        const engine::Vec3 moved = entrance - heldEntrance_;
        // The dot product divided by the length is the entrance's movement across the road. With
        // out (0, 17), a move of (5, 1) gives 1 and counts as the same road; (5, 3) gives 3 and
        // does not.
        const bool sameRoad = outLength > 0 && std::abs(engine::Vec3::Dot(moved, out)) / outLength < kSameRoadAcross;
        // With outLength 17, a pointer 4 past the road gives 16 < 289 and the building is mirrored
        // back; at 18 past it, 324 is too far and the shadow changes sides.
        if (heldSide_ && sameRoad && engine::Vec3::Dot(out, *heldSide_) < 0 &&
            tip.x * tip.x + tip.y * tip.y < outLength * outLength)
            building = entrance - out;
        // Stored after the possible mirroring, so the next frame compares with the side actually
        // shown.
        heldSide_ = building - entrance;
        heldAt_ = pointer;
        heldEntrance_ = entrance;
    }
    const engine::Vec3 look = entrance - building;
    if (entranceShadow_) entranceShadow_->Transform().SetPosition(entrance);
    Object().Transform().SetPosition(building);
    if (look.x != 0 || look.y != 0) {
        Object().Transform().SetRotation(Core::OrientationUtility::LookAtWithQMXOrientation(look));
        // The building's up axis points at its entrance.
        rotationDegrees_ = static_cast<float>(std::atan2(-look.x, look.y) * 180.0 / std::numbers::pi);
    }
    // The marker is a child of this object and was carried along by the move and turn above, so
    // its world position is set again before the constraint reads it.
    if (entranceShadow_) entranceShadow_->Transform().SetPosition(entrance);
    CheckValidity();
    if (MapObjects::CityAreaRegistry* areas = cityAreas_.Get())
        areas->HighlightOwnerOf(isInValidPosition_ ? std::optional<engine::Vec2>({entrance.x, entrance.y})
                                                   : std::nullopt);
    // Fired on every update, not only when validity changes. The constraint pointer is null for
    // buildings without one and belongs to the shadow.
    if (bus_) bus_->Fire(ConstructionShadowChangedSignal{this, isInValidPosition_, constraint_.get()});
    return {building, entrance};
}

// Before Initialize there is no collider and the place counts as blocked.
bool ConstructionShadow::CheckForCollisions()
{
    if (!shadowCollider_) return true;
    // Only the shadow moves while placing: syncing every collider of a large region each frame cost more than
    // the queries themselves.
    shadowCollider_->SyncTransform();
    // One slot is enough, since only whether anything was hit matters.
    std::array<engine::Collider2D*, 1> colliders{};
    if (engine::Physics2D::OverlapCollider(*shadowCollider_, colliders, Filter(CollidablesMask)) > 0) return true;
    // The sense is reversed here: no hit means off the region, while touching it anywhere is
    // enough to pass.
    return engine::Physics2D::OverlapCollider(*shadowCollider_, colliders, Filter(RegionMask)) == 0;
}

void ConstructionShadow::CheckValidity()
{
    // Sends one of two signals per check: forward for a valid place, back for an invalid one.
    auto trigger = [this](bool valid) {
        if (!bus_) return;
        if (valid)
            bus_->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::BuildingConstructionCorrectPlacement});
        else
            bus_->Fire(
                Core::FireTutorialBackTriggerSignal{Core::TutorialTrigger::BuildingConstructionPlacementConfirmation});
    };
    if (CheckForCollisions()) {
        isInValidPosition_ = false;
        ApplyBuildingShadowMaterial(invalid_);
        trigger(false);
        return;
    }
    // Tinted valid before the constraint is asked; a refusal tints it again below.
    ApplyBuildingShadowMaterial(valid_);
    isInValidPosition_ = true;
    if (constraint_) {
        isInValidPosition_ = constraint_->CheckIfConstructionIsValid(*this);
        if (isInValidPosition_) {
            trigger(true);
            return;
        }
        ApplyBuildingShadowMaterial(invalid_);
    }
    // Reached with true when there is no constraint, and with false when it refused.
    trigger(isInValidPosition_);
}

// Tints only renderers under the model container; the entrance marker lies outside it.
void ConstructionShadow::ApplyBuildingShadowMaterial(const std::shared_ptr<engine::Material>& material)
{
    applied_ = material;
    if (!modelContainer_) return;
    for (engine::MeshRenderer* renderer : modelContainer_->GetComponentsInChildren<engine::MeshRenderer>(true))
        renderer->SharedMaterial = material;
}

void ConstructionShadow::OnDestroy()
{
    for (engine::Ref<engine::SceneObject>& indicator : spawnedOutsideRangeIndicators_)
        if (indicator) indicator->Destroy();
    spawnedOutsideRangeIndicators_.clear();
}

} // namespace QMX::Hud

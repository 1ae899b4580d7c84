#pragma once
/// What keeps buildings off the ground: blockers standing on the region's "placeholder" plots (future
/// reservations), the future-blocker models they are drawn with, and trait areas that allow buildings
/// needing a trait.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/random/DefaultRandomnessSource.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/scene/Component.hpp"
#include "world/atlas/AtlasRegion.hpp"

namespace QMX::World {

/// One future-blocker model: a flat mesh drawn in its colour.
struct FutureBlockerModel
{
    std::string Name;
    std::shared_ptr<engine::Mesh> Mesh;
    engine::Color Color;
};

/// The future-blocker models (a boulder field, a wood, a pond), in a fixed order.
const std::vector<FutureBlockerModel>& FutureReservationBlockers();
/// The model at `index` modulo their number; throws std::out_of_range when there is none.
const FutureBlockerModel&
GetFutureReservationBlocker(int index, const std::vector<FutureBlockerModel>& models = FutureReservationBlockers());

class GroundBlocker final : public engine::Component
{
public:
    static constexpr float ScaleShare = 0.8f;

    GroundBlocker(ReservedGeometry plot, const FutureBlockerModel& model) : plot_(std::move(plot)), model_(model) {}

    /// Fits the blocker to its plot under `parent`, turned by `angleDegrees` about its plot's centre.
    void Init(engine::SceneObject& parent, float angleDegrees);
    /// Half the larger side of the plot's envelope (km).
    float Radius() const;

    void Awake() override;
    void Start() override;

private:
    ReservedGeometry plot_;
    const FutureBlockerModel& model_;
};

class GroundBlockingSystem final : public engine::Component
{
public:
    static constexpr const char* ReservationPrefix = "placeholder";

    explicit GroundBlockingSystem(const std::vector<FutureBlockerModel>& models = FutureReservationBlockers())
        : models_(models)
    {}

    /// The model index a placeholder id selects: its last digit with a character before it; 0 (logged) else.
    static int TemplateIndex(const std::string& reservationId);

    void Initialize(const AtlasRegion& atlas) { atlas_ = &atlas; }
    void Start() override;

private:
    const std::vector<FutureBlockerModel>& models_;
    const AtlasRegion* atlas_ = nullptr;
    Core::DefaultRandomnessSource random_;
};

/// The building traits an area allows, by bit.
class TraitArea final : public engine::Component
{
public:
    explicit TraitArea(int32_t traitsMask) : traitsMask(traitsMask) {}
    const int32_t traitsMask;

    bool HasTraits(int32_t mask) const { return (traitsMask & mask) == mask; }
    void Start() override;
};

} // namespace QMX::World

#pragma once

/// Dresses a construction site: a fence post at each corner of the building's footprint, dust rising from the
/// plot when the work begins, and a cloud that bursts when it is done and outlives the site it leaves.

#include "engine/math/Vector.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::MapObjects {

class ConstructionSiteVisualizer final : public engine::Component
{
public:
    struct Parts
    {
        engine::SceneObject* LeftBackFence = nullptr;
        engine::SceneObject* RightBackFence = nullptr;
        engine::SceneObject* LeftFrontFence = nullptr;
        engine::SceneObject* RightFrontFence = nullptr;
        engine::ParticleSystem* BeginBuildingEffect = nullptr;
        engine::ParticleSystem* FinishBuildingEffect = nullptr;
    };
    explicit ConstructionSiteVisualizer(Parts parts);

    /// The posts at the corners of a footprint of that scale, in the site's own unscaled space.
    void RepositionFences(engine::Vec3 scale);
    void PlayBeginBuildingEffect(engine::Vec3 scale);
    void PrepareFinishBuildingEffect(engine::Vec3 scale);
    /// Takes the finish effect off the site, where it stays, and plays it: the site is removed right after.
    void PlayFinishBuildingEffect();

    const engine::ParticleSystem* BeginEffect() const { return begin_.Get(); }
    const engine::ParticleSystem* FinishEffect() const { return finish_.Get(); }

private:
    engine::Ref<engine::SceneObject> leftBack_, rightBack_, leftFront_, rightFront_;
    engine::Ref<engine::ParticleSystem> begin_, finish_;
};

/// Removes a finished effect's object once all its particles have lived out.
class RemoveWhenParticlesSettle final : public engine::Component
{
public:
    void Update() override;
};

} // namespace QMX::MapObjects

#pragma once
/// Clouds that drift over the world while the strategic map is shown: scattered once over the world's border by
/// Poisson-disc sampling, each an irregular soft-edged outline moving on its own heading and turning back at the
/// edges. The console's "clouds" turns them on or off.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class ConsoleRegistry;
class IFrameClock;
class Material;
class Mesh;
class SceneObject;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class RandomGenerator;
}

namespace QMX::World {

class IAtlas;
class IWorld;

class CloudSpawner final : public engine::Component
{
public:
    static constexpr const char* CommandName = "clouds";
    static constexpr int SortingOrder = 6; // over the regions, their borders and pins

    std::shared_ptr<engine::Material> cloudsMaterial;
    float minimalDistance = 1000;
    float speed = 1;
    float height = 150;

    CloudSpawner(const IAtlas& atlas, const IWorld& world, engine::SignalBus* bus, engine::ConsoleRegistry* console,
                 const engine::IFrameClock& frames)
        : atlas_(atlas), world_(world), bus_(bus), console_(console), frames_(frames)
    {}

    struct Bounds
    {
        engine::Vec3 Min, Max;
        bool Contains(engine::Vec3 p) const;
    };

    const std::vector<engine::SceneObject*>& Clouds() const { return clouds_; }
    const std::vector<engine::Vec3>& Directions() const { return directions_; }
    const Bounds& CloudsBounds() const { return bounds_; }

    /// Moves every cloud by speed × dt along its heading, turning back on the axis it left the bounds by.
    static void Drift(engine::Vec3& position, engine::Vec3& direction, float step, const Bounds& bounds);
    /// The outline of one cloud: `vertices` points around the origin at about `radius`, the first repeated last.
    static std::vector<engine::Vec2> Outline(float radius, float irregularity, float spikiness, int vertices,
                                             Core::RandomGenerator& random);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Generate();
    void Show(bool shown);

    const IAtlas& atlas_;
    const IWorld& world_;
    engine::SignalBus* bus_;
    engine::ConsoleRegistry* console_;
    const engine::IFrameClock& frames_;
    std::vector<engine::SceneObject*> clouds_;
    std::vector<engine::Vec3> directions_;
    Bounds bounds_;
    engine::Subscription onView_;
    bool commandRegistered_ = false;
};

} // namespace QMX::World

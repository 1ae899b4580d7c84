#pragma once
/// Shows where resource patches could go on the current region: points near its roads, inside its simplified
/// border and spread apart, each drawn as a blue pole, drawn afresh every half second.

#include <cstdint>
#include <memory>

#include "engine/scene/Component.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class IFrameClock;
}

namespace QMX::Core {
class IRandomnessSource;
}

namespace QMX::World {
class IPointGenerator;
class IWorld;
class Region;
} // namespace QMX::World

namespace QMX::DevTools {

class DebugRadomResourceGenerator final : public engine::Component
{
public:
    /// The border's simplification, in map units.
    static constexpr double BorderTolerance = 10;
    static constexpr int32_t Seed = 5;
    static constexpr float RefreshSeconds = 0.5f;

    int32_t PatchCount = 20;
    int32_t roadDistance = 0;
    int32_t minSpread = 50;

    DebugRadomResourceGenerator(World::IWorld& world, const engine::IFrameClock& frames);
    ~DebugRadomResourceGenerator() override;

    /// `PatchCount` points of the chain, each a blue line from 100 units above it down to it, for
    /// `debugDisplayTime` seconds; nothing while no region map is shown.
    void Generate(float debugDisplayTime);
    /// Generate(0.5), then half a second's wait, until the component goes.
    engine::Task<> TestGenerate();

protected:
    void Start() override;

private:
    /// The chain for the region shown, made again when another one is.
    World::IPointGenerator* PointsFor(const World::Region& region);

    World::IWorld& world_;
    const engine::IFrameClock& frames_;
    const World::Region* madeFor_ = nullptr;
    std::unique_ptr<Core::IRandomnessSource> random_;
    std::unique_ptr<World::IPointGenerator> points_;
};

} // namespace QMX::DevTools

#pragma once
/// Every world-map input of a scene, for the tutorial steps that switch them off or limit what a tap opens.

#include <vector>

namespace engine {
class Scene;
}

namespace QMX::World {

class WorldMapInput;

struct WorldMapInputs
{
    /// The inputs under every root object of the scene, inactive ones included, in scene order.
    static std::vector<WorldMapInput*> GetInputs(const engine::Scene& scene);
};

} // namespace QMX::World

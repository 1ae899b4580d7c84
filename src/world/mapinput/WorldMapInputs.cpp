/*
 * Builds a fresh list on each call by searching the subtree of each root object in turn; the
 * caller gets plain pointers and owns none of the inputs.
 */
#include "world/mapinput/WorldMapInputs.hpp"

#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/mapinput/WorldMapInput.hpp"

namespace QMX::World {

std::vector<WorldMapInput*> WorldMapInputs::GetInputs(const engine::Scene& scene)
{
    std::vector<WorldMapInput*> inputs;
    for (engine::SceneObject& root : scene.RootObjects())
        for (WorldMapInput* input : root.GetComponentsInChildren<WorldMapInput>(true))
            inputs.push_back(input);
    return inputs;
}

} // namespace QMX::World

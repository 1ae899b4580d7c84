#pragma once

/// Where the tutorial looks for the marks on its elements: the roots of "MainScene" in their order, then, when
/// another scene is active, the active scene's roots; each root with its whole subtree, inactive objects included.

#include <string_view>
#include <vector>

#include "engine/scene/SceneManager.hpp"

namespace QMX::Guidance {

inline constexpr std::string_view TutorialMainSceneName = "MainScene";

/// Every live component of type T in search order; those being destroyed are left out.
template <class T> std::vector<T*> FindTutorialComponents(const engine::SceneManager& scenes)
{
    std::vector<T*> out;
    auto collect = [&out](const engine::Scene& scene) {
        for (engine::SceneObject& root : scene.RootObjects())
            for (T* found : root.GetComponentsInChildren<T>(true))
                if (!found->IsDestroying() && !found->Object().IsDestroying()) out.push_back(found);
    };
    const engine::Scene* main = scenes.GetSceneByName(TutorialMainSceneName);
    if (main) collect(*main);
    if (scenes.HasActiveScene() && &scenes.ActiveScene() != main) collect(scenes.ActiveScene());
    return out;
}

} // namespace QMX::Guidance

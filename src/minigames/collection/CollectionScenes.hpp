#pragma once
/// The scenes of the collection minigames: "ResourceGatheringMinigame" (the farms: items to swipe, or a field of
/// crops) and "ResourceExtractorMinigame" (the mines: items to swipe).

#include <functional>

namespace engine {
class IFrameClock;
class Input;
class RenderSystem;
class Scene;
class SceneManager;
class TweenManager;
} // namespace engine

namespace QMX::Minigames {

struct CollectionSceneServices
{
    engine::RenderSystem& Render;
    engine::TweenManager& Tweens;
    const engine::Input& Input;
    const engine::IFrameClock& Clock;
    /// A value in [0, 1) for the shuffles, turns and jitters of the scenes' looks (not the bonus rolls).
    std::function<float()> Random;
};

struct CollectionScenes
{
    static constexpr const char* ResourceGathering = "ResourceGatheringMinigame";
    static constexpr const char* ResourceExtractor = "ResourceExtractorMinigame";
    /// Spawn points of a swipe minigame: the most items it lays out.
    static constexpr int SpawnColumns = 6, SpawnRows = 3;
    /// Seconds without a touch before the hint shows.
    static constexpr float HintDelaySec = 3;

    static void Register(engine::SceneManager& scenes, const CollectionSceneServices& services);
    /// The farm scene: a swipe root and a crop-field root, both inactive until the host picks one.
    static void BuildGathering(engine::Scene& scene, const CollectionSceneServices& services);
    static void BuildExtractor(engine::Scene& scene, const CollectionSceneServices& services);
};

} // namespace QMX::Minigames

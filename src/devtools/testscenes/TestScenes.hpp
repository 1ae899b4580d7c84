#pragma once
/// The developers' test scenes, each built in place of the game's start-up to try one piece on its own.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Camera;
class Container;
class Scene;
class SceneManager;
} // namespace engine

namespace QMX::DevTools {

/// What a test scene made that a look at it needs.
struct BuiltTestScene
{
    engine::Camera* MainCamera = nullptr;
};

/// Where the program keeps the player's data, for a scene that keeps files of its own below it.
struct TestSceneEnvironment
{
    std::filesystem::path DataDir;
};

/// A standalone scene's main camera, flown freely on W A S D.
engine::Camera& TestSceneCamera(engine::Scene& scene, engine::Container& container);

enum class TestSceneKind
{
    /// Built in place of the game's start-up, with its own container.
    Standalone,
    /// Built over the game scene once the game has composed it.
    InGame,
};

struct TestScenes
{
    /// The names a developer can ask for, in the help's order.
    static std::vector<std::string> Names();
    static bool Exists(std::string_view name);
    /// Throws std::invalid_argument for a name that is not one of Names().
    static TestSceneKind KindOf(std::string_view name);
    /// Builds the named scene next to the bootstrap scene and makes it the active one; throws
    /// std::invalid_argument for a name that is not one of Names().
    static BuiltTestScene Build(std::string_view name, engine::Container& project, engine::SceneManager& scenes,
                                const TestSceneEnvironment& environment);
    /// Adds an in-game scene's objects to the composed game scene.
    static void AddToGameScene(std::string_view name, engine::Scene& scene, engine::Container& context);
};

} // namespace QMX::DevTools

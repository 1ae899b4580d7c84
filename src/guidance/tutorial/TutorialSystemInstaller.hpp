#pragma once

/// The tutorial's slot of the game scene: its signals, its definitions, the engine, and the scene object whose
/// frame calls drive the running part's step scripts.

#include "engine/scene/Component.hpp"

namespace engine {
class Container;
class Scene;
class SceneObject;
} // namespace engine

namespace QMX::Guidance {

class TutorialSystem;

class TutorialSystemInstaller
{
public:
    /// After the progress system, whose load and game-ready handlers must open it for writes first.
    static constexpr int InitOrder = 1;

    /// Declares the tutorial's signals and binds the definitions and the engine (as itself, the tutorial state
    /// and the dialog control). The overlay, the cut-out finder, the selectable gating, the pointers and the
    /// step-script factory are resolved when the first part starts.
    static void Install(engine::Container& container);
    /// The scene object "TutorialSystem" in the game scene.
    static engine::SceneObject& BuildSceneObject(engine::Scene& scene, engine::Container& container);
};

/// Gives the running scripts their Update with the scene's objects and their LateUpdate after all of them.
class TutorialFrameDriver final : public engine::Component
{
public:
    explicit TutorialFrameDriver(TutorialSystem& system) : system_(system) {}

protected:
    void Update() override;
    void LateUpdate() override;

private:
    TutorialSystem& system_;
};

} // namespace QMX::Guidance

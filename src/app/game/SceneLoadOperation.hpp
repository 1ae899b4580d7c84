#pragma once
/// An additive scene load that reports its progress and waits for permission before the scene appears, so
/// the start-up can hold the new scene back until it is ready to take over.

#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/Task.hpp"

namespace engine {
class SceneManager;
}

namespace QMX::App {

class SceneLoadOperation
{
public:
    /// Progress while the scene waits for activation: the load itself is done.
    static constexpr float ReadyForActivationProgress = 0.9f;

    /// Without `allowActivation` the scene waits for SetAllowSceneActivation(true) before it appears.
    SceneLoadOperation(engine::SceneManager& scenes, std::string sceneName, bool allowActivation = true);
    ~SceneLoadOperation();
    SceneLoadOperation(const SceneLoadOperation&) = delete;
    SceneLoadOperation& operator=(const SceneLoadOperation&) = delete;

    /// 0.9 from the start while activation is held, 1 once the scene is loaded.
    float Progress() const { return progress_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    bool IsDone() const { return done_; }
    const std::string& SceneName() const { return sceneName_; }

private:
    engine::Task<> Run();

    engine::SceneManager& scenes_;
    std::string sceneName_;
    float progress_ = 0;
    bool allowActivation_;
    bool done_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::Task<> run_;
};

/// Starts additive scene loads and keeps them alive until they are done, past the object that asked.
class AdditiveSceneLoader
{
public:
    explicit AdditiveSceneLoader(engine::SceneManager& scenes) : scenes_(scenes) {}
    /// A registered scene's load, with activation held back.
    SceneLoadOperation& LoadSceneAsync(const std::string& sceneName);

private:
    engine::SceneManager& scenes_;
    std::vector<std::unique_ptr<SceneLoadOperation>> operations_;
};

} // namespace QMX::App

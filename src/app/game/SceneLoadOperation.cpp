/*
 * Holds an additive scene load at 0.9 until activation is allowed, then loads the scene in one
 * step and marks it done. The constructor creates the coroutine, and a shared flag tells it when
 * the operation is gone.
 */
#include "app/game/SceneLoadOperation.hpp"

#include <stdexcept>

#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/Delay.hpp"

namespace QMX::App {

SceneLoadOperation::SceneLoadOperation(engine::SceneManager& scenes, std::string sceneName, bool allowActivation)
    : scenes_(scenes), sceneName_(std::move(sceneName)), allowActivation_(allowActivation)
{
    if (!scenes_.IsSceneRegistered(sceneName_))
        throw std::invalid_argument("There is no scene named '" + sceneName_ + "' to load.");
    run_ = Run();
}

SceneLoadOperation::~SceneLoadOperation()
{
    *alive_ = false;
}

engine::Task<> SceneLoadOperation::Run()
{
    // This copy in the coroutine's frame keeps the flag readable after the operation is destroyed,
    // when its members no longer are.
    std::shared_ptr<bool> alive = alive_;
    // Our scenes are built in one go when they appear, so there is nothing to load first: only activation waits.
    progress_ = ReadyForActivationProgress;
    engine::Task<> allowed = engine::WaitUntil([this, alive] { return !*alive || allowActivation_; });
    co_await allowed;
    if (!*alive) co_return;
    scenes_.LoadScene(sceneName_, engine::LoadSceneMode::Additive);
    progress_ = 1;
    done_ = true;
}

SceneLoadOperation& AdditiveSceneLoader::LoadSceneAsync(const std::string& sceneName)
{
    // Held by unique_ptr so that the returned reference stays valid when the vector grows.
    operations_.push_back(std::make_unique<SceneLoadOperation>(scenes_, sceneName, false));
    return *operations_.back();
}

} // namespace QMX::App

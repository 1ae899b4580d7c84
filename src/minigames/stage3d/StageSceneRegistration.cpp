/*
 * Registers a scene builder under a name and, on destruction, registers one under the same name
 * that only throws.
 */
#include "minigames/stage3d/StageSceneRegistration.hpp"

#include <chrono>
#include <stdexcept>

namespace QMX::Minigames {

StageSceneRegistration::StageSceneRegistration(engine::SceneManager& scenes, std::string name)
    : scenes_(scenes), name_(std::move(name)),
      rng_(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()))
{}

StageSceneRegistration::~StageSceneRegistration()
{
    // The builder used this scene's services, which go now.
    scenes_.RegisterScene(name_, [name = name_](engine::Scene&) {
        // Uses the lambda's own copy, since name_ is gone by the time this runs.
        throw std::logic_error("The minigame scene " + name + " was asked for after its game scene closed.");
    });
}

std::function<float()> StageSceneRegistration::Random()
{
    // Draws from rng_ through this, so the function must not outlive the registration.
    return [this] { return std::uniform_real_distribution<float>(0, 1)(rng_); };
}

void StageSceneRegistration::Register(engine::SceneBuilder build)
{
    scenes_.RegisterScene(name_, std::move(build));
}

} // namespace QMX::Minigames

#pragma once
/// A 3D minigame's scene registered with the scene manager for as long as the game scene lives, with a random
/// source of its own for the scene's looks; once the game scene goes, asking for the scene fails loudly.

#include <functional>
#include <random>
#include <string>

#include "engine/scene/SceneManager.hpp"

namespace QMX::Minigames {

class StageSceneRegistration
{
public:
    StageSceneRegistration(engine::SceneManager& scenes, std::string name);
    virtual ~StageSceneRegistration();
    StageSceneRegistration(const StageSceneRegistration&) = delete;
    StageSceneRegistration& operator=(const StageSceneRegistration&) = delete;

    /// A value in [0, 1) from this registration's source, seeded from the clock.
    std::function<float()> Random();

protected:
    void Register(engine::SceneBuilder build);

private:
    engine::SceneManager& scenes_;
    std::string name_;
    std::mt19937 rng_;
};

} // namespace QMX::Minigames

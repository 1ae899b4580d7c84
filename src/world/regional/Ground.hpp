#pragma once
/// The ground plane of the regional map, with the developer command that shows or hides it.

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace QMX::World {

class Ground final : public engine::Component
{
public:
    explicit Ground(engine::ConsoleRegistry& console) : console_(console) {}

    /// Registers "ground" as soon as the ground exists: the ground object is active exactly when the argument
    /// is 1.
    void Awake() override;
    /// Takes the command away again, so it never reaches a destroyed ground.
    void OnDestroy() override;

private:
    engine::ConsoleRegistry& console_;
    bool registered_ = false;
};

} // namespace QMX::World

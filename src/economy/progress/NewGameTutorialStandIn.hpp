#pragma once

/// Until the tutorial is built: the unlock flags of its first lessons, granted whenever a game is ready, so that
/// the first hour plays as it will after them. The tutorial's own installer takes this one's slot and removes it.

#include <array>

#include "core/shared/SharedEnums.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Container;
class SignalBus;
} // namespace engine

namespace QMX::Economy {

class IProgressSystem;

class NewGameTutorialStandIn final : public engine::IInitializable
{
public:
    /// The first lessons teach moving and zooming the map, and unlock both as they start.
    static constexpr std::array<Core::ProgressUnlockType, 2> FirstTutorialUnlocks = {
        Core::ProgressUnlockType::CameraDrag, Core::ProgressUnlockType::CameraZoom};
    /// The upgrades lesson starts once a region has passed level 1, and unlocks upgrades; level 2 is where the
    /// level table opens the first cars, so that flag is its cue, on a loaded game too.
    static constexpr Core::ProgressUnlockType UpgradesLessonCue = Core::ProgressUnlockType::T1Cars;
    static constexpr Core::ProgressUnlockType UpgradesLessonUnlock = Core::ProgressUnlockType::BuildingUpgrades;

    NewGameTutorialStandIn(engine::SignalBus& bus, IProgressSystem& progress) : bus_(bus), progress_(progress) {}

    void Initialize() override;

    /// Fills the tutorial's slot of the game installer.
    static void Install(engine::Container& container);

private:
    engine::SignalBus& bus_;
    IProgressSystem& progress_;
    engine::Subscription onGameReady_;
    engine::Subscription onProgress_;
};

} // namespace QMX::Economy

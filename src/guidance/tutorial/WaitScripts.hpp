#pragma once

/// Step scripts that watch for a condition and fire their part's trigger while it holds: the camera moved far
/// enough, the strategic map is shown, enough beets are stocked.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Ref.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"

namespace engine {
class Container;
class Localization;
class SignalBus;
} // namespace engine

namespace QMX::Hud {
class IHud;
}

namespace QMX::World {
class IMapCameraController;
class WorldMapInput;
} // namespace QMX::World

namespace QMX::Guidance {

class ITutorialDialogControl;
class ITutorialGameLookup;

/// Adds up how far the camera panned; from 150 on it reports the movement every frame.
class CameraMovementAccumulatorTutorialScript final : public ITutorialScript
{
public:
    static constexpr float RequiredMovement = 150;
    explicit CameraMovementAccumulatorTutorialScript(engine::Container& container);
    void OnStart() override;
    void Update() override;
    float MovementAccumulator() const { return movementAccumulator_; }

private:
    World::IMapCameraController& camera_;
    engine::SignalBus& bus_;
    engine::Vec2 previousCameraPosition_{};
    float movementAccumulator_ = 0;
};

class WaitForGlobalViewTutorialScript final : public ITutorialScript
{
public:
    explicit WaitForGlobalViewTutorialScript(engine::Container& container);
    void OnStart() override;
    void Update() override;

private:
    void Check();
    ITutorialGameLookup& lookup_;
    engine::SignalBus& bus_;
};

/// The beet-stocking mission: shows the count, lets taps open only the headquarters and extractors, and hides
/// its dialog outside the map view.
class MissionStockBeets final : public ITutorialScript
{
public:
    static constexpr int64_t BeetsToStock = 3;
    static constexpr const char* ProductId = "Beetroot";
    static constexpr const char* SceneName = "MainScene";
    static constexpr const char* InstructionTable = "TutorialDialogs";
    static constexpr const char* InstructionKey = "BeetrootStockpilingMissionInstruction1";

    explicit MissionStockBeets(engine::Container& container);
    void OnStart() override;
    void Update() override;
    void OnEnd() override;

    /// Empty without a current region.
    std::string InstructionText() const;
    bool IsMissionFinished() const;

private:
    int64_t StoredBeets() const;

    ITutorialGameLookup& lookup_;
    ITutorialDialogControl& dialog_;
    Hud::IHud& hud_;
    const engine::Localization& texts_;
    engine::SignalBus& bus_;
    std::vector<engine::Ref<World::WorldMapInput>> usedInputs_;
};

} // namespace QMX::Guidance

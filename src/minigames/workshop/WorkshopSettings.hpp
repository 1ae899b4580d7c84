#pragma once
/// The workshop scene's data ("Definitions/Minigames/WorkshopMinigame.json"): where the press, the crate under
/// it and the waiting row stand, sizes, colours and the pieces' weight, in the stage's own units (y up).

#include "engine/math/Vector.hpp"
#include "minigames/stage3d/Stage3D.hpp"

namespace engine {
class AssetStore;
}

namespace QMX::Minigames {

struct WorkshopSettings
{
    static constexpr const char* Path = "Definitions/Minigames/WorkshopMinigame.json";

    int TapsRequired = 3;
    engine::Vec3 CrateSize{1, 1, 1};
    engine::Color CrateColor;
    /// Each crate breaks into this many pieces a side (2 gives eight).
    int PiecesPerSide = 2;
    float PieceMass = 0.1f;
    engine::Vec3 CrateOrigin;         // where a crate stands under the press
    engine::Vec3 AwaitingCrateOrigin; // the waiting row's first crate
    engine::Vec3 PressPosition;       // the press's resting height, straight above the crate
    engine::Vec3 PressSize;
    engine::Color PressColor;
    engine::Vec3 FloorSize;
    engine::Color FloorColor;
    StageCameraSettings Camera;

    /// Throws std::runtime_error naming the file and the key for anything missing or out of range.
    static WorkshopSettings Load(const engine::AssetStore& assets);
};

} // namespace QMX::Minigames

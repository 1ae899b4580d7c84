#pragma once
/// The warehouse scene's data ("Definitions/Minigames/WarehouseMinigame.json"): sizes, places, colours and
/// the grab radius, in the stage's own units (y up, the floor at 0).

#include <string>

#include "engine/math/Vector.hpp"
#include "minigames/stage3d/Stage3D.hpp"

namespace engine {
class AssetStore;
}

namespace QMX::Minigames {

struct WarehouseSettings
{
    static constexpr const char* Path = "Definitions/Minigames/WarehouseMinigame.json";

    /// The radius within which one grab picks up crates.
    float AreaGrabRadius = 1;
    engine::Vec3 CrateSize{1, 1, 1};
    float CrateMass = 1;
    float CrateDrag = 0.5f;
    engine::Color CrateColor;
    engine::Color DeliveredCrateColor;
    /// Where the stack's first crate stands; the stack grows from it to -x, -z and up.
    engine::Vec3 SpawnPosition;
    engine::Vec3 CrateStackCenter;
    /// Crates stay inside this box.
    engine::Vec3 DragAreaCenter, DragAreaSize;
    engine::Vec3 FloorSize;
    engine::Color FloorColor;
    engine::Vec3 DividerCenter, DividerSize;
    engine::Color DividerColor;
    engine::Vec3 DropZoneCenter, DropZoneSize;
    engine::Color DropZoneColor;
    /// The trigger's height from the slab's bottom: crates resting on delivered ones still count.
    float DropZoneVolumeHeight = 2;
    /// The label's point above the zone.
    engine::Vec3 DropZoneTextAnchor;
    /// The drag surface: a ridge along z over the stage, highest over x = 0, `ArchBase` above the floor at its
    /// ends and `ArchBase + ArchHeight` at the top, `ArchWidth` across and `ArchDepth` deep.
    float ArchWidth = 12, ArchDepth = 8, ArchBase = 1, ArchHeight = 2;
    int ArchSegments = 16;
    StageCameraSettings Camera;

    /// Throws std::runtime_error naming the file and the key for anything missing or out of range.
    static WarehouseSettings Load(const engine::AssetStore& assets);
};

} // namespace QMX::Minigames

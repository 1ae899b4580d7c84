#include "minigames/warehouse/WarehouseSettings.hpp"

#include <stdexcept>

#include "minigames/stage3d/StageJson.hpp"

namespace QMX::Minigames {

WarehouseSettings WarehouseSettings::Load(const engine::AssetStore& assets)
{
    const StageJson j(assets, Path);
    WarehouseSettings s;
    s.AreaGrabRadius = j.Number("AreaGrabRadius", 0.05f, 10);
    const StageJson crate = j.Section("Crate");
    s.CrateSize = crate.Size("Size");
    s.CrateMass = crate.Number("Mass", 0.01f, 1000);
    s.CrateDrag = crate.Number("Drag", 0, 50);
    s.CrateColor = crate.Colour("Color");
    s.DeliveredCrateColor = crate.Colour("DeliveredColor");
    const StageJson stack = j.Section("Stack");
    s.SpawnPosition = stack.Vector("SpawnPosition");
    s.CrateStackCenter = stack.Vector("Center");
    const StageJson area = j.Section("DragArea");
    s.DragAreaCenter = area.Vector("Center");
    s.DragAreaSize = area.Size("Size");
    const StageJson floor = j.Section("Floor");
    s.FloorSize = floor.Size("Size");
    s.FloorColor = floor.Colour("Color");
    const StageJson divider = j.Section("Divider");
    s.DividerCenter = divider.Vector("Center");
    s.DividerSize = divider.Size("Size");
    s.DividerColor = divider.Colour("Color");
    const StageJson zone = j.Section("DropZone");
    s.DropZoneCenter = zone.Vector("Center");
    s.DropZoneSize = zone.Size("Size");
    s.DropZoneColor = zone.Colour("Color");
    s.DropZoneVolumeHeight = zone.Number("VolumeHeight", s.DropZoneSize.y, 50);
    s.DropZoneTextAnchor = zone.Vector("TextAnchor");
    const StageJson arch = j.Section("DragArch");
    s.ArchWidth = arch.Number("Width", 1, 200);
    s.ArchDepth = arch.Number("Depth", 1, 200);
    s.ArchBase = arch.Number("Base", 0, 50);
    s.ArchHeight = arch.Number("Height", 0, 50);
    s.ArchSegments = arch.Integer("Segments", 1, 256);
    s.Camera = StageCameraSettings::Read(j.Section("Camera"));

    // The stack's first crate must stand where crates are allowed to be.
    const engine::Vec3 lo = s.DragAreaCenter - s.DragAreaSize * 0.5f, hi = s.DragAreaCenter + s.DragAreaSize * 0.5f;
    const engine::Vec3 p = s.SpawnPosition;
    if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y || p.z < lo.z || p.z > hi.z)
        throw std::runtime_error(std::string(Path) + ": 'Stack SpawnPosition' must lie inside the drag area");
    return s;
}

} // namespace QMX::Minigames

/*
 * Reads the stage's data section by section, giving the accepted range for its plain numbers, and
 * then checks one rule that spans two sections: the press's stroke must reach the crate.
 */
#include "minigames/workshop/WorkshopSettings.hpp"

#include <stdexcept>

#include "minigames/stage3d/StageJson.hpp"

namespace QMX::Minigames {

WorkshopSettings WorkshopSettings::Load(const engine::AssetStore& assets)
{
    const StageJson j(assets, Path);
    WorkshopSettings s;
    s.TapsRequired = j.Integer("TapsRequired", 1, 20);
    const StageJson crate = j.Section("Crate");
    s.CrateSize = crate.Size("Size");
    s.CrateColor = crate.Colour("Color");
    s.PiecesPerSide = crate.Integer("PiecesPerSide", 1, 4);
    s.PieceMass = crate.Number("PieceMass", 0.001f, 100);
    s.CrateOrigin = crate.Vector("Origin");
    s.AwaitingCrateOrigin = crate.Vector("AwaitingOrigin");
    const StageJson press = j.Section("Press");
    s.PressPosition = press.Vector("Position");
    s.PressSize = press.Size("Size");
    s.PressColor = press.Colour("Color");
    const StageJson floor = j.Section("Floor");
    s.FloorSize = floor.Size("Size");
    s.FloorColor = floor.Colour("Color");
    s.Camera = StageCameraSettings::Read(j.Section("Camera"));
    // The press comes down a fixed distance: it must then reach the crate it crushes.
    const float pressBottom = s.PressPosition.y - s.PressSize.y / 2 - 5.5f;
    const float crateTop = s.CrateOrigin.y + s.CrateSize.y / 2;
    // A press at y 7 with height 2 comes down to 7 - 1 - 5.5 = 0.5, which just meets a unit crate
    // centred at 0; at y 7.1 it throws. The 5.5 repeats WorkshopMinigame::PressTravel, so the two
    // must change together.
    if (pressBottom > crateTop)
        throw std::runtime_error(std::string(Path) + ": 'Press Position' is too high to reach the crate below it");
    return s;
}

} // namespace QMX::Minigames

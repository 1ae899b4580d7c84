// Headless pictures of a processor's details and of its upgrade tab in the real HUD: the recipe's emoji, the
// stock figures, the job strip and the level strip are drawn, not just laid out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "core/contracts/HudSignals.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/ui/RectTransform.hpp"
#include "hud/construction/ConstructionTestKit.hpp"

namespace {

struct DetailsScreenshots : hudtest::HudWithBuildings
{
    std::unique_ptr<engine::RenderDevice> device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    std::vector<std::uint8_t> pixels;

    void Shoot(const std::string& name)
    {
        ui.Update(0);
        device->Clear(engine::Color::Black());
        ui.Render(*device);
        pixels = device->ReadPixelsRgb();
        if (const char* dump = std::getenv("QMX_DUMP_SHOTS")) device->SavePng(std::string(dump) + "/" + name + ".png");
    }
    /// How many colours an object's rectangle shows: a plain panel has one or two, drawn text and emoji many.
    std::size_t Colours(engine::SceneObject& o) const
    {
        const engine::Rect r = o.GetComponent<engine::RectTransform>()->ScreenRect();
        std::set<int> seen;
        for (float y = r.Y + 2; y < r.Y + r.Height - 2; y += 2)
            for (float x = r.X + 2; x < r.X + r.Width - 2; x += 2) {
                const std::size_t i =
                    (static_cast<std::size_t>(1439 - static_cast<int>(y)) * 2560 + static_cast<std::size_t>(x)) * 3;
                seen.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
            }
        return seen.size();
    }
    engine::SceneObject& Content(const std::string& path)
    {
        engine::SceneObject* o = At("ObjectDetailsView/DetailsPanel/ExtendedDetailsPanel/TabContent/" + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
};

TEST_F(DetailsScreenshots, AProcessorsDetailsAndItsUpgradeTabAreDrawn)
{
    system->SpawnMainBuilding();
    regionStorage->Deposit("Beetroot", 7);
    engine::SceneObject& built =
        system->SpawnBuilding(Def("SugarProcessingBuilding"), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
    QMX::Core::ObjectDetailViewOpenIntent intent;
    intent.DetailedObject = engine::Ref<engine::SceneObject>(&built);
    kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{intent});
    Step(30); // past the fade-in
    Shoot("ProcessorDetails");
    const std::string base = "ProcessorBuildingDetailsView/";
    for (const char* part : {"Recipe/Input1/Icon", "Recipe/Input1/Label", "Recipe/Output/Icon", "Actions/Make",
                             "Actions/JobQueue/AddSlot"}) {
        SCOPED_TRACE(part);
        EXPECT_GT(Colours(Content(base + part)), 8u);
    }

    Tap(Content("UpgradeTab"));
    Step(30);
    Shoot("UpgradeTab");
    // The back button and the level line too: a column that asked for more than its panel shrank them away.
    for (const char* part :
         {"UpgradeDetailsView/Strip/LevelIcons/Level1", "UpgradeDetailsView/Strip/LevelIcons/Level8",
          "UpgradeDetailsView/Strip/Left", "UpgradeDetailsView/Actions/Upgrade", "UpgradeDetailsView/Header/Details",
          "UpgradeDetailsView/Header/Level", "UpgradeDetailsView/Header/EffectsTitle/Title"}) {
        SCOPED_TRACE(part);
        EXPECT_GT(Colours(Content(part)), 8u);
    }
}

} // namespace

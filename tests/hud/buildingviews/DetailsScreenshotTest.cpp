// Headless pictures of a processor's details and of its upgrade tab in the real HUD: the recipe's emoji, the
// stock figures, the job strip and the level strip are drawn, not just laid out; an extractor's cycle bar fills
// as its cycle runs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/contracts/HudSignals.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/ui/RectTransform.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "core/contracts/HudSignals.hpp"
#include "hud/production/ViewParts.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "ui/producticon/ProductIcon.hpp"
#include "ui/widgets/ProxyCanvas.hpp"

namespace {

// The tests open a building's details through the bus, render the HUD to an offscreen 2560 by 1440
// device and judge the result from the picture and the layout. Shoot fills the shared pixel
// buffer; Colours and Filled then look up an object's present rectangle in that buffer, so a shot
// has to come first and be retaken after the HUD changes. Content turns a path below the tab
// content into the object to measure. The last test compares rectangles with each other and reads
// no pixels.
struct DetailsScreenshots : hudtest::HudWithBuildings
{
    std::unique_ptr<engine::RenderDevice> device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    // Three bytes per pixel, red first, in rows of 2560 pixels. It is empty until the first Shoot,
    // and each later Shoot replaces it.
    std::vector<std::uint8_t> pixels;

    // Updates the UI with zero elapsed time, clears to black so nothing remains from the last
    // picture, then renders and reads back.
    void Shoot(const std::string& name)
    {
        ui.Update(0);
        device->Clear(engine::Color::Black());
        ui.Render(*device);
        pixels = device->ReadPixelsRgb();
        // The PNG is written only when the variable names a directory, so a normal run leaves no
        // files. Shots with the same name share one path.
        if (const char* dump = std::getenv("QMX_DUMP_SHOTS")) device->SavePng(std::string(dump) + "/" + name + ".png");
    }
    /// How many colours an object's rectangle shows: a plain panel has one or two, drawn text and emoji many.
    std::size_t Colours(engine::SceneObject& o) const
    {
        const engine::Rect r = o.GetComponent<engine::RectTransform>()->ScreenRect();
        std::set<int> seen;
        // Starts two pixels in from each edge, which keeps the border and neighbouring objects
        // out, and takes every second pixel. A rectangle 40 wide gives 18 columns; one that is 4
        // or less in either direction gives no samples and a count of 0.
        for (float y = r.Y + 2; y < r.Y + r.Height - 2; y += 2)
            for (float x = r.X + 2; x < r.X + r.Width - 2; x += 2) {
                // The buffer's rows run opposite to the rectangle's y, hence the 1439 - y. For x =
                // 10, y = 1439 falls in row 0 at byte 30, and y = 1438 in row 1 at byte (2560 +
                // 10) * 3 = 7710. The rectangle must lie within the picture.
                const std::size_t i =
                    (static_cast<std::size_t>(1439 - static_cast<int>(y)) * 2560 + static_cast<std::size_t>(x)) * 3;
                // Packs the three channels into one number, so 0x12, 0x34, 0x56 becomes 0x123456
                // and two different colours can't share a key.
                seen.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
            }
        return seen.size();
    }
    /// The share of a bar's width drawn in its fill colour, along a line under its label.
    float Filled(engine::SceneObject& bar, engine::Color fill) const
    {
        const engine::Rect r = bar.GetComponent<engine::RectTransform>()->ScreenRect();
        // A single row at 85 % of the height is enough, as the fill has the same width over the
        // bar's height. With Y = 100 and a height of 40 this is row 134.
        const int y = static_cast<int>(r.Y + r.Height * 0.85f);
        int filled = 0, total = 0;
        for (float x = r.X + 1; x < r.X + r.Width - 1; x += 1, ++total) {
            const std::size_t i = (static_cast<std::size_t>(1439 - y) * 2560 + static_cast<std::size_t>(x)) * 3;
            // Colour channels run from 0 to 1 and pixels from 0 to 255. The margin absorbs
            // rounding and blending: a wanted 0.5 is 127.5, which accepts 116 to 139.
            auto near = [](std::uint8_t got, float want) { return std::abs(got - want * 255) < 12; };
            if (near(pixels[i], fill.r) && near(pixels[i + 1], fill.g) && near(pixels[i + 2], fill.b)) ++filled;
        }
        // A bar two pixels wide or less has no samples, so it reports 0 instead of dividing by
        // zero.
        return total ? static_cast<float>(filled) / static_cast<float>(total) : 0;
    }
    // The path starts with the view's name or with the tab button. It is repeated in the failure
    // message because callers put it together from pieces.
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
    // The view is opened by the signal, not by a direct call, so the test also covers the HUD's
    // own handling of the request.
    kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{intent});
    Step(30); // past the fade-in
    Shoot("ProcessorDetails");
    const std::string base = "ProcessorBuildingDetailsView/";
    // More than 8 means at least nine colours. A plain panel, or an icon whose glyph is missing,
    // stays below that, while smoothed glyph edges go well beyond it.
    for (const char* part : {"Recipe/Input1/Icon", "Recipe/Input1/Label", "Recipe/Output/Icon", "Actions/Make"}) {
        SCOPED_TRACE(part);
        EXPECT_GT(Colours(Content(base + part)), 8u);
    }
    // The add-slot button's ➕ is a two-tone glyph: its grey, the button's purple and their edge shades.
    EXPECT_GT(Colours(Content(base + "Actions/JobQueue/AddSlot")), 4u);

    // The checks on the processor's view have to be finished before this tap, because the next
    // shot overwrites their pixels.
    Tap(Content("UpgradeTab"));
    Step(30);
    Shoot("UpgradeTab");
    // The back button and the level line too: a column that asked for more than its panel shrank them away.
    for (const char* part :
         {"UpgradeDetailsView/Strip/LevelIcons/Level1", "UpgradeDetailsView/Strip/LevelIcons/Level8",
          "UpgradeDetailsView/Strip/Left", "UpgradeDetailsView/Actions/Upgrade", "UpgradeDetailsView/Header/Details",
          "UpgradeDetailsView/Header/Level", "UpgradeDetailsView/Header/EffectsTitle/Title"}) {
        SCOPED_TRACE(part);
        // Rectangles come from the present layout and colours from the last shot, so no frame may
        // run between the shot and these checks.
        EXPECT_GT(Colours(Content(part)), 8u);
    }
}

} // namespace

namespace {

// Moves the extractor through its cycle in known parts and compares the painted share of the bar
// with the part that has run.
TEST_F(DetailsScreenshots, AnExtractorsCycleBarFillsWithItsCycle)
{
    system->SpawnMainBuilding();
    engine::SceneObject& built =
        system->SpawnBuilding(Def("BeetrootExtractor"), {50, 12, 0}, 0, engine::Vec3{50, 0, 0});
    auto* extractor = built.GetComponent<QMX::MapObjects::ProductExtractor>();
    kit.Frame(0); // its first pass switches it on
    // This stops the test instead of just noting a failure, since the shares measured below mean
    // nothing for an extractor that isn't running.
    ASSERT_EQ(extractor->CurrentState(), QMX::MapObjects::ProductExtractorState::TurnedOn);
    QMX::Core::ObjectDetailViewOpenIntent intent;
    intent.DetailedObject = engine::Ref<engine::SceneObject>(&built);
    kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{intent});
    Step(30); // past the fade-in
    engine::SceneObject& bar = Content("ExtractorBuildingDetailsView/State/ExtractionProgress/Row/Progress/Bar");
    // The frames below are fractions of this time, so the test holds for a cycle of any length. A
    // value of 20 gives frames of 2, 8 and 8, which ends at 18 of 20.
    const double cycle = extractor->Work()->FullProgressTime();
    std::vector<float> shares;
    for (double part : {0.1, 0.4, 0.4}) { // 10 %, 50 %, then 90 % of the cycle
        kit.Frame(cycle * part);
        // The world moves first, then the HUD gets two frames to take up the new progress before
        // the picture is taken.
        Step(2);
        Shoot("ExtractorCycle");
        shares.push_back(Filled(bar, QMX::Hud::ViewParts::Action));
    }
    // The margin of 0.05 is far smaller than the steps of 0.4 between the shots, so a bar that
    // stands still or jumps to full can't pass all three checks.
    EXPECT_NEAR(shares[0], 0.1f, 0.05f);
    EXPECT_NEAR(shares[1], 0.5f, 0.05f);
    EXPECT_NEAR(shares[2], 0.9f, 0.05f);
}

} // namespace

namespace {

TEST_F(DetailsScreenshots, TheDetailsPartsStayApartAndInsideTheirPanel)
{
    system->SpawnMainBuilding();
    // Twelve kinds of product give the region's storage view a crowd of tiles, which is when tiles
    // could run out of the panel or over a button.
    for (const char* product : {"Beetroot", "Aluminum", "Bearing", "Cable", "Cake", "Capacitor", "Car", "Clay", "Coal",
                                "Ceramics", "BodyPanel", "CarBody"})
        regionStorage->Deposit(product, 40);
    engine::SceneObject& built =
        system->SpawnBuilding(Def("BeetrootExtractor"), {50, 12, 0}, 0, engine::Vec3{50, 0, 0});
    auto rect = [](engine::SceneObject& o) { return o.GetComponent<engine::RectTransform>()->ScreenRect(); };
    // Two rectangles are apart when a gap on either axis separates them. Touching counts as apart:
    // a tile from 0 to 10 and one starting at 10 pass.
    auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.X + a.Width <= b.X || b.X + b.Width <= a.X || a.Y + a.Height <= b.Y || b.Y + b.Height <= a.Y;
    };
    // Shared edges are allowed, so a part exactly as large as its container still counts as
    // inside.
    auto inside = [](const engine::Rect& in, const engine::Rect& out) {
        return in.X >= out.X && in.Y >= out.Y && in.X + in.Width <= out.X + out.Width &&
               in.Y + in.Height <= out.Y + out.Height;
    };
    struct Case
    {
        engine::SceneObject* building;
        const char* view;
    };
    for (const Case& c : {Case{&system->MainRegionAccessBuilding()->Object(), "RegionAccessBuildingDetailsView"},
                          Case{&built, "ExtractorBuildingDetailsView"}}) {
        SCOPED_TRACE(c.view);
        // The log is compared as a whole below, so camera moves from spawning or from the previous
        // case must be gone before the signal is fired.
        mapCamera.Log.clear();
        QMX::Core::ObjectDetailViewOpenIntent intent;
        intent.DetailedObject = engine::Ref<engine::SceneObject>(c.building);
        kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{intent});
        Step(30);
        Shoot(c.view);
        const engine::Vec3 at = c.building->Transform().Position();
        // The expected list has one entry, so a second camera move would fail as well as a wrong
        // one. Coordinates are cut to whole numbers: 50.7 and 0.2 would read "centre 50 0 animated
        // speed 3".
        EXPECT_EQ(mapCamera.Log,
                  (std::vector<std::string>{"centre " + std::to_string(static_cast<int>(at.x)) + " " +
                                            std::to_string(static_cast<int>(at.y)) + " animated speed 3"}))
            << "the building comes to the middle of the map, above the panel";
        engine::SceneObject& panel = *At("ObjectDetailsView/DetailsPanel");
        engine::SceneObject& header = *At("ObjectDetailsView/DetailsPanel/BasicDetailsPanel");
        engine::SceneObject& tab = Content("UpgradeTab");
        engine::SceneObject& badge = Content("UpgradeTab/UpgradeStateNotification");
        EXPECT_TRUE(inside(rect(tab), rect(header))) << "the upgrade button sits in the title bar";
        EXPECT_TRUE(apart(rect(tab), rect(*Find(header, "Close"))));
        EXPECT_TRUE(apart(rect(tab), rect(*Find(header, "Name"))));
        EXPECT_TRUE(inside(rect(badge), rect(tab))) << "its badge is on it, not hanging off its corner";
        EXPECT_EQ(TextOf(tab, "Label").find("⬆️"), std::string::npos) << "one arrow: the badge's";
        EXPECT_TRUE(apart(rect(tab), rect(Content(std::string(c.view) + "/Description"))));
        // Every product tile is drawn inside the panel, clear of the send button.
        for (auto* icon : Content(c.view).GetComponentsInChildren<QMX::UI::ProductIconUI>()) {
            const engine::Rect seen = QMX::UI::SeenRect(*icon->Object().GetComponent<engine::RectTransform>());
            EXPECT_TRUE(inside(seen, rect(panel))) << icon->Object().Name();
            // Find returns null for a view without this button, and then the tile is checked
            // against the panel alone.
            if (engine::SceneObject* send = Find(Content(c.view), "ExtractorActionDecider")) {
                EXPECT_TRUE(apart(seen, rect(*send))) << "a tile over the send button";
            }
        }
    }
}

} // namespace

// Headless pictures of the construction modes: the selection's cards, details and confirm button, and the placement
// shadow tinted by its two materials over the map with its panel below.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "ConstructionTestKit.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionSelectionView.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "world/regional/Layers.hpp"

namespace {

using namespace QMX::Hud;

// Colour of one pixel in the last picture taken. A test brings the HUD into a state, lets steps
// pass, calls Shoot to draw and read back the frame, and then judges points with Pixel or whole
// areas with Colours. Expectations compare channels with margins instead of exact colours.
struct Rgb
{
    int r, g, b;
};

struct Screenshots : hudtest::HudWithBuildings
{
    std::unique_ptr<engine::RenderDevice> device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    engine::RenderSystem renderer;
    std::vector<std::uint8_t> pixels;
    engine::SceneObject* regionCollider = nullptr;

    Screenshots()
    {
        kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e6;
        // Placement needs ground that belongs to a region, and this box supplies it from -200 to
        // 200 both ways. The destructor removes it before the base fixture goes.
        regionCollider = &kit.world.Object("Region");
        regionCollider->SetLayer(QMX::World::Layers::Regions);
        regionCollider->AddComponent<engine::BoxCollider2D>().SetSize({400, 400});
    }
    ~Screenshots() override { regionCollider->DestroyImmediate(); }
    void Shoot()
    {
        // A zero-time update brings the UI up to date without moving animations on. The map is
        // drawn before the UI, so panels cover it, and the pixels are read only after both.
        // Setting the environment variable also saves the picture under the test's name.
        ui.Update(0);
        device->Clear(engine::Color::Black());
        renderer.Render(*device);
        ui.Render(*device);
        pixels = device->ReadPixelsRgb();
        if (const char* dump = std::getenv("QMX_DUMP_SHOTS"))
            device->SavePng(std::string(dump) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                            ".png");
    }
    /// Screen points count from the bottom; the frame's rows from the top.
    Rgb Pixel(engine::Vec2 p) const
    {
        // Three bytes per pixel, rows flipped: (10, 1439) is in row 0 at index 30, while (0, 0)
        // starts the last row at 11051520. There is no bounds check, so Shoot must have run and
        // the point must lie inside the 2560 by 1440 frame.
        const std::size_t i =
            (static_cast<std::size_t>(1439 - static_cast<int>(p.y)) * 2560 + static_cast<std::size_t>(p.x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    std::size_t Colours(const engine::Rect& r) const
    {
        // Counts distinct colours on a grid of every third pixel, leaving out a border of 2. A
        // flat area gives 1, drawn text or an emoji gives more, and a rectangle no more than 4
        // wide or high gives 0. Each colour is packed into one integer for the set.
        std::set<int> seen;
        for (float y = r.Y + 2; y < r.Y + r.Height - 2; y += 3)
            for (float x = r.X + 2; x < r.X + r.Width - 2; x += 3) {
                const Rgb p = Pixel({x, y});
                seen.insert(p.r << 16 | p.g << 8 | p.b);
            }
        return seen.size();
    }
    engine::Rect RectOf(engine::SceneObject& o) { return o.GetComponent<engine::RectTransform>()->ScreenRect(); }
};

TEST_F(Screenshots, TheSelectionShowsPricedCardsTheChosenDetailsAndAGreenConfirm)
{
    kit.bus.Fire(StartConstructionSelectionViewSignal{ConstructionSelectionViewOpenIntent("production", std::nullopt)});
    Step(12);
    BuildingSelectionCardUI* beet = nullptr;
    for (auto* card : At("ConstructionSelectionView")->GetComponentsInChildren<BuildingSelectionCardUI>())
        if (card->BuildingDefinition()->BuildingTypeId() == "BeetrootExtractor") beet = card;
    ASSERT_NE(beet, nullptr);
    Tap(*Find(beet->Object(), "Content/IconButton"));
    Step(20); // the fade-in ends
    Shoot();

    const engine::Rect panel = RectOf(*At("ConstructionSelectionView/SelectionPanel"));
    const Rgb paper = Pixel({panel.X + 12, panel.Y + panel.Height / 2});
    EXPECT_GT(paper.r, 235) << "the light panel";
    const engine::Rect card = RectOf(beet->Object());
    // Three pixels inside the card's left side, at half height, is its edge and not its content.
    // Strong red with little blue tells gold from the light panel, where red alone would be high
    // as well.
    const Rgb selected = Pixel({card.X + 3, card.Y + card.Height / 2});
    EXPECT_GT(selected.r, 220) << "the chosen card's golden edge";
    EXPECT_LT(selected.b, 110);
    EXPECT_GE(Colours(RectOf(*Find(beet->Object(), "Content/IconButton/Icon"))), 8u) << "an emoji, not a plate";
    EXPECT_GE(Colours(RectOf(*Find(beet->Object(), "Content/Unlocked/Cost"))), 3u) << "a written price";
    const engine::Rect confirm = RectOf(*At("ConstructionSelectionView/SelectionPanel/Confirm"));
    // Sampled near the corner, away from the label in the middle, to get the button's own colour.
    const Rgb green = Pixel({confirm.X + 8, confirm.Y + 8});
    EXPECT_GT(green.g, green.r + 40) << "the confirm button";
    EXPECT_GE(Colours(RectOf(*At("ConstructionSelectionView/SelectionPanel/Details/Content"))), 4u)
        << "the chosen building's details are written";
}

TEST_F(Screenshots, ThePlacementShadowIsGreenWhereItMayStandAndRedWhereNot)
{
    kit.bus.Fire(StartConstructionPlacementViewSignal{&Def("SecondaryRegionAccessBuilding")});
    Step(20);
    auto& mode = *At("ConstructionPlacementView")->GetComponent<ConstructionPlacementMode>();
    // Goes through the pointer, so the mode moves the shadow itself during the following steps.
    // This building needs no patch, which leaves the region as the deciding condition at both
    // places.
    mode.Pointer()->MovePointer({30, 40, 0});
    Step(2);
    ASSERT_TRUE(mode.Pointer()->Shadow()->IsInValidPosition());
    Shoot();
    // Uses the camera as it stands at the call, so the same helper serves again after the camera
    // has been moved.
    auto screen = [&](engine::Vec3 w) {
        const engine::Vec3 s = camera->WorldToScreenPoint(w);
        return engine::Vec2{s.x, s.y};
    };
    const engine::Vec3 at = mode.Pointer()->Shadow()->Object().Transform().Position();
    const Rgb valid = Pixel(screen(at));
    EXPECT_GT(valid.g, valid.r + 40) << valid.r << " " << valid.g << " " << valid.b;
    const engine::Rect panel = RectOf(*At("ConstructionPlacementView/PlacementPanel"));
    EXPECT_GT(Pixel({panel.X + 8, panel.Y + panel.Height / 2}).r, 235) << "the placement panel";
    EXPECT_GE(Colours(RectOf(*At("ConstructionPlacementView/PlacementPanel/BuildingIcon"))), 8u);

    // Off the region: red.
    mode.Pointer()->MovePointer({250, 40, 0});
    // The camera has to follow: from the origin it sees about 178 km to each side, and x 250 would
    // fall near pixel 3080, outside the 2560 wide frame that Pixel indexes.
    camera->Object().Transform().SetPosition({250, 0, -100});
    Step(2);
    ASSERT_FALSE(mode.Pointer()->Shadow()->IsInValidPosition());
    Shoot();
    const Rgb invalid = Pixel(screen(mode.Pointer()->Shadow()->Object().Transform().Position()));
    EXPECT_GT(invalid.r, invalid.g + 40) << invalid.r << " " << invalid.g << " " << invalid.b;
}

} // namespace

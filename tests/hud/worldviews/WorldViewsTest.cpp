// The regional map's views of buildings and cities on a real building system: the headquarters' model with its
// emoji and tap collider, its tap face, the construction site, and name plates that follow their objects.

#include <gtest/gtest.h>

#include "core/config/GameConfig.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/ui/Text.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/ExtractorGrowers.hpp"
#include "mapobjects/buildings/TargetableVisualizer.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "ui/mapwidgets/MapViewNotificationPanelUI.hpp"
#include "ui/mapwidgets/TransportMissionIndicatorUI.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace {

using QMX::Hud::WorldViews;

// Calls the library's view templates directly on real buildings, instead of waiting for a
// visualiser to ask for them. The configuration is declared before the library because the library
// is built from its address: members are initialised in this order and destroyed in reverse, so
// the configuration outlives the library.
struct Views : hudtest::HudWithBuildings
{
    QMX::Core::UIConfig config;
    QMX::MapObjects::BuildingViewLibrary buildings = WorldViews::Buildings(&config);

    // Spawns on every call, so a test calls it once and keeps the reference. The building found is
    // dereferenced unchecked: a failed spawn ends the test here and not in an expectation.
    QMX::MapObjects::Building& Headquarters()
    {
        system->SpawnMainBuilding();
        return *system->MainRegionAccessBuilding();
    }
};

TEST_F(Views, TheModelIsTheEmojiOnItsShapeWithATapColliderOnTheBuildingsLayer)
{
    QMX::MapObjects::Building& hq = Headquarters();
    engine::SceneObject* model = buildings.GameModel(&hq.Object(), hq);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Parent(), &hq.Object());
    EXPECT_EQ(model->Layer(), WorldViews::TapLayer);
    EXPECT_NE(model->GetComponent<engine::MeshRenderer>(), nullptr);
    ASSERT_NE(model->GetComponent<engine::BoxCollider2D>(), nullptr);
    EXPECT_GT(model->Transform().LocalScale().x, 1) << "kilometres wide";
    auto* emoji = model->GetComponentInChildren<engine::SpriteRenderer>(true);
    ASSERT_NE(emoji, nullptr) << "the building's emoji is drawn";
    EXPECT_NE(emoji->Sprite().Image, nullptr);

    // A ray from above at the building hits the collider, and the building's tap face names it.
    engine::Physics2D::SyncTransforms();
    const engine::Vec3 at = hq.Object().Transform().Position();
    // Room for eight hits; the query reports how many it wrote, and that count is what the test
    // reads.
    std::array<engine::Collider2D*, 8> hits{};
    engine::QueryFilter filter;
    // The mask has a bit for each layer, so the layer's index is shifted into place; assigning the
    // index itself would select other layers.
    filter.Mask = 1u << WorldViews::TapLayer;
    const std::size_t n = engine::Physics2D::OverlapPoint({at.x, at.y}, hits, filter);
    // At least one and not exactly one: the test needs the building to be hit, not to be alone at
    // that point.
    ASSERT_GE(n, 1u);
    // Looked up on the building's object, not on the model that carries the collider.
    auto* details = hq.Object().GetComponent<QMX::World::IObjectDetails>();
    ASSERT_NE(details, nullptr) << "the visualiser gives every building its tap face";
    EXPECT_EQ(details->Name(), hq.Name());
    EXPECT_EQ(details->Icon(), hq.Icon());
    EXPECT_EQ(details->CanBeOpened(), hq.CanBeOpened());
}

TEST_F(Views, ACropFarmGrowsAFieldAndOtherExtractorsAPile)
{
    struct Case
    {
        const char* typeId;
        // True expects a CropGrower and no GroundGrower on the model, false the reverse, so both
        // lookups are checked for each row.
        bool field;
    } const cases[] = {{"WheatExtractor", true}, {"LogExtractor", true}, {"BeetrootExtractor", false}};
    for (const Case& c : cases) {
        const auto* definition = defs.library->GetBuildingDefinitionOfTypeId(c.typeId);
        ASSERT_NE(definition, nullptr) << c.typeId;
        engine::SceneObject& object = system->SpawnBuilding(*definition, {0, 0, 0}, 0, std::nullopt);
        auto& building = *object.GetComponent<QMX::MapObjects::Building>();
        engine::SceneObject* model = buildings.GameModel(&object, building);
        ASSERT_NE(model, nullptr) << c.typeId;
        auto* crops = model->GetComponent<QMX::MapObjects::CropGrower>();
        EXPECT_EQ(crops != nullptr, c.field) << c.typeId;
        EXPECT_EQ(model->GetComponent<QMX::MapObjects::GroundGrower>() != nullptr, !c.field) << c.typeId;
        // Reached with null for the pile row as planned, and also after a failed expectation
        // above, which does not stop the test; the field checks below need the pointer.
        if (!crops) continue;
        ASSERT_TRUE(crops->Crops) << c.typeId;
        EXPECT_GT(crops->Crops->BladeCount(), 100u) << c.typeId;
        EXPECT_FLOAT_EQ(crops->Crops->GrowProgress(), 0) << "a new field starts bare";
    }
}

TEST_F(Views, TheConstructionSiteIsItsOwnModel)
{
    QMX::MapObjects::Building& hq = Headquarters();
    engine::SceneObject* site = buildings.ConstructionSiteTemplate(&hq.Object(), hq);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->Name(), "ConstructionSite");
    EXPECT_NE(site->GetComponentInChildren<engine::SpriteRenderer>(true), nullptr);
}

TEST_F(Views, TheConstructionRingShowsAtOnceTheUpgradeRingOnlyWhileAnUpgradeRuns)
{
    QMX::MapObjects::Building& hq = Headquarters();
    // Credited before the purchase, whose result is dereferenced at once; the price comes from the
    // real library, so the sum is simply large.
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e9;
    const auto* definition = defs.library->GetBuildingDefinitionOfTypeId("BeetrootExtractor");
    ASSERT_NE(definition, nullptr);
    // Bought and not spawned: a purchase leaves the building under construction with its timer
    // running, which is the state the ring has to show.
    engine::SceneObject& bought = *system->BuyBuilding(*definition, {400, 400, 0}, 0, std::nullopt);
    auto& building = *bought.GetComponent<QMX::MapObjects::Building>();
    ASSERT_NE(buildings.ConstructionSiteTemplate(&bought, building), nullptr);
    engine::SceneObject* site = buildings.ConstructionSiteGroundViewTemplate(nullptr, building);
    ASSERT_NE(site, nullptr);
    auto* ring = site->GetComponent<QMX::Hud::GroundProgressRing>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->Shown()) << "the construction runs from the purchase";
    // No frame has passed since the purchase, so the ring stands at exactly 0 while already being
    // visible.
    EXPECT_FLOAT_EQ(ring->Progress(), 0);
    engine::SceneObject* ground = site->FindChild("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_GT(ground->Transform().LocalScale().x, 0) << "sized by the site's footprint";

    engine::SceneObject* upgrade = buildings.UpgradeGroundViewTemplate(nullptr, hq);
    ASSERT_NE(upgrade, nullptr);
    // The ring component is there even without an upgrade and is merely hidden, so the test asks
    // Shown() and not whether the component exists.
    EXPECT_FALSE(upgrade->GetComponent<QMX::Hud::GroundProgressRing>()->Shown()) << "no upgrade runs";
}

TEST_F(Views, APlateNamesItsObjectAndGoesWithIt)
{
    QMX::MapObjects::Building& hq = Headquarters();
    engine::SceneObject* plate = buildings.RegionAccessBuildingMapViewTemplate(nullptr, hq);
    ASSERT_NE(plate, nullptr);
    // The template was given no parent, yet the plate has one: it is put under the shared host
    // named below.
    ASSERT_NE(plate->Parent(), nullptr);
    EXPECT_EQ(plate->Parent()->Name(), WorldViews::PlatesHostName);
    auto* text = plate->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), hq.Icon() + " " + hq.Name());
    // Taken while the plate still lives. After the steps below the raw pointer may dangle, and the
    // reference is what can still be asked.
    engine::Ref<engine::SceneObject> seen(plate);
    hq.Object().Destroy();
    // The plate gets a few frames to go; it need not vanish within the Destroy call.
    Step(3);
    EXPECT_FALSE(seen.IsAlive()) << "a plate does not outlive its object";
}

TEST_F(Views, AnOperatingBuildingsPlateCarriesTheNotificationStripTheSitesNone)
{
    QMX::MapObjects::Building& hq = Headquarters();
    engine::SceneObject* plate = buildings.RegionAccessBuildingMapViewTemplate(nullptr, hq);
    ASSERT_NE(plate, nullptr);
    EXPECT_NE(plate->GetComponent<QMX::UI::MapViewNotificationPanelUI>(), nullptr);
    engine::SceneObject* strip = plate->FindChild("Plate/Notifications");
    ASSERT_NE(strip, nullptr);
    // The strip is judged after two frames, when the panel has had the chance to show or hide it.
    Step(2);
    EXPECT_FALSE(strip->ActiveSelf()) << "nothing to tell yet";
    // The same operating headquarters is used on purpose: which template is called decides whether
    // the plate has a strip, not the building's state.
    engine::SceneObject* site = buildings.ConstructionSiteMapViewTemplate(nullptr, hq);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->GetComponent<QMX::UI::MapViewNotificationPanelUI>(), nullptr);
}

TEST_F(Views, TheEntranceBannerCarriesTheMissionMarkerOfItsOwner)
{
    QMX::MapObjects::Building& hq = Headquarters();
    auto* visualizer = hq.Object().GetComponent<QMX::MapObjects::TargetableVisualizer>();
    ASSERT_NE(visualizer, nullptr);
    engine::SceneObject& banner = *visualizer->EntranceBanner();
    // Run by hand on the banner the visualiser has already made, with the targetable it watches;
    // the marker's owner below has to be that targetable's related object and not the banner.
    buildings.BuildingEntranceBannerTemplate(banner, *visualizer->Watched());
    auto* marker = banner.GetComponent<QMX::UI::TransportMissionIndicatorUI>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->OwnerId(), visualizer->Watched()->RelatedObjectId());
    ASSERT_NE(marker->IndicatorContainer(), nullptr);
    Step(2);
    EXPECT_FALSE(marker->IndicatorContainer()->ActiveSelf()) << "no mission is running";
}

TEST_F(Views, NoConfigurationNoPlate)
{
    QMX::MapObjects::Building& hq = Headquarters();
    // A library is still returned for a null configuration; its template answers null instead of
    // throwing, so callers must be ready for no plate.
    EXPECT_EQ(WorldViews::Buildings(nullptr).RegionAccessBuildingMapViewTemplate(nullptr, hq), nullptr);
}

TEST(WorldViewsCities, PlatesGrowWithTheRank)
{
    using QMX::World::CityRank;
    // Main is strictly larger than Big and Big than Small, while Small and Outer share one size. A
    // change to the sizes has to keep both strict steps and the tie.
    EXPECT_GT(WorldViews::CityPlateFontSize(CityRank::Main), WorldViews::CityPlateFontSize(CityRank::Big));
    EXPECT_GT(WorldViews::CityPlateFontSize(CityRank::Big), WorldViews::CityPlateFontSize(CityRank::Small));
    EXPECT_EQ(WorldViews::CityPlateFontSize(CityRank::Small), WorldViews::CityPlateFontSize(CityRank::Outer));
}

} // namespace

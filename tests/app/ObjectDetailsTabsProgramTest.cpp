// The object details' tabs and the vehicles' tooltips in the real program, headless, with the mouse: the
// headquarters tapped on the map show their tab strip, the upgrade tab picked shows the building's levels and is
// written as the buildings' last tab, and closing and tapping them again opens them on their details with that
// choice still kept; a city with an order has only its details tab, its deliver button opens the car picker,
// and a car's card held down tells its description while a quick tap still picks it. On the strategic map a
// tapped region shows its production tab in the strip, whose content is the region's storage and extractor.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/shared/SharedEnums.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/Product.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/text/NetFormat.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/planning/StrategicTargetSelectionMode.hpp"
#include "hud/vehicles/VehicleCards.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "ui/tooltips/TooltipSystem.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

using apptest::RegionUnder;
using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;
constexpr const char* BuildingsTabKey = "ExtendedDetailsTab_building";

/// The mouse player, who can also keep the button down on an element.
class Player : public apptest::MousePlayer
{
public:
    using MousePlayer::MousePlayer;
    /// Clear of the HUD's bars and corner buttons, where a player aims at the map.
    static bool InTheOpen(engine::Vec2 at)
    {
        return at.x > 260 && at.x < engine::Screen::Width() - 360 && at.y > 200 &&
               at.y < engine::Screen::Height() - 180;
    }
    /// Presses the middle of what `target` shows and keeps the button down for `frames` frames, running
    /// `whileHeld` on each; lets go after.
    void Hold(engine::SceneObject& target, int frames, const std::function<void()>& whileHeld)
    {
        const engine::Rect r = UI::SeenRect(*target.GetComponent<engine::RectTransform>());
        const engine::Vec2 middle{r.X + r.Width / 2, r.Y + r.Height / 2};
        pointer_.MoveMouse(middle);
        Frames(2);
        auto& input = game_.Project().Get<engine::Input>();
        engine::InputEvent press;
        press.Type = engine::InputEvent::Kind::MouseDown;
        press.Position = middle;
        input.Queue(press, 0);
        for (int i = 0; i < frames; ++i) {
            game_.RunFrame();
            whileHeld();
        }
        press.Type = engine::InputEvent::Kind::MouseUp;
        input.Queue(press, 0);
        Frames(4);
    }
};

std::string SavedSetting(const std::filesystem::path& dataDir, const std::string& key)
{
    std::ifstream in(dataDir / "settings.json");
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (!settings.is_object() || !settings.contains("values") || !settings["values"].contains(key)) return "<none>";
    return settings["values"][key].value("value", std::string("<not a text>"));
}

bool HeaderShown(App::GameSession& game, const std::string& name)
{
    return apptest::FindActiveUnder(game, name, "ExtendedDetailsPanel") != nullptr;
}

} // namespace

TEST(ObjectDetailsTabsProgram, TheHeadquartersTabsSwitchAndTheChoiceIsKeptAndACarCardTellsItsDescription)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path()});
    MapObjects::Building* hq = apptest::EnterRegion(game, Bavaria);
    ASSERT_NE(hq, nullptr);
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    const auto views = game.Scenes().FindObjectsOfType<Hud::ObjectDetailsView>(true);
    ASSERT_TRUE(hud && !views.empty());
    Hud::ObjectDetailsView& details = *views.front();
    auto& settings = game.Project().Get<engine::ISettingsStore>();
    Player player(game);
    player.Frames(120); // the camera settles on the region

    // Building upgrades open with their tutorial, which the game does not have yet: the test opens them as it
    // would.
    scene.Get<Economy::IProgressSystem>().SetUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0, true);

    // Tapped where the map shows them, the headquarters open on their details, with the upgrade tab beside.
    const engine::Vec2 hqOnScreen = player.OnScreen(hq->Object().Transform().Position());
    ASSERT_TRUE(Player::InTheOpen(hqOnScreen)) << hqOnScreen.x << ", " << hqOnScreen.y;
    player.TapAt(hqOnScreen);
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::ObjectDetailsView; }, 10));
    ASSERT_TRUE(RunUntil(
        game, [&] { return apptest::FindActiveUnder(game, "RegionAccessBuildingDetailsView", "TabContent"); }, 10));
    EXPECT_TRUE(HeaderShown(game, "DetailsTab"));
    EXPECT_TRUE(HeaderShown(game, "UpgradableTab"));
    EXPECT_FALSE(HeaderShown(game, "RegionProductionTabTab")) << "a building has no regional production";
    EXPECT_EQ(details.OpenTab(), Hud::ObjectDetailViewTabs::GeneralTabKey);
    EXPECT_FALSE(settings.HasKey(BuildingsTabKey)) << "opening remembers nothing";

    // The upgrade tab picked: the levels show in place of the storage, and the pick is written.
    ASSERT_TRUE(player.Tap("UpgradableTab", "ExtendedDetailsPanel"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return apptest::FindActiveUnder(game, "UpgradeDetailsView", "TabContent"); }, 10));
    EXPECT_FALSE(apptest::FindActiveUnder(game, "RegionAccessBuildingDetailsView", "TabContent"));
    EXPECT_EQ(details.OpenTab(), Hud::ObjectDetailViewTabs::UpgradeTabkey);
    EXPECT_EQ(settings.GetString(BuildingsTabKey), Hud::ObjectDetailViewTabs::UpgradeTabkey);

    // Closed and tapped again: the tap asks for the details, and the buildings' last pick stays written.
    ASSERT_TRUE(player.Tap("Close", "BasicDetailsPanel"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }, 10));
    player.Frames(30);
    player.TapAt(player.OnScreen(hq->Object().Transform().Position()));
    ASSERT_TRUE(RunUntil(
        game, [&] { return apptest::FindActiveUnder(game, "RegionAccessBuildingDetailsView", "TabContent"); }, 10));
    EXPECT_EQ(details.OpenTab(), Hud::ObjectDetailViewTabs::GeneralTabKey);
    EXPECT_TRUE(HeaderShown(game, "UpgradableTab"));
    EXPECT_EQ(SavedSetting(data.Path(), BuildingsTabKey), Hud::ObjectDetailViewTabs::UpgradeTabkey)
        << "the pick is in the settings file";
    ASSERT_TRUE(player.Tap("Close", "BasicDetailsPanel"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }, 10));
    player.Frames(30);

    // A city with an order where the map shows it: only its details tab, and its deliver button.
    Economy::ProductOrder* order = nullptr;
    engine::Vec2 cityOnScreen{};
    ASSERT_TRUE(RunUntil(
        game,
        [&] {
            for (auto* o : game.Scenes().FindObjectsOfType<Economy::ProductOrder>(true)) {
                auto* city = o->GetComponent<MapObjects::City>();
                if (o->IsDiscarded() || !city || o->CurrentOrderState() == Core::ProductOrderState::ReadyToClaim)
                    continue;
                const engine::Vec2 at = player.OnScreen(city->Object().Transform().Position());
                if (Player::InTheOpen(at)) {
                    order = o;
                    cityOnScreen = at;
                }
            }
            return order != nullptr;
        },
        30))
        << "a city with an order in view";
    // What the order asks for waits at the headquarters, so that cars can be sent.
    auto* hqEnd = hq->Object().GetComponentInChildren<MapObjects::Targetable>(true);
    ASSERT_TRUE(hqEnd && hqEnd->AttachedStorage());
    for (const auto& need : order->NeededProducts())
        hqEnd->AttachedStorage()->Deposit(need->ProductDefinition().ProductId(), need->Amount());
    player.TapAt(cityOnScreen);
    ASSERT_TRUE(RunUntil(
        game, [&] { return apptest::FindActiveUnder(game, "ProductOrderDetailsView", "TabContent"); }, 10));
    EXPECT_TRUE(HeaderShown(game, "DetailsTab"));
    EXPECT_FALSE(HeaderShown(game, "UpgradableTab")) << "a city has no levels";
    ASSERT_TRUE(player.Tap("Deliver", "ProductOrderDetailsView"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::OrderFulfillmentVehicleSelectionView; },
        10));

    // The car's card held down: its tooltip names the kind and describes it.
    engine::SceneObject* card = nullptr;
    ASSERT_TRUE(RunUntil(
        game, [&] { return (card = apptest::FindActiveUnder(game, "CarT0Car", "OrderFulfillmentViewPicker")); }, 10));
    player.Frames(60); // the strip settles
    const auto& kind =
        dynamic_cast<const MapObjects::TransporterDefinition&>(scene.Get<Transport::VehicleLibrary>().Get("T0Car"));
    const std::string description =
        Hud::VehicleKindTexts::GetVehicleDescription(kind, &scene.Get<Economy::IEffectFactory>());
    auto* tooltips = game.Scenes().FindObjectOfType<UI::TooltipSystem>();
    ASSERT_NE(tooltips, nullptr) << "the HUD has a tooltip layer";
    // A quick tap on the centred card still takes a car: the tooltip's handle leaves the tap to the card.
    auto* cardUi = card->GetComponent<Hud::VehicleSelectorCardUI>();
    ASSERT_NE(cardUi, nullptr);
    const int taken = cardUi->TakenAmount();
    ASSERT_TRUE(player.Tap("CarT0Car", "OrderFulfillmentViewPicker"));
    EXPECT_EQ(cardUi->TakenAmount(), taken + 1) << "the tap took a car";
    player.Frames(30);
    std::string header, text;
    player.Hold(*card, 30, [&] {
        engine::RectTransform* shown = tooltips->Spawned();
        auto* generic = shown ? shown->GetComponent<UI::GenericTooltipUI>() : nullptr;
        if (!generic) return;
        header = generic->Headline().GetText();
        text = generic->MainText().GetText();
    });
    EXPECT_EQ(header, kind.TranslatedName());
    EXPECT_EQ(text, description);
    EXPECT_NE(text.find(engine::FormatInteger(kind.StorageCapacity(), "N0")), std::string::npos) << text;
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

TEST(ObjectDetailsTabsProgram, ARegionsProductionTabIsPickedFromTheStripAndItsDetailsTabLeadsBack)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path()});
    ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    World::IWorld& world = *scene.Get<World::WorldSlot>().Value;
    auto& region = dynamic_cast<World::StrategicRegion&>(*world.StrategicMap().GetStrategicRegionById(Bavaria));
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    auto& settings = game.Project().Get<engine::ISettingsStore>();
    Player player(game);

    // Out to the strategic map, where the region opened shows at its biggest city.
    ASSERT_TRUE(player.Tap("ViewToggle", "MapButtons"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return world.CurrentMapViewState() == Core::MapViewState::Global && region.CanBeOpened(); }, 20));
    // Once the camera has pulled back and come to rest, the player aims at the middle of where the map shows the
    // region.
    player.Frames(90);
    std::vector<engine::Vec2> over;
    for (float x = 300; x < engine::Screen::Width() - 360; x += 60)
        for (float y = 220; y < engine::Screen::Height() - 180; y += 60)
            if (RegionUnder(*player.Camera(), {x, y}) == &region) over.push_back({x, y});
    ASSERT_FALSE(over.empty()) << "the region shows on the map";
    engine::Vec2 at{};
    for (const engine::Vec2& p : over)
        at = {at.x + p.x / static_cast<float>(over.size()), at.y + p.y / static_cast<float>(over.size())};
    ASSERT_EQ(RegionUnder(*player.Camera(), at), &region) << at.x << ", " << at.y;
    player.TapAt(at);
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::ObjectDetailsView; }, 10));
    ASSERT_TRUE(RunUntil(
        game, [&] { return apptest::FindActiveUnder(game, "OpenedRegionDetails", "TabContent") != nullptr; }, 10));
    EXPECT_TRUE(HeaderShown(game, "DetailsTab"));
    EXPECT_TRUE(HeaderShown(game, "RegionProductionTabTab")) << "a region being played has its production";
    EXPECT_FALSE(HeaderShown(game, "UpgradableTab")) << "a region has no upgrades";
    EXPECT_FALSE(settings.HasKey("ExtendedDetailsTab_region")) << "opening remembers nothing";

    // The production header picked: the region's production in place of its details, and the pick written.
    ASSERT_TRUE(player.Tap("RegionProductionTabTab", "ExtendedDetailsPanel"));
    ASSERT_TRUE(RunUntil(
        game,
        [&] { return apptest::FindActiveUnder(game, "StrategicRegionProductionDetailsView", "TabContent") != nullptr; },
        10));
    EXPECT_FALSE(apptest::FindActiveUnder(game, "OpenedRegionDetails", "TabContent"));
    ASSERT_FALSE(region.Components().RegionExtractor()->TurnOnSwitch()) << "a new region's extractor waits";
    EXPECT_NE(apptest::FindActiveUnder(game, "ExtractorNotice", "StrategicRegionProductionDetailsView"), nullptr)
        << "what the extractor will make, and from which level";
    EXPECT_EQ(settings.GetString("ExtendedDetailsTab_region"), Hud::ObjectDetailViewTabs::GlobalProductionTabKey);

    // The details header leads back to the region's details.
    ASSERT_TRUE(player.Tap("DetailsTab", "ExtendedDetailsPanel"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return apptest::FindActiveUnder(game, "OpenedRegionDetails", "TabContent") != nullptr; }, 10));
    EXPECT_FALSE(apptest::FindActiveUnder(game, "StrategicRegionProductionDetailsView", "TabContent"));
    EXPECT_EQ(settings.GetString("ExtendedDetailsTab_region"), Hud::ObjectDetailViewTabs::GeneralTabKey);
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

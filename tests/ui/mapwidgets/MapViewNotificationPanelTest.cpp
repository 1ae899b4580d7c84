/*
 * Checks the strip of small icons on a building's plate, which tells the player that goods can be
 * collected or an upgrade can be bought. The fixture puts together a real building with storage,
 * buffer and upgrade component, and a plate with the panel on it. The collection icon is driven by
 * the buffer's signals and changes at once, while the upgrade conditions are read anew each frame,
 * so those tests call Step after a change. The strip itself fades in and out over several frames
 * and is inactive when empty.
 */
#include "ui/mapwidgets/MapViewNotificationPanelUI.hpp"

#include <gtest/gtest.h>

#include "core/resources/SharedResources.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "ui/support/UiTest.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace {

using namespace QMX;
using QMX::Core::CurrencyType;
using QMX::UI::MapViewNotificationPanelUI;
using QMX::UI::NotificationType;

/// Whether the object shows its upgrades tab, as a building's details say.
struct Details final : World::IObjectDetails
{
    // Open to the tests, which switch it while the panel is tracking the object.
    bool upgradeTab = true;
    bool CanBeOpened() const override { return true; }
    bool ShouldDisplayUpgradableTab() const override { return upgradeTab; }
};

// The first upgrade costs 100 Money, so in the tests 150 is enough and 99 is one short. With a
// maximum level of 3 the building has room to upgrade.
struct OneLevel final : MapObjects::IUpgradableDefinition
{
    MapObjects::CurrencyPricingModelDefinition Pricing;
    std::string Effects;
    OneLevel() { Pricing.Pricing = {{CurrencyType::Money, MapObjects::PriceScaling::Linear, 100, 0}}; }
    float UpgradeTime() const override { return 60; }
    const MapObjects::CurrencyPricingModelDefinition* PricingModel() const override { return &Pricing; }
    int32_t MaxLevel() const override { return 3; }
    const std::string& ApplicableEffectsModel() const override { return Effects; }
};

// Members are built in the order they are declared, and later ones use earlier ones in their
// initialisers, so the order here must be kept.
struct PanelTest : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    Core::SharedResources shared{assets};
    qmxtest::FakeProgress unlocks;
    Details details;
    // Has to stand above the building and its components, which take its services. The two signals
    // are declared on its bus in between, before the buffer that is given that bus is built.
    prodtest::Kit kit;
    // The functional components' signal, which the buffer fires.
    bool depositsDeclared = (kit.bus.Declare<MapObjects::StorageBufferDepositSignal>(true),
                             kit.bus.Declare<MapObjects::StorageBufferTransferSignal>(true), true);
    OneLevel definition;
    MapObjects::RegionAccessBuildingDefinition hq;
    engine::SceneObject& building = kit.world.Object("Extractor_1");
    MapObjects::Storage& storage =
        building.AddComponent<MapObjects::Storage>(kit.world.products, kit.world.factory, kit.world.ids);
    MapObjects::StorageBuffer& buffer = building.AddComponent<MapObjects::StorageBuffer>(
        MapObjects::StorageBufferServices{&kit.world.factory, &kit.bus, &kit.world.effects, &kit.world.clock});
    // These three are set in the constructor body, because they need the finished members above.
    MapObjects::Upgradable* upgradable = nullptr;
    engine::SceneObject* host = nullptr;
    MapViewNotificationPanelUI* panel = nullptr;

    PanelTest()
    {
        // Upgrades start unlocked, so a test has to supply only the money, and can lock them
        // again.
        unlocks.Unlock(Core::ProgressUnlockType::BuildingUpgrades);
        // Neither SetHost nor the Track calls pass these two services, so they are bound in the
        // container before the panel is added.
        container.BindInstance<Economy::IProgressSystem>(unlocks);
        container.BindInstance<Core::ISharedResources>(shared);
        // The storage is initialised first because the buffer is given it on the next line.
        storage.Initialize("E1");
        buffer.Initialize("E1", 100, storage);
        auto& test = building.AddComponent<prodtest::TestBuilding>();
        test.Initialize("E1", hq);
        // The view finds the building under the same id that its components were initialised with.
        kit.view.Objects["E1"] = &test;
        building.AddComponent<MapObjects::EffectScalingModelGroupApplicator>(kit.world.effectFactory,
                                                                             kit.world.effects);
        upgradable = &building.AddComponent<MapObjects::Upgradable>(kit.Services());
        upgradable->Initialize(definition, std::string("E1"));

        engine::UiBuilder plate(canvasObject->AddChild("Plate"));
        plate.Size({300, 100});
        engine::UiBuilder strip = plate.Child("Notifications");
        strip.Size({200, 60}).Horizontal(4);
        strip.Child("SampleIcon").Size({50, 50}).Image(engine::Color::White()); // the template's own
        host = &strip.Object();
        // The panel sits on the plate and not on the strip, so it goes on working while the strip
        // it controls is inactive.
        panel = &plate.Add<MapViewNotificationPanelUI>();
        // The last argument is the icon size, which comes back below as the preferred width of 56.
        panel->SetHost(*host, strip.Add<engine::CanvasGroup>(), 56);
    }
    float Alpha() { return host->GetComponent<engine::CanvasGroup>()->Alpha(); }
    // Gives null when no such icon exists; the tests use that to see that an icon is gone and not
    // just hidden.
    engine::SceneObject* Icon(const char* name) { return Find(*host, name); }
};

// The template's sample icon must be removed, or an idle building would seem to have a
// notification.
TEST_F(PanelTest, AnEmptyStripStartsHiddenWithoutTheTemplateIcons)
{
    Step();
    EXPECT_EQ(host->ChildCount(), 0u);
    EXPECT_FALSE(host->ActiveSelf());
    EXPECT_FALSE(panel->IsVisible());
}

TEST_F(PanelTest, TheCollectionIconFollowsTheBufferAndTheStripFadesWithIt)
{
    // Tracking an empty buffer shows nothing; only the deposit below brings the icon.
    panel->TrackStorageBuffer(buffer);
    Step();
    EXPECT_FALSE(host->ActiveSelf());
    buffer.Deposit("A", 5);
    engine::SceneObject* icon = Icon("Notification_CollectionAvailable");
    ASSERT_TRUE(icon); // at the deposit, not a frame later
    auto* image = icon->GetComponent<engine::Image>();
    // The icon takes no pointer hits, so a tap on it reaches what lies behind.
    EXPECT_FALSE(image->RaycastTarget);
    EXPECT_EQ(image->GetColor(), shared.GetSharedColor("MainColorNormal").Color());
    EXPECT_FLOAT_EQ(icon->GetComponent<engine::LayoutElement>()->PreferredWidth(), 56);
    Step();
    EXPECT_TRUE(host->ActiveSelf());
    // Part of the way through the fade, so alpha is strictly between 0 and 1; after 0.4 s in all
    // it is complete.
    Seconds(0.2);
    EXPECT_GT(Alpha(), 0.f);
    EXPECT_LT(Alpha(), 1.f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(Alpha(), 1.f);

    // Emptied by a transfer: the icon goes at once, the strip fades out and hides.
    buffer.Transfer({{"A", 5}});
    EXPECT_EQ(Icon("Notification_CollectionAvailable"), nullptr);
    Step();
    // The strip has to stay active while it fades out, and is switched off only when the fade has
    // ended.
    EXPECT_TRUE(host->ActiveSelf());
    Seconds(0.4);
    EXPECT_FALSE(host->ActiveSelf());
    EXPECT_FALSE(panel->IsVisible());
}

// The first row meets all three conditions and each later row breaks exactly one, so a failure
// points to a single condition.
TEST_F(PanelTest, TheUpgradeIconNeedsTheTabTheUnlockAndTheMeans)
{
    struct Case
    {
        const char* name;
        bool tab, unlocked;
        double money;
        bool shown;
    } const cases[] = {
        {"all hold", true, true, 150, true},
        {"no upgrades tab", false, true, 150, false},
        {"upgrades locked", true, false, 150, false},
        {"too little money", true, true, 99, false},
    };
    // Tracked once before the loop, so the rows also show that the panel notices later changes by
    // itself; the second row has to remove the icon the first one brought.
    panel->TrackUpgradable(*upgradable, details);
    for (const Case& c : cases) {
        details.upgradeTab = c.tab;
        unlocks.SetUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0, c.unlocked);
        kit.currencies.Balance[CurrencyType::Money] = c.money;
        Step(); // looked at every frame
        EXPECT_EQ(panel->IsDisplayed(NotificationType::UpgradeAvailable), c.shown) << c.name;
        EXPECT_EQ(Icon("Notification_UpgradeAvailable") != nullptr, c.shown) << c.name;
    }
    // A running upgrade cannot start again.
    kit.currencies.Balance[CurrencyType::Money] = 1000;
    details.upgradeTab = true;
    unlocks.Unlock(Core::ProgressUnlockType::BuildingUpgrades);
    Step();
    ASSERT_TRUE(upgradable->StartUpgrade());
    Step();
    EXPECT_FALSE(panel->IsDisplayed(NotificationType::UpgradeAvailable));
}

TEST_F(PanelTest, BothIconsStandSideBySideAndAnUnknownTypeIsRefused)
{
    kit.currencies.Balance[CurrencyType::Money] = 150;
    panel->TrackUpgradable(*upgradable, details);
    panel->TrackStorageBuffer(buffer);
    // One unit is enough: the icon depends on the buffer holding something, not on how much.
    buffer.Deposit("A", 1);
    Step();
    EXPECT_EQ(host->ChildCount(), 2u);
    panel->SetNotification(NotificationType::CollectionAvailable, true); // already shown: no second icon
    EXPECT_EQ(host->ChildCount(), 2u);
    // The value 2 lies outside the known types. The call has to throw before it adds an icon, as
    // the unchanged count shows.
    EXPECT_THROW(panel->SetNotification(static_cast<NotificationType>(2), true), std::out_of_range);
    EXPECT_EQ(host->ChildCount(), 2u);
}

// The buffer lives on the building and outlasts the plate, so the panel must end its subscription
// when it is destroyed.
TEST_F(PanelTest, DestroyedWithItsPlateItNoLongerListensToTheBuffer)
{
    panel->TrackStorageBuffer(buffer);
    Step();
    // Destroyed at once and not at the end of the frame, so the panel is gone before the deposit.
    // The host and panel pointers are dangling from here on and must not be used.
    canvasObject->FindChild("Plate")->DestroyImmediate();
    buffer.Deposit("A", 3); // would reach a gone panel
    Step();
    // The buffer itself works on without its listener.
    EXPECT_FALSE(buffer.IsEmpty());
}

} // namespace

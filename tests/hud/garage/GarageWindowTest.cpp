// The garage window, driven by taps: the current region's vehicles by kind, cars or planes behind a switch
// whose choice outlives the window and a restart.

#include "hud/garage/WindowManager.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

using MapObjects::VehicleSubtype;

// Fills in just the kind and the picture; the other fields keep their defaults.
MapObjects::VehicleDefinition Kind(VehicleSubtype subtype, const char* icon)
{
    MapObjects::VehicleDefinition d;
    d.SubTypeValue = subtype;
    d.IconEmoji = icon;
    return d;
}

struct FakeGarage final : IGarageVehicles
{
    // Borrowed pointers to the fixture's definitions. The same pointer may appear several times,
    // once for each vehicle owned.
    std::vector<const MapObjects::VehicleDefinition*> Owned;
    std::vector<const MapObjects::VehicleDefinition*> CurrentRegionVehicles() const override { return Owned; }
};

// Opens garage windows in a popup layer of the test canvas, with real texts, settings kept in
// memory and a garage whose contents each test can replace.
struct GarageWindowTest : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    // Belongs to the fixture and not to a window, so a choice stored by one window is there for
    // the next.
    engine::MemorySettingsStore settings;
    MapObjects::VehicleDefinition van = Kind(VehicleSubtype::Van, "🚐");
    MapObjects::VehicleDefinition truck = Kind(VehicleSubtype::Truck, "🚚");
    MapObjects::VehicleDefinition jet = Kind(VehicleSubtype::JetAircraft, "🛩️");
    FakeGarage garage;
    engine::SceneObject* popups = nullptr;
    // Optional because it needs the popup layer, which exists only once the constructor body has
    // made it.
    std::optional<WindowManager> manager;

    GarageWindowTest()
    {
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        popups = &engine::UiBuilder(*canvasObject).Child("PopupElements").Stretch().Object();
        manager.emplace(*popups, garage, settings);
        // Deliberately mixed: the truck comes first and the vans are scattered, so both the
        // counting and the sorting have something to do.
        garage.Owned = {&truck, &van, &jet, &van, &van};
    }
    ~GarageWindowTest() override
    {
        // The windows go first, while their texts can still be looked up. The translator's static
        // pointer is then cleared, because texts is destroyed right after this body and the
        // pointer would dangle into the next test.
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    engine::SceneObject* Window() { return Find(*popups, "GarageWindow"); }
    // Reads a list as one string for each row, such as "Vans × 3", where the times sign is part of
    // the count's text. Rows on their way out are skipped, and the window must be open.
    std::vector<std::string> Shown(const char* list)
    {
        std::vector<std::string> rows;
        for (engine::SceneObject& row : Find(*Window(), std::string("Panel/") + list)->Children())
            if (!row.IsDestroying()) rows.push_back(TextOf(row, "Name") + " " + TextOf(row, "Count"));
        return rows;
    }
    void Close()
    {
        Tap(*Find(*Window(), "Panel/Close"));
        // A failed ASSERT leaves this helper only; the test that called it carries on.
        ASSERT_EQ(Window(), nullptr);
    }
};

TEST_F(GarageWindowTest, TheRegionsVehiclesAreCountedByKindCarsFirst)
{
    // Five vehicles fold into three rows. The vans lead although a truck comes first in the list,
    // so the order doesn't follow the order of arrival.
    const std::vector<GarageRow> rows = GarageWindowUI::RowsOf(garage.Owned);
    struct Row
    {
        VehicleSubtype kind;
        int count;
    } const expected[] = {{VehicleSubtype::Van, 3}, {VehicleSubtype::Truck, 1}, {VehicleSubtype::JetAircraft, 1}};
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].Kind, expected[i].kind) << i;
        EXPECT_EQ(rows[i].Count, expected[i].count) << i;
    }
    EXPECT_TRUE(GarageWindowUI::RowsOf({}).empty());
}

TEST_F(GarageWindowTest, TheSwitchShowsCarsOrPlanesAndKeepsItsChoice)
{
    manager->OpenGarageView();
    // The second call is the point: it must not put another window on top of the first.
    manager->OpenGarageView();
    Step();
    int windows = 0;
    for (engine::SceneObject& child : popups->Children())
        windows += child.IsDestroying() ? 0 : 1;
    EXPECT_EQ(windows, 1) << "one garage at a time";
    EXPECT_TRUE(Find(*Window(), "Panel/Cars")->ActiveSelf()) << "a first garage shows the cars";
    EXPECT_FALSE(Find(*Window(), "Panel/Planes")->ActiveSelf());
    // Both lists are filled whichever side is showing, so the switch only has to change which one
    // is active.
    EXPECT_EQ(Shown("Cars"), (std::vector<std::string>{"Vans × 3", "Trucks × 1"}));
    EXPECT_EQ(Shown("Planes"), (std::vector<std::string>{"Jets × 1"}));

    Tap(*Find(*Window(), "Panel/Switch/Toggle"));
    EXPECT_FALSE(Find(*Window(), "Panel/Cars")->ActiveSelf());
    EXPECT_TRUE(Find(*Window(), "Panel/Planes")->ActiveSelf());
    // The choice is stored as 1 for planes and 0 for cars. The fallback of -1 tells a choice that
    // was never written from either of them.
    EXPECT_EQ(settings.GetInt("ContentSwapperUI_Garage", -1), 1);
    Close();

    manager->OpenGarageView();
    // This is a new window, since Close made sure the old one was gone, so its side can only have
    // come from the stored setting.
    Step();
    EXPECT_TRUE(Find(*Window(), "Panel/Planes")->ActiveSelf()) << "the garage opens where it was left";
    Tap(*Find(*Window(), "Panel/Switch/Toggle"));
    EXPECT_TRUE(Find(*Window(), "Panel/Cars")->ActiveSelf());
    EXPECT_EQ(settings.GetInt("ContentSwapperUI_Garage", -1), 0);
}

TEST_F(GarageWindowTest, AnEmptySideSaysSoInItsOwnWords)
{
    garage.Owned = {&van};
    manager->OpenGarageView();
    Step();
    ASSERT_NE(Find(*Window(), "Panel/Planes/Empty"), nullptr) << "no planes: the side says so";
    EXPECT_EQ(TextOf(*Window(), "Panel/Planes/Empty"), "No planes yet");
    // On a side that has vehicles the notice is absent altogether, not merely hidden.
    EXPECT_EQ(Find(*Window(), "Panel/Cars/Empty"), nullptr) << "the cars' side lists its van";
    Close();

    // Emptied while no window is open, so the next one is built from the empty list.
    garage.Owned = {};
    manager->OpenGarageView();
    Step();
    EXPECT_EQ(TextOf(*Window(), "Panel/Cars/Empty"), "No cars in this region yet");
}

} // namespace
} // namespace QMX::Hud

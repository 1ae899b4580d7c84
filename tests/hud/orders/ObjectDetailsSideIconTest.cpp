// The details' side icon over real buildings: it shows the level of the building the details show, follows a
// reopening on another building without keeping the first one's watch, opens the upgrade tab on a tap and glows
// while an upgrade can start.

#include <gtest/gtest.h>

#include <set>

#include "economy/progress/IProgressSystem.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/orders/ObjectDetailsSideIcon.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "support/fakes/FakeProgress.hpp"

namespace {

using namespace QMX::Hud;
using QMX::Core::ProgressUnlockType;

// Fixture with two buildings of the same definition and one details view that is reopened on
// either of them. The icon is built once onto the view, before any building is shown, so what it
// displays has to come from the later openings.
struct SideIcon : hudtest::HudWithBuildings
{
    qmxtest::FakeProgress progress;
    ObjectDetailsView* view = nullptr;
    engine::SceneObject* a = nullptr;
    engine::SceneObject* b = nullptr;

    SideIcon()
    {
        // With no money an upgrade can't be paid for, which keeps the glow off until a test raises
        // the balance.
        kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 0;
        progress.Unlock(ProgressUnlockType::BuildingUpgrades);
        engine::SceneObject& o = Root().AddChild("Details");
        engine::UiBuilder(o).Stretch();
        view = &o.AddComponent<ObjectDetailsView>();
        view->SetServices({.Settings = nullptr, .Progress = &progress});
        // Both callbacks return true whatever object they get, so the upgrade tab doesn't depend
        // on the building opened.
        view->AddTab(ObjectDetailViewTabs::UpgradeTabkey,
                     {[](engine::SceneObject&) { return true; },
                      [](engine::SceneObject&, engine::SceneObject&) { return true; },
                      {}});
        ObjectDetailsSideIconUI::Build(*view, {&kit.bus, &progress, &clock, nullptr});
        system->SpawnMainBuilding();
        a = &system->SpawnBuilding(Def("SugarProcessingBuilding"), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
        b = &system->SpawnBuilding(Def("SugarProcessingBuilding"), {-60, 12, 0}, 0, engine::Vec3{-60, 0, 0});
        // Levels are stored one lower than they are shown: level 2 reads "3" on the icon and level
        // 5 reads "6".
        Level(*a).SetLevel(2);
        Level(*b).SetLevel(5);
        Step(1);
    }
    static QMX::MapObjects::Upgradable& Level(engine::SceneObject& o)
    {
        // The component is dereferenced unchecked, so the building passed in must have an
        // Upgradable.
        return *o.GetComponent<QMX::MapObjects::Upgradable>();
    }
    void Open(engine::SceneObject& building)
    {
        QMX::Core::ObjectDetailViewOpenIntent intent;
        intent.DetailedObject = engine::Ref<engine::SceneObject>(&building);
        view->Initialize(intent);
        Step(1);
    }
    engine::SceneObject& Side() { return *Find(view->Object(), "SideIcon"); }
    // A hidden icon gets a text of its own, so one string comparison covers both visibility and
    // level.
    std::string Shown() { return Side().ActiveSelf() ? TextOf(Side(), "Level") : "<hidden>"; }
};

TEST_F(SideIcon, ReopeningOnAnotherBuildingShowsItsLevelAndDropsTheFirstOnesWatch)
{
    // The rows build on each other: every one starts from the state the row before it left.
    struct Step
    {
        const char* what;
        std::function<void(SideIcon&)> act;
        const char* shown;
    } const steps[] = {
        {"open the first", [](SideIcon& t) { t.Open(*t.a); }, "3"},
        {"reopen on the second", [](SideIcon& t) { t.Open(*t.b); }, "6"},
        {"the first levels up", [](SideIcon& t) { Level(*t.a).SetLevel(7); }, "6"},
        {"the second levels up", [](SideIcon& t) { Level(*t.b).SetLevel(8); }, "9"},
        {"upgrades locked",
         [](SideIcon& t) {
             // Emptying the set directly sends no signal from here, so the row reopens the view to
             // make the icon look at the unlocks again.
             t.progress.Held.clear();
             t.Open(*t.a);
         },
         "<hidden>"},
    };
    for (const auto& s : steps) {
        s.act(*this);
        // No frame runs between a SetLevel and this check, so the icon must follow the level
        // change itself. The third row catches a leftover watch: the first building at level 7
        // would show "8" where "6" is expected.
        EXPECT_EQ(Shown(), s.shown) << s.what;
    }
}

TEST_F(SideIcon, ATapOpensTheUpgradeTabAndTheIconGlowsWhileAnUpgradeCanStart)
{
    Open(*a);
    EXPECT_FALSE(Find(Side(), "CanUpgradeEffect")->ActiveSelf()) << "no money for the next level";
    Tap(Side());
    EXPECT_EQ(view->OpenTab(), ObjectDetailViewTabs::UpgradeTabkey);
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e9;
    // The balance was written straight into the kit without a signal, so the wait of 1.1 seconds
    // gives the icon time to notice the money by itself.
    Seconds(1.1);
    EXPECT_TRUE(Find(Side(), "CanUpgradeEffect")->ActiveSelf());
}

} // namespace

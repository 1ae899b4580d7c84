/*
 * Drives the unlock window through the strategic views' fixture: the tests report unlocks through
 * the IUnlockDisplayWindow contract, then read the spawned window's entries, texts and parent.
 * Contents are read after a Step, while the closing is checked right after the tap on Confirm.
 * Follow-up tutorials arrive as StartTutorialSignal, which the fixture collects in a list that the
 * last test empties before each of its cases.
 */
#include "hud/notifications/UnlockDisplayWindow.hpp"

#include <gtest/gtest.h>

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "hud/strategic/StrategicViewsFixture.hpp"

namespace QMX::Hud::testing {
namespace {

struct UnlockWindowTest : StrategicViewsTest
{
    std::vector<std::string> started;
    Economy::IUnlockDisplayWindow& window = container.Get<Economy::IUnlockDisplayWindow>();
    UnlockWindowTest()
    {
        bus.Declare<Core::StartTutorialSignal>(true);
        subs.push_back(bus.Subscribe<Core::StartTutorialSignal>(
            [this](const Core::StartTutorialSignal& s) { started.push_back(s.TutorialId); }));
    }
    // The cast relies on the container binding the contract to UnlockDisplayWindowSpawner; with
    // another implementation bound it would be undefined behaviour. A null result means no window
    // is up.
    UnlockDisplayWindow* Open() { return static_cast<UnlockDisplayWindowSpawner&>(window).SpawnedWindow(); }
};

TEST_F(UnlockWindowTest, UnlocksReportedBackToBackShareOneWindow)
{
    window.SpawnUnlock("🪚", "Sawmill", {});
    window.SpawnUnlock("🚚", "Truck", {});
    Step();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Open()->UnlockCount(), 2);
    EXPECT_EQ(Open()->Object().Parent(), Find(*hud.Canvas, "PopupElements"));
    EXPECT_EQ(TextOf(Open()->Object(), "Panel/Unlocks/SingleUnlock/Name"), "Truck");
    EXPECT_EQ(TextOf(Open()->Object(), "Panel/Title"), "Unlocked!");
}

TEST_F(UnlockWindowTest, ABoxNamedByItsPicturesPathShowsThePictureNotThePath)
{
    const std::string box = "Graphics/Icons/DropStashes/Closed/LevelUpStash";
    window.SpawnUnlock(box, "Level-up box", {});
    window.SpawnUnlock("🪚", "Sawmill", {});
    Step();
    ASSERT_NE(Open(), nullptr);
    // Entries come back in the order the unlocks were reported: index 0 is the box, index 1 the
    // emoji.
    std::vector<SingleUnlockDisplay*> entries = Open()->Object().GetComponentsInChildren<SingleUnlockDisplay>();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->unlockImage->GetText(), "") << "no path in words";
    EXPECT_TRUE(entries[0]->unlockPicture->GetSprite().has_value()) << "the box's picture";
    EXPECT_EQ(entries[1]->unlockImage->GetText(), "🪚");
    EXPECT_FALSE(entries[1]->unlockPicture->GetSprite().has_value());
}

TEST_F(UnlockWindowTest, AnUnlockDuringATutorialIsDropped)
{
    tutorialState.Running = "FirstSteps";
    window.SpawnUnlock("🪚", "Sawmill", {});
    EXPECT_EQ(Open(), nullptr);
}

TEST_F(UnlockWindowTest, ConfirmingStartsTheFollowUpTutorialsOfTheCurrentRegionsLevel)
{
    // The first two rows share region level 1 and differ in the table's level: with 3 nothing
    // starts, with 1 the processor tutorial does. The expected lists also fix the order in which
    // tutorials start.
    struct Case
    {
        int32_t level, t1Level;
        std::vector<std::string> tutorials;
    } const cases[] = {
        {1, 3, {}},
        {1, 1, {"ProcessorConstructionTutorial"}},
        {2, 3, {"BuildingUpgradesTutorial"}},
        {10, 3, {"ProcessorConstructionTutorial", "BuildingUpgradesTutorial", "GlobalProductionTutorial"}},
    };
    Region(1).UnlockRegion(false);
    // Forget drops the task's result, so the steps that follow give the region switch frames to
    // finish before any case reads the current region.
    world->SetCurrentRegion(Region(1), true).Forget();
    Step(3);
    for (const Case& c : cases) {
        ToLevel(1, c.level);
        levelTable.T1BuildingsLevel = c.t1Level;
        started.clear();
        tutorial.clear();
        window.SpawnUnlock("🪚", "Sawmill", {});
        Step();
        Tap(*Find(Open()->Object(), "Panel/Confirm"));
        EXPECT_EQ(started, c.tutorials) << c.level;
        EXPECT_EQ(tutorial, std::vector<int>{static_cast<int>(Core::TutorialTrigger::UnlockWindowConfirmButton)});
        // The window counts as closed at the tap; its object is looked for on the canvas only
        // after one more step.
        EXPECT_EQ(Open(), nullptr) << "closed";
        Step();
        EXPECT_EQ(Find(*hud.Canvas, "PopupElements/UnlockDisplayWindow"), nullptr);
    }
}

} // namespace
} // namespace QMX::Hud::testing

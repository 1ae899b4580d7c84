/*
 * Checks the rules for vehicle slots at three levels: the layout computed from vehicle type,
 * upgrades and headquarters increase, the row that holds the picked vehicles, and the overlay over
 * the locked slots. The layout tests need no scene, while the row and overlay tests build real UI
 * objects under a canvas. The row reaches its surroundings through the services passed to it, so
 * the fixture can set the time by hand and count sounds and toasts. ResetSlotSet comes first in
 * each row test, as it sets how many slots there are and how many are locked.
 */
#include "hud/planning/VehicleSlots.hpp"

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "support/fakes/FakeClock.hpp"
#include "ui/dialogs/ToastSystem.hpp"

namespace QMX::Hud {
namespace {

using Core::VehicleType;

TEST(VehicleSlotLayout, SlotsAndLocksFollowTheUpgradesAndTheHeadquartersIncrease)
{
    struct Case
    {
        VehicleType type;
        bool upgrades;
        float increase;
        int slots, locked;
        // The levels that the locked slots ask for, in slot order.
        std::vector<int> levels;
    };
    // For cars with upgrades, each whole step of increase removes the lowest lock: {2, 20} becomes
    // {20} and then nothing. An increase of 7.5 goes past both locks and the count stays at 0
    // instead of turning negative. Planes keep one open slot whatever the increase.
    const Case cases[] = {
        {VehicleType::Car, false, 0, 1, 0, {}},   {VehicleType::Car, true, 0, 3, 2, {2, 20}},
        {VehicleType::Car, true, 1, 3, 1, {20}},  {VehicleType::Car, true, 2, 3, 0, {}},
        {VehicleType::Car, true, 7.5f, 3, 0, {}}, {VehicleType::Plane, true, 3, 1, 0, {}},
        {VehicleType::Plane, false, 0, 1, 0, {}},
    };
    for (const Case& c : cases) {
        const VehicleSlotLayout layout = VehicleSlotLayout::For(c.type, c.upgrades, c.increase, "Level up Bavaria");
        EXPECT_EQ(layout.SlotCount, c.slots) << c.increase;
        EXPECT_EQ(layout.LockedCount, c.locked) << c.increase;
        std::vector<int> levels;
        for (const auto& item : layout.Items) {
            levels.push_back(item.RequiredLevel);
            EXPECT_EQ(item.MainText, "Level up Bavaria");
        }
        EXPECT_EQ(levels, c.levels) << c.increase;
    }
    // A value outside the known vehicle types is refused with an exception instead of getting a
    // default layout.
    EXPECT_THROW(VehicleSlotLayout::For(static_cast<VehicleType>(7), true, 0, ""), Core::ArgumentOutOfRangeError);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ((VehicleSlotOverlayItemPayload{"a", 2}), (VehicleSlotOverlayItemPayload{"a", 2}));
    EXPECT_NE((VehicleSlotOverlayItemPayload{"a", 2}), (VehicleSlotOverlayItemPayload{"a", 20}));
}

struct Toasts final : UI::IToastSystem
{
    std::vector<std::string> Shown;
    void ShowToast(const std::string& message, float) override { Shown.push_back(message); }
};

/// A row drawn under a canvas, with a hand clock, counted sounds and recorded toasts.
class VehicleSlotSetTest : public ::testing::Test
{
protected:
    engine::SceneManager scenes;
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scenes.CreateScene("Ui"), "Canvas");
    qmxtest::FakeClock time;
    Toasts toasts;
    int sounds = 0;
    // The row keeps using the counter, the clock and the toasts, so they are declared before it
    // and outlive it.
    VehicleSlotSet row{VehicleSlotServices{[this] { ++sounds; }, &time, &toasts, nullptr}};
    MapObjects::TransporterDefinition van;

    VehicleSlotSetTest()
    {
        van.SetName("T1Van");
        van.IconEmoji = "🚐";
        // Four digits, so that the card's text has to show a thousands separator.
        van.BaseCapacity = 1234;
        van.BaseSpeedValue = 1.5f;
    }
    // The destructor's body runs before the members are destroyed, so the scene's objects go while
    // the row and its services still exist.
    ~VehicleSlotSetTest() override { scenes.UnloadAll(); }
};

TEST_F(VehicleSlotSetTest, TheLastSlotsAreLockedAndAFullRowRefusesMore)
{
    row.ResetSlotSet(&canvas.Object(), 3, 2, VehicleType::Car, false);
    ASSERT_EQ(row.Slots().size(), 3U);
    EXPECT_FALSE(row.Slots()[0].IsLocked);
    EXPECT_TRUE(row.Slots()[1].IsLocked);
    EXPECT_TRUE(row.Slots()[2].IsLocked);
    // Locked slots are empty but do not count as free: 3 - 2 = 1.
    EXPECT_EQ(row.FreeSlotCount(), 1);

    int freed = 0;
    row.OccupyNextSlot(van, [&](const MapObjects::TransporterDefinition& d) {
        // The callback gets the very definition that was placed, compared by address and not by
        // value.
        EXPECT_EQ(&d, &van);
        ++freed;
    });
    EXPECT_EQ(row.FreeSlotCount(), 0);
    EXPECT_EQ(row.PickedVehicles(), (std::vector<const MapObjects::TransporterDefinition*>{&van}));
    ASSERT_NE(row.Slots()[0].Card.Get(), nullptr);
    EXPECT_NE(row.Slots()[0].Card->GetComponentInChildren<engine::Text>()->GetText().find("1,234"), std::string::npos)
        << "the capacity in the invariant culture";
    // Two slots are still empty here, but both are locked, so the row counts as full and throws.
    EXPECT_THROW(row.OccupyNextSlot(van, {}), Core::InvalidOperationError);

    // A tap on the card gives the van back once and empties the slot.
    row.TapCard(0);
    row.TapCard(0);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(row.FreeSlotCount(), 1);
    EXPECT_EQ(row.Slots()[0].Card.Get(), nullptr);
}

// Attempts at 0 s and 2 s show one toast; 4 s after the first toast a second one.
TEST_F(VehicleSlotSetTest, AFullRowSoundsEveryTimeButToastsAtMostEveryThreeAndAHalfSeconds)
{
    // Nothing is placed in this row: the feedback is called directly and needs neither a parent
    // object nor a full row.
    row.ResetSlotSet(nullptr, 1, 0, VehicleType::Plane, true);
    time.Now = 10;
    row.RunFeedbackSlotSetFull();
    time.Now = 12;
    row.RunFeedbackSlotSetFull();
    EXPECT_EQ(sounds, 2);
    EXPECT_EQ(toasts.Shown.size(), 1U);
    EXPECT_EQ(toasts.Shown[0], "ErrorAllSlotsFull") << "the key without a translation table";
    // The wait runs from the last toast shown, 14 - 10 = 4 s. Measured from the silent attempt at
    // 12 it would be only 2 s, and no second toast would come.
    time.Now = 14;
    row.RunFeedbackSlotSetFull();
    EXPECT_EQ(sounds, 3);
    EXPECT_EQ(toasts.Shown.size(), 2U);
}

TEST_F(VehicleSlotSetTest, TheOverlayIsAsWideAsItsItemsAndHiddenWithout)
{
    engine::UiBuilder overlay = canvas.Child("LockOverlay");
    // Starts at a width that is clearly wrong for two items, so the check shows that the width is
    // replaced while the height of 150 is kept.
    overlay.Size({100, 150});
    VehicleSlotLockOverlay::Initialize(overlay.Object(), {{"Level up Bavaria", 2}, {"Level up Bavaria", 20}});
    EXPECT_TRUE(overlay.Object().ActiveSelf());
    EXPECT_FLOAT_EQ(overlay.Object().GetComponent<engine::RectTransform>()->SizeDelta().x, 865);
    EXPECT_FLOAT_EQ(overlay.Object().GetComponent<engine::RectTransform>()->SizeDelta().y, 150);
    // The same object is set up again with no items, which has to hide it although it was visible
    // a moment ago.
    VehicleSlotLockOverlay::Initialize(overlay.Object(), {});
    EXPECT_FALSE(overlay.Object().ActiveSelf());
}

} // namespace
} // namespace QMX::Hud

/*
 * Drives the strategic target selection through its public calls, on a fixture world whose regions
 * stand in different states. A selection starts at a sending region and moves through the view
 * states TargetSelect, VehicleSelect, ProductSelect and AmountSelect, with the tests reading
 * state, limit and decor after a step. The planes step is skipped with GoToState, because no plane
 * is ever chosen here. Region storages supply the stock, while the receiving region's remaining
 * need caps the amount. Signals caught on the bus show that a selection has ended or fired a
 * tutorial trigger.
 */
#include "hud/planning/StrategicTargetSelectionMode.hpp"

#include <gtest/gtest.h>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/shared/Errors.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "hud/planning/PlanningTestKit.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/StrategicFixture.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::Hud {
namespace {

using State = StrategicTargetSelectionMode::ViewState;

/// The strategic map of regions 1 to 4: 1 playable and sending, 2 opening and needing 20 of Final0, 4 frozen.
class StrategicSelectionTest : public World::testing::StrategicFixture
{
protected:
    engine::TweenManager tweens;
    Testing::PlanningRegion planning;
    StrategicTargetSelectionMode* mode = nullptr;
    int mapViews = 0;
    std::vector<int> triggers;
    std::vector<engine::Subscription> watches;

    void SetUp() override
    {
        MakeWorld();
        Region(1).UnlockRegion(false);
        Persistence::TieredExperienceLevelSaveModel level;
        level.Level = 30;
        // The save model carries a level and an accumulated experience; taking the experience from
        // the level's own table keeps the two consistent for level 30.
        level.CurrentExperience = World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(30);
        Region(1).LevelInformation().OnLoadSignal(&level);
        Region(2).UnlockRegion(false);
        Region(4).UnlockRegion(true);
        // Freezing comes after the unlock, and unlike region 2 this one is unlocked with true.
        // Region 3 is left alone here, so a test can open it itself.
        Region(4).FreezeRegion();
        watches.push_back(bus.Subscribe<World::StartMapViewSignal>([this](const auto&) { ++mapViews; }));
        watches.push_back(bus.Subscribe<Core::FireTutorialTriggerSignal>(
            [this](const auto& s) { triggers.push_back(static_cast<int>(s.Trigger)); }));
        engine::SceneObject& view = scene.CreateObject("StrategicRegionTargetSelectionView");
        auto& canvas = view.AddComponent<engine::Canvas>();
        auto& group = view.AddComponent<engine::CanvasGroup>();
        mode = &view.AddComponent<StrategicTargetSelectionMode>(StrategicSelectionServices{{}, &planning});
        mode->Setup(canvas, group, bus, tweens);
    }
    World::StrategicRegionTargetable& T(int32_t id) { return Region(id).Targetable(); }
    void Hold(int32_t id, const std::string& product, int64_t amount)
    {
        // Deposits add up, so a second Hold for the same product raises the stock rather than
        // replacing it.
        Region(id).Components().Storage()->Deposit(product, amount);
    }
};

TEST_F(StrategicSelectionTest, StepsFromTheRegionToThePlanesToTheProductToTheAmount)
{
    Hold(1, "Final0", 500);
    mode->StartTargetSelection(&T(1));
    EXPECT_EQ(mode->State(), State::TargetSelect);
    EXPECT_FALSE(mode->Decor().Parabola() != nullptr || mode->Receiver());

    mode->ChooseTarget(T(1));
    EXPECT_EQ(mode->Receiver(), nullptr) << "the sender is never the other end";
    mode->ChooseTarget(T(4));
    EXPECT_EQ(mode->State(), State::VehicleSelect) << "a tapped region shows the plane picker";
    EXPECT_EQ(triggers.back(), 48);
    // Guards the next check: the height is 170 only from a distance of 100 upwards, so a fixture
    // with closer regions should stop here instead of failing on the height.
    ASSERT_GE(engine::Vec3::Distance(T(1).EntrancePosition(), T(4).EntrancePosition()), 100);
    EXPECT_FLOAT_EQ(mode->Decor().ParabolaHeight(), 170) << "100 km apart and more: the full height";
    mode->ChooseTarget(T(4));
    EXPECT_EQ(mode->State(), State::VehicleSelect) << "a tap in the picker keeps it";

    // The opening region takes no more than it still needs: 20 of the 500 held.
    mode->ChooseTarget(T(2));
    EXPECT_EQ(mode->State(), State::VehicleSelect);
    mode->GoToState(State::ProductSelect); // as choosing the first plane does
    // The list shows the whole stock of 500. The region's need of 20 comes in only at the amount
    // step, as the smaller of stock and need.
    ASSERT_EQ(mode->ProductList(), (std::vector<MapObjects::ProductTransfer>{{"Final0", 500}}));
    mode->SelectProduct("Final0");
    EXPECT_EQ(mode->State(), State::AmountSelect);
    EXPECT_EQ(mode->MaxAmount(), 20);
    EXPECT_EQ(mode->Amount(), 20);
    mode->SetAmount(35);
    EXPECT_EQ(mode->Amount(), 20);
    const float near = engine::Vec3::Distance(T(1).EntrancePosition(), T(2).EntrancePosition());
    ASSERT_LT(near, 100);
    // Below 100 the height shrinks in proportion: a distance of 50 would give 170 * 50 / 100 = 85.
    EXPECT_FLOAT_EQ(mode->Decor().ParabolaHeight(), 170 * near / 100) << "neighbours rise less";

    // Another tap while the slider shows keeps it and limits it anew: the frozen region needs nothing, so the
    // whole stock may go.
    mode->ChooseTarget(T(4));
    EXPECT_EQ(mode->State(), State::AmountSelect);
    // The limit goes from 20 to 500 without the product being picked again, so a change of
    // receiver must recompute it for the product already selected.
    EXPECT_EQ(mode->MaxAmount(), 500);

    mode->ChangeProduct();
    EXPECT_EQ(mode->State(), State::ProductSelect);
    // A value outside the known states must throw rather than leave the view in a state it cannot
    // show.
    EXPECT_THROW(mode->GoToState(static_cast<State>(9)), Core::ArgumentOutOfRangeError);
}

TEST_F(StrategicSelectionTest, OnlyHeldProductsAreListedAndConfirmNeedsPlanesTheAmountStepAndEnds)
{
    // A deposit of zero must not make the product count as held.
    Hold(1, "Final0", 0);
    mode->StartTargetSelection(&T(1));
    mode->ChooseTarget(T(2));
    EXPECT_TRUE(mode->ProductList().empty()) << "nothing held, nothing listed";
    mode->SelectProduct("Final0");
    EXPECT_NE(mode->State(), State::AmountSelect) << "an unlisted product cannot be picked";

    Hold(1, "Final0", 9);
    // The stock changed after the receiver was chosen, so the product step is entered again before
    // picking; the 9 units now make the product selectable.
    mode->GoToState(State::ProductSelect);
    mode->SelectProduct("Final0");
    EXPECT_EQ(mode->State(), State::AmountSelect);
    EXPECT_FALSE(mode->CanConfirmMissionSelection()) << "no plane chosen, and no plane ends in this world";
    mode->Confirm();
    EXPECT_EQ(mapViews, 1) << "the selection ends all the same";
    EXPECT_EQ(mode->Decor().Parabola(), nullptr);
}

TEST_F(StrategicSelectionTest, AnOpeningRegionStillNeeding30LimitsTheSliderTo30Of500Held)
{
    Region(3).UnlockRegion(false);
    ASSERT_EQ(Region(3).State(), Core::RegionState::InOpeningProcess);
    // What is already on its way counts: 30 of the 60 Final0 it needs travel to it.
    const auto needs = T(3).GetStillNeededForFulfillment();
    ASSERT_FALSE(needs.empty());
    // The product is taken from the region's own needs, not written into the test, so the stock
    // deposited below matches whatever the region asks for.
    const MapObjects::ProductTransfer need = needs.back();
    ASSERT_GT(need.Amount, 30);
    // Locks all but 30 as already travelling: with a need of 60 that is 60 - 30 = 30 locked and 30
    // open. The assertion above keeps the locked amount positive.
    Region(3).Components().Storage()->LockProductDelivery(need.ProductId, need.Amount - 30);
    Hold(1, need.ProductId, 500);
    mode->StartTargetSelection(&T(1));
    mode->ChooseTarget(T(3));
    mode->GoToState(State::ProductSelect);
    mode->SelectProduct(need.ProductId);
    ASSERT_EQ(mode->State(), State::AmountSelect);
    EXPECT_EQ(mode->MaxAmount(), 30);
}

TEST_F(StrategicSelectionTest, ThePlanesFlyBetweenTheRegionsStorages)
{
    const PlaneMissionEnds ends = RegionStorageEnds();
    const auto pair = ends(T(1), T(2));
    // The ends come as an optional pair, so it is asserted before being dereferenced. No selection
    // mode takes part: the function is called directly with two targetables.
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->first->AttachedStorage(), Region(1).Components().Storage());
    EXPECT_EQ(pair->first->RelatedObjectId(), Region(1).Id()) << "the sending region owns the mission";
    EXPECT_EQ(pair->second->AttachedStorage(), Region(2).Components().Storage());
    EXPECT_EQ(pair->second->EntrancePosition(), T(2).EntrancePosition());
}

} // namespace
} // namespace QMX::Hud

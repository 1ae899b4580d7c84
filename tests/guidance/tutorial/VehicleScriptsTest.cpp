// Step scripts on the transport kit's real vehicle systems: the region's cars and the world's planes.

#include <optional>

#include <gtest/gtest.h>

#include "TutorialScriptsTestKit.hpp"
#include "transport/TransportTestKit.hpp"

namespace {

using namespace QMX;
using namespace QMX::Transport;
using Core::TransporterState;
using S = Guidance::TutorialScript;

class VehicleScripts : public Testing::TransportFixture
{
protected:
    void SetUp() override
    {
        SetUpRegion();
        // Built here and not as a plain member, so that it receives the bus after the region has
        // been set up.
        rig.emplace(&bus);
        // Points the rig's lookups at the fixture's vehicle systems, so a script acts on the same
        // vehicles that Grant() returns.
        rig->lookup.Region.Vehicles = regional;
        rig->lookup.Planes = global;
    }
    std::optional<tuttest::ScriptRig> rig;
};

TEST_F(VehicleScripts, TheTimeSkipsMoveOnlyTheCarsTheyAreFor)
{
    struct Case
    {
        S Script;
        bool Returning, Delivering, Ready;
    };
    // The first script may touch only the car on its way to the garage. The second also moves the
    // one heading for its drop-off, and neither may move the ready car.
    for (const Case& c : {Case{S::TimeSkipReturningToGarageVehicles, true, false, false},
                          Case{S::TimeSkipAllVehicles, true, true, false}}) {
        TransporterVehicle& returning = Grant();
        TransporterVehicle& delivering = Grant();
        TransporterVehicle& ready = Grant();
        returning.SetCurrentState(TransporterState::MovingToGarage);
        delivering.SetCurrentState(TransporterState::MovingToDropoff);
        // All three cars start from the same time, so a difference afterwards can come only from
        // the script.
        for (TransporterVehicle* car : {&returning, &delivering, &ready})
            car->SetLastMovementUpdateTime(5000);
        rig->Start(c.Script)->OnEnd();
        const auto skipped = [](const TransporterVehicle& car, bool expected) {
            // A skip moves the car's last update back by 3600, from 5000 to 1400; a car left alone
            // still reads 5000.
            return car.LastMovementUpdateTime() == (expected ? 5000 - 3600 : 5000);
        };
        EXPECT_TRUE(skipped(returning, c.Returning)) << EnumName(c.Script);
        EXPECT_TRUE(skipped(delivering, c.Delivering)) << EnumName(c.Script);
        EXPECT_TRUE(skipped(ready, c.Ready)) << EnumName(c.Script);
        // Cars from the first case still exist during the second. Left in a moving state, they
        // would be further candidates for its script.
        for (TransporterVehicle* car : {&returning, &delivering})
            car->SetCurrentState(TransporterState::Ready);
        for (TransporterVehicle* car : {&returning, &delivering, &ready})
            car->SetCurrentState(TransporterState::WaitingForMissionTime); // out of the next case's way
    }
}

TEST_F(VehicleScripts, TheActivePlaneIsCentredOnceWhenItIsInTheWorld)
{
    // Granted first and left ready throughout, so a script that simply took the first plane would
    // fail.
    TransporterVehicle& idle = Grant("T0Plane");
    TransporterVehicle& flying = Grant("T0Plane");
    auto script = rig->Start(S::MoveCameraToActivePlane);
    EXPECT_TRUE(rig->camera.Centres.empty()) << "the start does nothing";
    script->LateUpdate();
    EXPECT_TRUE(rig->camera.Centres.empty()) << "every plane is ready";

    flying.SetCurrentState(TransporterState::MovingToPickup);
    // The plane is already moving but outside the world, which shows that its state alone is not
    // enough to centre on it.
    flying.ExitWorld();
    script->LateUpdate();
    EXPECT_TRUE(rig->camera.Centres.empty()) << "not in the world yet";

    flying.EnterWorld();
    flying.Object().Transform().SetPosition({40, 25, 0});
    script->LateUpdate();
    ASSERT_EQ(rig->camera.Centres.size(), 1u);
    EXPECT_FLOAT_EQ(rig->camera.Centres[0].Target.x, 40);
    EXPECT_FLOAT_EQ(rig->camera.Centres[0].Target.y, 25);
    EXPECT_EQ(rig->camera.Centres[0].Zoom, 0.7f);
    EXPECT_EQ(rig->camera.Centres[0].Speed, 1.0f);

    // Moves the plane after the centring: a script that followed it would add a second entry
    // during the two late updates.
    flying.Object().Transform().SetPosition({90, 90, 0});
    script->LateUpdate();
    script->LateUpdate();
    EXPECT_EQ(rig->camera.Centres.size(), 1u) << "once";
    script->OnEnd();
    EXPECT_EQ(idle.CurrentState(), TransporterState::Ready);
}

TEST_F(VehicleScripts, TheGrantedPlaneGoesToTheWorldsVehicles)
{
    // Compares with the count before the grant, so the test does not depend on how many planes the
    // fixture starts with.
    const size_t before = global->SpawnedTransporterVehicles().size();
    rig->Start(S::GrantT0Plane)->OnEnd();
    ASSERT_EQ(global->SpawnedTransporterVehicles().size(), before + 1);
    EXPECT_EQ(global->SpawnedTransporterVehicles().back()->VehicleDefinitionData().VehicleTypeId(), "T0Plane");
    EXPECT_TRUE(regional->SpawnedTransporterVehicles().empty());
}

TEST_F(VehicleScripts, FollowingAWorkingCarTracksItUntilTheEnd)
{
    // An idle car comes first, so the script has to choose by state and not by position in the
    // list.
    Grant();
    TransporterVehicle& working = Grant();
    working.SetCurrentState(TransporterState::MovingToPickup);
    auto script = rig->Start(S::FollowWorkingTransporter);
    EXPECT_EQ(rig->camera.Tracked, &working.Object().Transform());
    // The zoom is reached by a tween, so it is read only after the tweens have been advanced by a
    // full second.
    rig->tweens.Update(1.0f, 1.0f);
    EXPECT_NEAR(rig->camera.Zoom, 5.0, 1e-6);
    script->OnEnd();
    EXPECT_EQ(rig->camera.Tracked, nullptr);
}

} // namespace

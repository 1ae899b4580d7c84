// Vehicles get their model when they join a mission, once, and without a second tap collider.

#include <gtest/gtest.h>

#include "../../transport/TransportTestKit.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "hud/worldviews/VehicleViews.hpp"

namespace QMX::Transport::Testing {
namespace {

// The region is set up before a test body runs, so a test can make its views on the fixture's bus
// and then grant a car.
class VehicleViewsFixture : public TransportFixture
{
protected:
    void SetUp() override { SetUpRegion(); }
};

TEST_F(VehicleViewsFixture, AVehicleJoiningAMissionGetsOneModelWithoutItsOwnCollider)
{
    Hud::VehicleViews views(&bus);
    TransporterVehicle& car = Grant("T0Car");
    EXPECT_EQ(car.Object().FindChild("Model"), nullptr);
    // The views must exist before this fires: the check above finds no model, so the signal is
    // what brings it. A null second field is enough.
    bus.Fire(OnTransportMissionVehicleRegisteredSignal{&car, nullptr});
    engine::SceneObject* model = car.Object().FindChild("Model");
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(model->GetComponent<engine::Collider2D>(), nullptr) << "the vehicle taps by its own collider";
    bus.Fire(OnTransportMissionVehicleRegisteredSignal{&car, nullptr});
    int models = 0;
    // Counts the children by name, since a lookup by name returns one object and would hide a
    // second model.
    for (engine::SceneObject& child : car.Object().Children())
        models += child.Name() == "Model";
    EXPECT_EQ(models, 1);
}

TEST(VehicleViews, WithoutTheMissionsSignalNothingIsFollowed)
{
    // No signal is declared on this bus. The test passes if both constructors, this one and the
    // null one, return.
    engine::SignalBus bus;
    Hud::VehicleViews views(&bus);
    Hud::VehicleViews none(nullptr);
    SUCCEED();
}

} // namespace
} // namespace QMX::Transport::Testing

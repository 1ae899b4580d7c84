/*
 * Drives a NavAgent over a small road graph in fixed frames, checking where it stands and what it
 * reports. A test warps the agent, sets a destination and steps frames: the first brings the
 * search result, the later ones the movement. The fixture holds the path finder, clock and scenes,
 * and each frame advances the clock before the scenes update.
 */
#include "engine/pathfinding/NavAgent.hpp"

#include <gtest/gtest.h>

#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace engine {
namespace {

/// An L of roads: (0,0) → (10,0) → (10,10), and a lone node at (50,50) no road reaches.
struct NavAgentTest : ::testing::Test
{
    // Declared before the scenes, so that the path finder and the clock are destroyed after them
    // and outlive the agent that was given both.
    Pathfinder pathfinder;
    FrameClock clock;
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Main");
    NavAgent* agent = nullptr;

    NavAgentTest()
    {
        auto& graph = pathfinder.AddGraph<PointGraph>();
        PointNode& a = graph.AddNode(Int3::FromVec3({0, 0, 0}));
        PointNode& b = graph.AddNode(Int3::FromVec3({10, 0, 0}));
        PointNode& c = graph.AddNode(Int3::FromVec3({10, 10, 0}));
        graph.AddNode(Int3::FromVec3({50, 50, 0}));
        for (auto [p, q] : {std::pair{&a, &b}, std::pair{&b, &c}}) {
            const uint32_t cost = (p->Position() - q->Position()).CostMagnitude();
            p->AddConnection(*q, cost);
            q->AddConnection(*p, cost);
        }
        agent = &scene.CreateObject("Car").AddComponent<NavAgent>(pathfinder, clock);
        agent->Speed = 6;
        Frame();
    }
    void Frame()
    {
        // Half a second at speed 6 makes 3 units of travel per frame; the positions expected below
        // count on it.
        clock.Advance(0.5);
        scenes.Update();
        scenes.LateUpdate();
        scenes.EndOfFrame();
    }
    Vec3 At() const { return agent->Object().Transform().Position(); }
};

TEST_F(NavAgentTest, TheSearchAnswersOnTheNextFrameAndTheAgentDrivesAlongTheRoadsToItsDestination)
{
    EXPECT_FALSE(agent->ReachedDestination()) << "no destination yet";
    agent->Warp({0, 0, 0});
    agent->SetDestination({10, 10, 0});
    EXPECT_TRUE(agent->PathPending());
    EXPECT_FALSE(agent->ReachedDestination());
    Frame();
    ASSERT_FALSE(agent->PathPending());
    ASSERT_TRUE(agent->HasPath());
    EXPECT_FLOAT_EQ(agent->RemainingDistance(), 20);
    Frame(); // 3 units along the first road
    EXPECT_NEAR(At().x, 3, 1e-4);
    EXPECT_NEAR(At().y, 0, 1e-4);
    // With the frame above that makes 4 × 3 = 12 units: 10 to the corner and 2 up the second road.
    for (int i = 0; i < 3; ++i)
        Frame(); // round the corner: 12 units in all
    EXPECT_NEAR(At().x, 10, 1e-4);
    EXPECT_NEAR(At().y, 2, 1e-4);
    EXPECT_FALSE(agent->ReachedDestination());
    // 8 units are left, so the third of these frames arrives and the fourth shows the agent
    // staying there.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_NEAR(At().y, 10, 1e-4) << "it stops at the destination";
    EXPECT_TRUE(agent->ReachedDestination());

    // A warp drops the way: no destination, nothing reached.
    agent->Warp({10, 0, 0});
    EXPECT_FALSE(agent->ReachedDestination());
    EXPECT_FALSE(agent->Destination().has_value());
}

TEST_F(NavAgentTest, NoWayEndsTheTripWhereTheAgentIsAndAPausedFinderKeepsTheSearchPending)
{
    agent->Warp({0, 0, 0});
    {
        // Holds the pause until the block ends, so the frame inside can't answer the search and
        // the one after it can.
        PathfindingPauseLock pause = pathfinder.PausePathfinding();
        agent->SetDestination({50, 50, 0});
        Frame();
        EXPECT_TRUE(agent->PathPending()) << "searched once the graph is back";
    }
    Frame();
    EXPECT_FALSE(agent->PathPending());
    EXPECT_FALSE(agent->HasPath());
    EXPECT_TRUE(agent->ReachedDestination()) << "as near as it gets";
    EXPECT_EQ(At(), (Vec3{0, 0, 0}));
}

} // namespace
} // namespace engine

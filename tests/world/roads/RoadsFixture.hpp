#pragma once
/// A scene with one road network object and the services it is made with; the route finder and the loading
/// screen are fakes that count what they were asked.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "support/TestFolder.hpp"
#include "world/roads/RoadNetwork.hpp"

namespace QMX::World::Testing {

struct CountingRouteFinder final : IRouteFinder
{
    int clears = 0;
    void ClearSegmentCache() override { ++clears; }
};

struct RecordingLoadingJobs final : IRoadLoadingJobs
{
    int added = 0, completed = 0;
    void AddRoadsJob() override { ++added; }
    void CompleteRoadsJob() override { ++completed; }
    bool Open() const { return added > completed; }
};

class RoadsFixture : public ::testing::Test
{
protected:
    qmxtest::TestFolder folder;
    engine::ScopedMemorySink logs;
    // The services outlive the scheduler, which ends the shoulder work still under way.
    engine::Pathfinder pathfinder;
    engine::ConsoleRegistry console;
    engine::FileClipboard clipboard{folder.Path()};
    CountingRouteFinder routes;
    RecordingLoadingJobs jobs;
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");

    RoadNetworkServices Services() { return {pathfinder, console, clipboard, routes, jobs}; }

    /// A network object as the template makes it: mesh holders on itself and on "RoadBackground".
    RoadNetwork& MakeNetwork(const std::string& name = "RoadNetwork")
    {
        auto& object = scene.CreateObject(name);
        object.AddComponent<engine::MeshFilter>();
        object.AddChild(RoadNetwork::BackgroundName).AddComponent<engine::MeshFilter>();
        return object.AddComponent<RoadNetwork>(Services());
    }
    RoadNetwork& Build(const std::string& wkt)
    {
        RoadNetwork& network = MakeNetwork();
        network.Initialize(Core::Geometry::ReadWkt(wkt));
        return network;
    }
    bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 20000 && !done(); ++i) {
            scheduler.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    int Count(std::string_view text)
    {
        int n = 0;
        for (const auto& m : logs.Sink().Messages())
            n += m.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

} // namespace QMX::World::Testing

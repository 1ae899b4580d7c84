#pragma once
/// A scene with road network objects and the services they are made with (the real loading screen system);
/// the route finder, which comes later, is a fake that counts what it was asked.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/diagnostics/DeviceInfo.hpp"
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
    std::shared_ptr<const IRoute> GetRoute(engine::Vec3, engine::Vec3, DistanceCalculationMode) override
    {
        return nullptr;
    }
    int clears = 0;
    void ClearSegmentCache() override { ++clears; }
};

class RoadsFixture : public ::testing::Test
{
protected:
    qmxtest::TestFolder folder;
    engine::ScopedMemorySink logs;
    engine::FrameClock frames;
    engine::ManualClock clock;
    // The services outlive the scheduler, which ends the shoulder work still under way.
    engine::Pathfinder pathfinder;
    engine::ConsoleRegistry console;
    engine::FileClipboard clipboard{folder.Path()};
    CountingRouteFinder routes;
    Core::DeviceInfo device;
    Core::LoadingScreenSystem loading{frames, device, [](int, int max) { return max - 1; }};
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");

    RoadNetworkServices Services() { return {pathfinder, console, clipboard, routes, loading}; }
    /// The shoulders' loading job while it holds tokens.
    bool RoadsJobOpen() const
    {
        const auto job = loading.FindJob(Core::LoadingJobType::Roads);
        return job && job->TimeTokens().TokenCount > 0;
    }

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

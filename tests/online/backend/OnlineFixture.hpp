#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "backend/BackendService.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/time/Clocks.hpp"
#include "platform/backend_sdk/BackendConnection.hpp"
#include "online/backend/OnlineSignals.hpp"

namespace QMX::Online::test {

/// A real service in fault mode, a main-thread scheduler on a manual clock, and a log that tests read.
/// The clock only moves in 50 ms steps while no HTTP reply is outstanding, so waits measure exactly.
class OnlineFixture : public ::testing::Test
{
protected:
    static constexpr int64_t ServerNowMs = 1'690'000'000'000; // 2023-07-22

    engine::ManualClock clock;
    engine::FrameClock frames;
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SignalBus bus;
    // The backend's signals, declared as the project's composition does before anything listens.
    bool onlineSignalsDeclared = (QMX::Online::DeclareOnlineSignals(bus), true);
    std::shared_ptr<engine::MemorySink> log = std::make_shared<engine::MemorySink>();
    std::unique_ptr<backend::BackendService> service;
    std::atomic<int> replies{0};
    std::unique_ptr<platform::BackendConnection> connection;

    platform::Dispatcher Dispatcher()
    {
        return [this](std::function<void()> work) {
            scheduler.Post([this, work = std::move(work)] {
                ++replies;
                work();
            });
        };
    }

    void SetUp() override
    {
        engine::Log::AddSink(log);
        backend::BackendOptions options;
        options.TitleDataPath = backend::DefaultTitleDataPath();
        options.FaultMode = true;
        options.NowMs = [] { return ServerNowMs; };
        service = backend::StartEmbeddedBackend(options);
        connection = std::make_unique<platform::BackendConnection>(service->BaseUrl(), Dispatcher());
    }

    void TearDown() override
    {
        connection.reset();
        service.reset();
        engine::Log::RemoveSink(log);
    }

    /// Requests made so far, counted where they leave: a request on its way to the service is already due a
    /// reply, so game time never moves under it.
    std::function<int()> sent = [this] { return connection ? connection->RequestsStarted() : 0; };

    /// Pumps until `done`; moves the clock only while nothing is on the wire.
    void RunUntil(const std::function<bool()>& done, int64_t maxMs = 120000)
    {
        const int64_t start = clock.NowMs();
        for (int spins = 0; !done(); ++spins) {
            frames.Advance(0.05);
            scheduler.Pump();
            if (done()) break;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            scheduler.Pump();
            if (done()) break;
            if (sent() > replies.load()) // a reply is due: let real time pass, not game time
                continue;
            ASSERT_LT(clock.NowMs() - start, maxMs) << "gave up waiting";
            clock.Advance(std::chrono::milliseconds(50));
            ASSERT_LT(spins, 1'000'000);
        }
    }

    template <class T> T Await(engine::Task<T>& task, int64_t maxMs = 120000)
    {
        RunUntil([&] { return task.IsCompleted(); }, maxMs);
        return task.Result();
    }
    void Await(engine::Task<>& task, int64_t maxMs = 120000)
    {
        RunUntil([&] { return task.IsCompleted(); }, maxMs);
        task.Result();
    }

    int Count(engine::LogLevel level, std::string_view text) const
    {
        int n = 0;
        for (auto const& e : log->Events())
            if (e.Level == level && e.Message.find(text) != std::string::npos) ++n;
        return n;
    }
};

} // namespace QMX::Online::test

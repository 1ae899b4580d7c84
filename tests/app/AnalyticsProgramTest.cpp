// What a real run reports to analytics, read where it ends: the backend the game logs in to, over loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/game/ApplicationEvents.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "backend/Store.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/diagnostics/Profiling.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/DeviceBenchmark.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "platform/attribution/AttributionPartner.hpp"

using apptest::RunUntil;
using apptest::TempDir;

namespace {

/// An event as the backend stored it: its properties ("P") and the shared context ("C").
struct ReceivedEvent
{
    std::string Name;
    nlohmann::json Properties;
    nlohmann::json Context;
};

/// Player events keep the data under "Payload"; telemetry batches store it as the payload itself.
std::vector<ReceivedEvent> Received(backend::BackendService& service)
{
    std::vector<ReceivedEvent> events;
    for (const backend::StoredEvent& e : service.Data().Events()) {
        nlohmann::json body = nlohmann::json::parse(e.Body, nullptr, false);
        if (body.is_discarded()) continue;
        if (e.Kind == "player") body = body.value("Payload", nlohmann::json::object());
        events.push_back({e.Name, body.value("P", nlohmann::json::object()), body.value("C", nlohmann::json())});
    }
    return events;
}

std::optional<ReceivedEvent> First(const std::vector<ReceivedEvent>& events, const std::string& name)
{
    for (const ReceivedEvent& e : events)
        if (e.Name == name) return e;
    return std::nullopt;
}

} // namespace

// A first start: the device benchmark runs once the loading screen has gone and the first performance sample
// closes the loading cycle. Switching to another window sends what is queued; every event the backend receives
// carries the clock's play, session and real times, and the shipped "CFG_A0" keeps the attribution partner off.
TEST(AnalyticsProgram, AFirstStartSendsTheBenchmarkAndAPerformanceSampleWithTheClocksTimes)
{
    TempDir data;
    TempDir backendData;
    {
        std::ofstream settings(data.Path() / "settings.json");
        settings << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    }
    std::unique_ptr<backend::BackendService> service =
        backend::StartEmbeddedBackend(backend::EmbeddedOptions(backendData.Path()));
    {
        QMX::App::GameSession game({.DataDir = data.Path(), .BackendUrl = service->BaseUrl()});
        game.Start();
        bool ready = false;
        engine::Subscription onReady = game.Project().Get<engine::SignalBus>().Subscribe<QMX::Core::GameReadySignal>(
            [&](const QMX::Core::GameReadySignal&) { ready = true; });
        auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
        ASSERT_TRUE(RunUntil(game, [&] { return ready && !loading.ShouldShowLoadingScreen(); }));

        // The frame rate it samples is the wall clock's: a frame the machine held up lowers it, whatever the step.
        const QMX::Core::PerformanceWatcher* watcher = QMX::Core::PerformanceWatcher::Instance();
        ASSERT_NE(watcher, nullptr);
        ASSERT_TRUE(RunUntil(game, [&] {
            return watcher->CurrentStage() == QMX::Core::PerformanceWatcher::Stage::FirstMinute;
        })) << "the loading cycle ends as the loading screen hides";
        for (int i = 0; i < 30; ++i)
            game.RunFrame();
        const float before = watcher->GetMedianFPS();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        game.RunFrame();
        EXPECT_LT(watcher->GetMedianFPS(), before * 0.9f) << "one slow frame after 30: " << before << " fps before";

        auto* benchmark = game.Scenes().FindObjectOfType<QMX::Core::DeviceBenchmark>();
        ASSERT_NE(benchmark, nullptr);
        ASSERT_TRUE(RunUntil(game, [&] { return benchmark->RunsStarted() == 1 && !benchmark->IsCoverShown(); }))
            << "the first start runs the benchmark behind its cover";

        // The save store hears the focus go too: with autosave off (as while a lesson runs) it says it keeps still.
        auto sink = std::make_shared<engine::MemorySink>();
        engine::Log::AddSink(sink, engine::LogLevel::Information);
        auto& saves = game.Project().Get<QMX::Persistence::SqlitePersistenceSystem>();
        const bool autosave = saves.IsAutoSaveEnabled();
        saves.SetIsAutoSaveEnabled(false);
        game.Project().Get<QMX::App::ApplicationEvents>().ReportFocus(false);
        saves.SetIsAutoSaveEnabled(autosave);
        engine::Log::RemoveSink(sink);
        EXPECT_TRUE(std::ranges::any_of(sink->Messages(), [](const std::string& line) {
            return line.find("Not saving on suspend because auto-saving is disabled.") != std::string::npos;
        }));
        ASSERT_TRUE(RunUntil(game, [&] {
            const auto events = Received(*service);
            return First(events, "benchmark") && First(events, "performance_sample");
        })) << "losing the focus sends the queued events";
        EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());

        const std::vector<ReceivedEvent> events = Received(*service);
        const ReceivedEvent bench = *First(events, "benchmark");
        for (const char* key : {"device_name", "cpu_count", "benchmark_time", "benchmark_quality", "benchmark_fps"})
            EXPECT_TRUE(bench.Properties.contains(key)) << key << " in " << bench.Properties.dump();
        EXPECT_FALSE(bench.Properties.contains("fps")) << bench.Properties.dump();
        const ReceivedEvent sample = *First(events, "performance_sample");
        EXPECT_EQ(sample.Properties.value("cycle_label", ""), "Loading") << sample.Properties.dump();
        EXPECT_EQ(sample.Properties.value("cycle_num", ""), "0");

        for (const ReceivedEvent& e : events) {
            SCOPED_TRACE(e.Name);
            ASSERT_TRUE(e.Context.is_object()) << "every event carries the shared context";
            for (const char* time : {"tp", "ts", "tr"})
                EXPECT_GT(e.Context.value(time, 0), 0) << time << " in " << e.Context.dump();
        }
        EXPECT_FALSE(game.Project().Get<platform::LocalAttributionPartner>().IsStarted())
            << "\"CFG_A0\" is \"true\" in the shipped server configuration";
        game.Quit();
    }
}

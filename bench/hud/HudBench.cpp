// One frame of the real HUD, headless at 1280x720: the tick of its components, the tweens of 50 icons in
// flight, layout and drawing, with a real sugar factory's details open.

#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "economy/currencies/CurrencySystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/templates/HudTemplates.hpp"
#include "world/mapinput/MapInputServices.hpp"

using namespace QMX;

namespace {

/// The real HUD over a real building system with an operating sugar factory, as the tests build it.
struct ProcessorHud final : hudtest::HudWithBuildings
{
    void TestBody() override {}
};

void BM_HudFrame(benchmark::State& state)
{
    ProcessorHud s;
    engine::Screen::SetSize(1280, 720);
    s.input.SetScreenSize(1280, 720);
    auto device = engine::RenderDevice::CreateOffscreen(1280, 720);
    s.system->SpawnMainBuilding();
    s.regionStorage->Deposit("Beetroot", 7);
    engine::SceneObject& factory =
        s.system->SpawnBuilding(s.Def("SugarProcessingBuilding"), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
    s.kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&factory), std::nullopt}});
    s.Step(30); // past the fade-in
    engine::SceneObject* details =
        s.At("ObjectDetailsView/DetailsPanel/ExtendedDetailsPanel/TabContent/ProcessorBuildingDetailsView");
    if (!details) {
        state.SkipWithError("the sugar factory's details did not open");
        return;
    }
    // The icons fly into the open details (the map's counters hide with the map).
    auto& receiver = details->AddComponent<Hud::ItemCollectionReceiver>("FactoryStorage");
    s.hud.Emitter->RegisterItemCollectionReceiver(receiver);
    s.hud.Emitter->SetQuality(4, 5); // 30 a volley
    const auto keepIconsFlying = [&] {
        for (int volley = 0; volley < 10 && s.hud.Emitter->AmountsInFlight().size() < 50; ++volley)
            s.hud.Emitter->EmitIcons("FactoryStorage", 10, "🍬", {640, 100});
    };
    const auto frame = [&] {
        s.Step(1);
        device->Clear(engine::Color::Black());
        s.ui.Render(*device);
    };
    for (int i = 0; i < 5; ++i) {
        keepIconsFlying();
        frame();
    }
    std::size_t inFlight = 0;
    for (auto _ : state) {
        keepIconsFlying();
        inFlight += s.hud.Emitter->AmountsInFlight().size();
        frame();
    }
    state.counters["icons_in_flight"] =
        static_cast<double>(inFlight) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["draw_calls"] = s.ui.Stats().DrawCalls;
}
BENCHMARK(BM_HudFrame)->Name("HudFrame")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

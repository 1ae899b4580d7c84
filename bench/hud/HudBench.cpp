// One frame of the real HUD, headless at 1280x720: the tick of its components, the tweens of 50 icons in
// flight, layout and drawing, with a building's details open.

#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "HeadlessFrame.hpp"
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
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/templates/HudTemplates.hpp"
#include "world/mapinput/MapInputServices.hpp"

using namespace QMX;

namespace {

class Balances final : public Economy::ICurrencyInformation
{
public:
    Economy::CurrencyChangedEvent& OnCurrencyChanged() override { return changed_; }
    double GetAbsoluteValue(Core::CurrencyType, int32_t) override { return 123456; }

private:
    Economy::CurrencyChangedEvent changed_;
};

/// A processor as the details view sees it: a name, an icon and a storage list of twelve rows.
struct Processor final : engine::Component, World::IObjectDetails
{
    bool CanBeOpened() const override { return true; }
    std::string Name() const override { return "Sawmill"; }
    std::string Icon() const override { return "🪚"; }
    void GetDetailsView(engine::SceneObject& host) override
    {
        engine::UiBuilder list = engine::UiBuilder(host).Child("Storage");
        list.Stretch().Vertical(8);
        for (int i = 0; i < 12; ++i)
            list.Child("Row").LayoutSize(-1, 40).Label("🪵 Logs " + std::to_string(i * 7) + "/100", 28);
        Receiver = &list.Add<Hud::ItemCollectionReceiver>("SawmillStorage");
    }
    Hud::ItemCollectionReceiver* Receiver = nullptr;
};

struct HudScreen
{
    engine::UiResources resources;
    engine::SceneManager scenes;
    engine::UiSystem ui;
    engine::TweenManager tweens;
    engine::FrameClock clock;
    engine::SignalBus bus;
    Balances balances;
    engine::Container container;
    std::unique_ptr<engine::RenderDevice> device;
    Hud::HudSceneObjects hud;

    HudScreen()
    {
        engine::Screen::SetSize(1280, 720);
        device = engine::RenderDevice::CreateOffscreen(1280, 720);
        engine::Scene& scene = scenes.CreateScene("Bench");
        container.BindInstance<engine::TweenManager>(tweens);
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<engine::IFrameClock>(clock);
        container.BindInstance<Economy::ICurrencyInformation>(balances);
        Hud::HUDInstaller::InstallBindings(container);
        container.Initialize();
        scene.SetContainer(&container);
        hud = Hud::HudTemplates::Build(scene, container, nullptr);
        engine::SceneObject& building = scene.CreateObject("Sawmill");
        auto& processor = building.AddComponent<Processor>();
        Step();
        bus.Fire(UI::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&building), std::nullopt}});
        for (int i = 0; i < 10; ++i)
            Step();
        hud.Emitter->RegisterItemCollectionReceiver(*processor.Receiver);
        hud.Emitter->SetQuality(4, 5); // 30 a volley
    }
    // The HUD's objects go before the tweens and services they use.
    ~HudScreen() { scenes.UnloadAll(); }

    void Step() { benchhud::HeadlessFrame(clock, scenes, tweens, ui, *device); }
    /// Keeps about 50 icons in the air, flying into the open details.
    void KeepIconsFlying()
    {
        while (hud.Emitter->AmountsInFlight().size() < 50)
            hud.Emitter->EmitIcons("SawmillStorage", 10, "🪵", {640, 100});
    }
};

void BM_HudFrame(benchmark::State& state)
{
    HudScreen s;
    for (int i = 0; i < 5; ++i) {
        s.KeepIconsFlying();
        s.Step();
    }
    std::size_t inFlight = 0;
    for (auto _ : state) {
        s.KeepIconsFlying();
        inFlight += s.hud.Emitter->AmountsInFlight().size();
        s.Step();
    }
    state.counters["icons_in_flight"] =
        static_cast<double>(inFlight) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["draw_calls"] = s.ui.Stats().DrawCalls;
}
BENCHMARK(BM_HudFrame)->Name("HudFrame")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

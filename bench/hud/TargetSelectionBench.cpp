// One frame of the regional target-selection mode, headless at 1280x720: its panel with the strip of vehicle
// cards of ten kinds and the amount slider over ten products with their sender and receiver icons, while the player
// drags the slider; the mode's tick, layout and drawing, with the world pass of the cameras first. On the
// transport's test region.

#include <string>

#include <benchmark/benchmark.h>

#include "HeadlessFrame.hpp"
#include "core/contracts/HudSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Screen.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "hud/planning/PlanningTestKit.hpp"
#include "hud/planning/TargetSelectionMode.hpp"
#include "hud/planning/TargetSelectionPanel.hpp"
#include "hud/planning/VehicleSelector.hpp"
#include "hud/vehicles/VehicleCardBindings.hpp"
#include "transport/TransportTestKit.hpp"
#include "ui/dialogs/DialogWindows.hpp"
#include "ui/widgets/CardPicker.hpp"
#include "world/strategic/WorldInstaller.hpp"

using namespace QMX;

namespace {

constexpr int Kinds = 10, Products = 10;

/// The transport kit's region, outside a test run.
class TargetSelectionScreen final : public Transport::Testing::TransportFixture
{
public:
    engine::UiResources resources;
    engine::UiSystem ui;
    engine::TweenManager tweens;
    engine::RenderSystem world;
    std::unique_ptr<engine::RenderDevice> device;
    Core::DefinitionLibrary<MapObjects::VehicleDefinition> kinds;
    Hud::Testing::PlanningRegion planning;
    engine::Container container;
    World::WorldSlot worldSlot; // no world: the cards count no current region
    std::unique_ptr<Hud::Testing::VehicleCardBindings> cardBindings;
    Hud::TargetSelectionMode* mode = nullptr;
    Hud::TargetSelectionPanel* panel = nullptr;
    Hud::Testing::ListedEnd* extractor = nullptr;

    TargetSelectionScreen()
    {
        engine::Screen::SetSize(1280, 720);
        device = engine::RenderDevice::CreateOffscreen(1280, 720);
        std::map<std::string, std::shared_ptr<MapObjects::VehicleDefinition>> defs;
        for (int i = 0; i < Kinds; ++i) {
            const std::string id = "T" + std::to_string(i) + "Car";
            defs[id] = Transport::Testing::Transporter(id, Core::VehicleType::Car, 1.0f + 0.1f * static_cast<float>(i),
                                                       10 + i, MapObjects::VehicleSubtype::Minivan);
        }
        kinds.SetDefinitions(defs);
        externalDefinitions = &kinds;
        SetUpRegion();
        bus.Declare<QMX::Core::StartMapViewSignal>(true);
        bus.Declare<UI::SpecialOfferHotTriggerSignal>(true);

        engine::SceneObject& object = scene.CreateObject("Extractor");
        auto& storage = object.AddComponent<MapObjects::Storage>(kit.products, kit.factory, kit.ids);
        storage.Initialize("Extractor");
        extractor = &object.AddComponent<Hud::Testing::ListedEnd>(kit.factory, nullptr, nullptr);
        extractor->Initialize("Extractor");
        extractor->SetAttachedStorage(&storage);
        extractor->SetEntrancePosition({0, 0, 0});
        for (int i = 0; i < Products; ++i) {
            const std::string id = "P" + std::to_string(i);
            kit.products.Add(id, i);
            storage.Deposit(id, 500 + i);
            extractor->Pushes.push_back({id, 500 + i});
        }
        planning.Headquarters = drop;
        planning.System = regional;
        for (const auto& [id, _] : defs)
            for (int n = 0; n < 2; ++n)
                Grant(id);

        // What the vehicle cards find in the scene's container.
        container.BindInstance<Transport::VehicleLibrary>(*library);
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<engine::IFrameClock>(frames);
        container.BindInstance<engine::TweenManager>(tweens);
        container.BindInstance(worldSlot);
        // The services the game always binds for the cards, as the HUD tests fill them in.
        cardBindings = std::make_unique<Hud::Testing::VehicleCardBindings>(bus);
        cardBindings->BindMissing(container);
        scene.SetContainer(&container);
        engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "HUD");
        engine::UiBuilder child = canvas.Child("TargetSelectionView");
        child.Stretch();
        auto& viewCanvas = child.Add<engine::Canvas>();
        auto& group = child.Add<engine::CanvasGroup>();
        Hud::TargetSelectionServices services{missionFactory.get(), manager.get(), &planning};
        services.Road.Routes = &routes;
        mode = &child.Add<Hud::TargetSelectionMode>(services);
        mode->Setup(viewCanvas, group, bus, tweens);
        panel = &child.Add<Hud::TargetSelectionPanel>(*mode, &frames, nullptr);
        panel->Build();
        mode->StartTargetSelection(extractor, MapObjects::MissionDirection::Push);
        for (const auto& [id, _] : defs)
            mode->PickVehicle(id);
    }

    // The cards' tweens and services go with this screen: its objects go first.
    ~TargetSelectionScreen() override { scenes.UnloadAll(); }

    void TestBody() override {}

    void Step()
    {
        world.Render(*device);
        benchhud::HeadlessFrame(frames, scenes, tweens, ui, *device);
    }
};

void BM_TargetSelectionFrame(benchmark::State& state)
{
    TargetSelectionScreen s;
    // Until the strip has settled: the centred card's buy button slides out once, for about 40 frames.
    for (int i = 0; i < 90; ++i)
        s.Step();
    int32_t amount = 0;
    double layoutPasses = 0, keptStrips = 0;
    for (auto _ : state) {
        // The slider dragged one step a frame, as a player moves it.
        amount = (amount + 1) % (s.mode->MaxAmount() + 1);
        s.mode->SetAmount(amount);
        s.Step();
        layoutPasses += s.ui.Stats().LayoutPasses;
        keptStrips += s.ui.Stats().KeptTargets;
    }
    state.counters["offered_products"] = static_cast<double>(s.mode->Offer().Products.size());
    state.counters["car_kinds"] = static_cast<double>(s.mode->CarKinds().size());
    state.counters["cards"] = static_cast<double>(s.panel->Selector()->Cards().size());
    state.counters["draw_calls"] = s.ui.Stats().DrawCalls;
    state.counters["graphics"] = s.ui.Stats().Graphics;
    state.counters["layout_passes"] = benchmark::Counter(layoutPasses, benchmark::Counter::kAvgIterations);
    // The share of frames that showed the card strip's picture as it was, without drawing it again.
    state.counters["strip_kept"] = benchmark::Counter(keptStrips, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TargetSelectionFrame)->Name("TargetSelectionFrame")->Unit(benchmark::kMillisecond);

// The same frame while the card strip moves under the player's finger: its picture is drawn and leaned again.
void BM_TargetSelectionStripMoving(benchmark::State& state)
{
    TargetSelectionScreen s;
    for (int i = 0; i < 90; ++i)
        s.Step();
    engine::RectTransform* strip = s.panel->Selector()->Picker()->Content();
    const engine::Vec2 rest = strip->AnchoredPosition();
    int frame = 0;
    double keptStrips = 0;
    for (auto _ : state) {
        strip->SetAnchoredPosition({rest.x + static_cast<float>(++frame % 2), rest.y});
        s.Step();
        keptStrips += s.ui.Stats().KeptTargets;
    }
    state.counters["strip_kept"] = benchmark::Counter(keptStrips, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TargetSelectionStripMoving)->Name("TargetSelectionFrame/strip_moving")->Unit(benchmark::kMillisecond);

} // namespace

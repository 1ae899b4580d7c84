/*
 * Turns key releases into marketing tool actions once the game has reported ready. The ready
 * signal opens the gate and starts marketing mode; from then on Update polls the input. The
 * vehicle follower and the traffic populator read their own keys first, then the table here is
 * walked. Whether the mode is on is asked of MarketingToolsSystem each time, so no copy of it is
 * kept here.
 */
#include "devtools/marketing/MarketingToolsKeys.hpp"

#include <functional>

#include "core/shared/SharedSignals.hpp"
#include "devtools/marketing/MarketingCameraFollowVehicles.hpp"
#include "devtools/marketing/MarketingPopulateTransports.hpp"
#include "devtools/marketing/MarketingToolsSystem.hpp"
#include "engine/input/Input.hpp"

namespace QMX::DevTools {

namespace {

// The action is a plain function pointer, so the lambdas in the table must not capture anything;
// what they need comes in through the argument.
struct KeyAction
{
    engine::KeyCode Key;
    void (*Run)(MarketingToolsSystem&);
};

// The follower's O, P, K, L and the traffic's V are read by those tools themselves.
constexpr KeyAction kActions[] = {
    {engine::KeyCode::F1, [](MarketingToolsSystem& t) { t.SetCanvasMode(0); }},
    {engine::KeyCode::F2, [](MarketingToolsSystem& t) { t.SetCanvasMode(1); }},
    {engine::KeyCode::F3, [](MarketingToolsSystem& t) { t.SetCanvasMode(2); }},
    {engine::KeyCode::F5, [](MarketingToolsSystem& t) { t.CinematicZoomOut(); }},
    {engine::KeyCode::F6, [](MarketingToolsSystem& t) { t.DoCameraFlyby(false); }},
    {engine::KeyCode::F7, [](MarketingToolsSystem& t) { t.DoCameraFlyby(true); }},
    {engine::KeyCode::F8, [](MarketingToolsSystem& t) { t.DoCameraFlyby2(); }},
    {engine::KeyCode::U, [](MarketingToolsSystem& t) { t.UpgradeAllBuildings(); }},
    {engine::KeyCode::F9, [](MarketingToolsSystem& t) { t.SpawnOrderInMainCity(0); }},
    {engine::KeyCode::F10, [](MarketingToolsSystem& t) { t.SpawnOrderInMainCity(1); }},
    {engine::KeyCode::F11, [](MarketingToolsSystem& t) { t.SpawnOrderInMainCity(2); }},
    {engine::KeyCode::F12,
     [](MarketingToolsSystem& t) {
         // One key serves as a toggle, so the current mode decides the direction.
         if (MarketingToolsSystem::MarketingModeEnabled())
             t.QuitMarketingMode();
         else
             t.StartMarketingMode();
     }},
};

} // namespace

MarketingToolsKeys::MarketingToolsKeys(MarketingToolsSystem& tools, const engine::Input& input, engine::SignalBus& bus)
    : tools_(tools), input_(input)
{
    onReady_ = bus.Subscribe<Core::GameReadySignal>([this](const Core::GameReadySignal&) {
        // The handle is let go on the first signal, as the keys need to be opened only once.
        onReady_ = {};
        ready_ = true;
        // The mode may already have been started elsewhere, and is then left alone.
        if (!MarketingToolsSystem::MarketingModeEnabled()) tools_.StartMarketingMode();
    });
}

void MarketingToolsKeys::Update()
{
    if (!ready_) return;
    if (MarketingToolsSystem::MarketingModeEnabled()) {
        // Either tool may be absent even while the mode is on, so both pointers are tested.
        if (MarketingCameraFollowVehicles* follower = tools_.MarketingCameraVehiclesFollow()) follower->Update(input_);
        if (IMarketingPopulateTransports* traffic = tools_.MarketingPopulateTransports()) traffic->Update(input_);
    }
    // Outside the mode check on purpose: F12 must work while the mode is off in order to start it.
    // Keys released in the same frame all run, in table order, so F1 with F3 ends in canvas mode
    // 2.
    for (const KeyAction& action : kActions)
        if (input_.GetKeyUp(action.Key)) action.Run(tools_);
}

} // namespace QMX::DevTools

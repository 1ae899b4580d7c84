/*
 * Runs the last stretch of loading as one coroutine that the first Update starts and later ones
 * only watch for a failure. The flow prepares the visualisers, applies the save or marks a new
 * game, announces readiness, waits for shop and session, then tells the loading screen it may go.
 * When that screen reports its disappearance, the handler destroys its own scene object.
 */
#include "app/game/GameSceneLoadingHandler.hpp"

#include <exception>
#include <utility>
#include <vector>

#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/time/TimeSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/WhenAll.hpp"
#include "persistence/store/IPersistenceSystem.hpp"

namespace QMX::App {

namespace {

const engine::Logger kLog{"Loading"};

// Stands in for a service that is not set, so callers can await or collect a task without a
// special case.
engine::Task<> Completed()
{
    co_return;
}

/// Closes a tracing span also when the work inside it throws.
class TraceSpan
{
public:
    TraceSpan(const MainSceneServices& services, std::string name) : services_(services), name_(std::move(name))
    {
        if (services_.StartTraceOperation) services_.StartTraceOperation(name_);
    }
    ~TraceSpan()
    {
        if (services_.FinishTraceOperation) services_.FinishTraceOperation(name_);
    }
    TraceSpan(const TraceSpan&) = delete;
    TraceSpan& operator=(const TraceSpan&) = delete;

private:
    const MainSceneServices& services_;
    std::string name_;
};

} // namespace

GameSceneLoadingHandler::GameSceneLoadingHandler(MainSceneServices services) : services_(std::move(services)) {}

void GameSceneLoadingHandler::Start()
{
    engine::SceneManager& scenes = Object().Manager();
    if (engine::Scene* main = scenes.GetSceneByName(MainSceneName)) scenes.SetActiveScene(*main);
}

void GameSceneLoadingHandler::Update()
{
    engine::Task<> call = FinishLoadingOnce();
    // Later frames get a finished task back, which is not stored, so the running flow stays in
    // place.
    if (call.IsValid() && !call.IsCompleted()) flow_ = std::move(call);
    // The flow's failure reaches the engine's log from the per-frame call, where the crash handler takes it.
    if (!faultReported_ && flow_.IsValid() && flow_.IsFaulted()) {
        faultReported_ = true;
        std::rethrow_exception(flow_.Exception());
    }
}

engine::Task<> GameSceneLoadingHandler::FinishLoadingOnce()
{
    if (runOnce_++ != 0) return Completed();
    return FinishLoading();
}

engine::Task<> GameSceneLoadingHandler::FinishLoading()
{
    // The copy lives in the coroutine frame and outlasts the handler; it has to be checked after
    // each await before any member is touched.
    const std::shared_ptr<bool> alive = alive_;
    if (services_.InitializeVisualizers) {
        engine::Task<> visualizers = services_.InitializeVisualizers(VisualizerTimeSliceMs);
        co_await visualizers;
        if (!*alive) co_return;
    }
    kLog.Information("Loading complete @ {Framestamp}.", Core::Framestamp(services_.DeviceClock, services_.FrameClock));

    Persistence::SaveWrapper* save = services_.Persistence.SaveData();
    if (save && save->GameData) {
        kLog.Information("Transforming save state into game state.");
        co_await engine::NextFrame();
        if (!*alive) co_return;
        // Opened after the yielded frame, so the span covers the load alone and closes before
        // GameReadySignal is fired.
        TraceSpan span(services_, "save_loading");
        services_.Persistence.ExecuteLoad();
    } else {
        kLog.Information("Save data not available, starting new game.");
        services_.Persistence.MarkAsNewGame();
    }

    services_.Bus.Fire(Core::GameReadySignal{});

    std::vector<engine::Task<>> after;
    // Both tasks are created before either is awaited, so the session does not wait for the shop
    // to finish.
    after.push_back(services_.InitializePremiumShop ? services_.InitializePremiumShop() : Completed());
    after.push_back(services_.EnsureSessionAcquired ? services_.EnsureSessionAcquired() : Completed());
    engine::Task<> both = engine::WhenAll(std::move(after));
    co_await both;
    if (!*alive) co_return;

    isGameLoaded_ = true;
    // Subscribed before the screen is told, so a disappearance raised from within that call is not
    // missed.
    onDisappeared_ = services_.LoadingScreen.Disappeared.Subscribe([this] { OnLoadingScreenDisappearing(); });
    services_.LoadingScreen.OnGameInitialized();
}

void GameSceneLoadingHandler::OnLoadingScreenDisappearing()
{
    // A second report must not finish the trace or destroy the object again.
    if (disappeared_) return;
    disappeared_ = true;
    onDisappeared_ = {};
    if (services_.FinishLoadingTrace) services_.FinishLoadingTrace();
    if (services_.OnDoneLoading) services_.OnDoneLoading();
    Object().Destroy();
}

void GameSceneLoadingHandler::OnDestroy()
{
    onDisappeared_ = {};
    // A flow still running when the scene goes (a crash unloads it) must not resume into a dead handler.
    *alive_ = false;
    if (flow_.IsValid() && !flow_.IsCompleted()) flow_.Forget();
}

} // namespace QMX::App

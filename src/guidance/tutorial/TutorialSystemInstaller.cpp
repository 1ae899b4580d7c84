/*
 * Wires the tutorial into the game: Install declares its signals and binds its services in the
 * container, and BuildSceneObject adds a scene object whose component passes the frame calls on to
 * the engine. Install has to run first, because the scene object takes the engine from the same
 * container. The presentation services are fetched through a callback only when the engine first
 * needs them.
 */
#include "guidance/tutorial/TutorialSystemInstaller.hpp"

#include <memory>

#include "core/contracts/Tutorial.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "guidance/tutorial/TutorialDefinitions.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"
#include "guidance/tutorial/TutorialSystem.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "persistence/store/IPersistenceSystem.hpp"

namespace QMX::Guidance {

void TutorialSystemInstaller::Install(engine::Container& container)
{
    // Declared before the engine is bound, so the signals are known by the time its Initialize
    // subscribes to them.
    Core::DeclareTutorialSignals(container.Get<engine::SignalBus>());
    // The process's analytics queue, where the tutorial reports each part's start and end.
    if (!container.IsBound<Online::IAnalyticsQueue>())
        container.BindInstance<Online::IAnalyticsQueue>(Online::QmxAnalytics::Queue());
    container.BindSingle<TutorialDefinitions>([](engine::Resolver& r) {
        return std::make_unique<TutorialDefinitions>(r.Get<engine::AssetStore>(), r.Get<engine::Localization>());
    });
    // Bound as non-lazy because the engine works by listening to signals: it has to exist and
    // subscribe even if no other object asks for it.
    container
        .BindSingle<TutorialSystem>([](engine::Resolver& r) {
            TutorialSystemServices services{
                .Bus = r.Get<engine::SignalBus>(),
                .Tutorials = r.Get<TutorialDefinitions>(),
                .Progress = r.Get<Economy::IProgressSystem>(),
                .Persistence = r.Get<Persistence::IPersistenceSystem>(),
                .Time = r.Get<Core::ITimeSystem>(),
                .Analytics = r.Get<Online::IAnalyticsQueue>(),
                .ResolvePresentation =
                    [&r] {
                        // Runs on the engine's first use of the presentation, not while the engine
                        // is built. It holds the resolver by reference, so the resolver must still
                        // be alive then.
                        return TutorialPresentation{r.Get<ITutorialOverlayFactory>(), r.Get<IUnmaskElements>(),
                                                    r.Get<ISelectableDisabler>(), r.Get<IObjectPointerSystem>(),
                                                    r.Get<ITutorialScriptFactory>()};
                    },
                // Runs without a console (tests, some tools) have no registry to add "tutskip" to.
                .Console = r.TryGet<engine::ConsoleRegistry>(),
            };
            return std::make_unique<TutorialSystem>(std::move(services));
        })
        .NonLazy()
        .InitOrder(InitOrder);
    // Other code can depend on these two narrow interfaces, to read the state or steer the dialog,
    // without knowing the engine's class.
    container.BindSingle<Core::ITutorialState, TutorialSystem>();
    container.BindSingle<ITutorialDialogControl, TutorialSystem>();
}

engine::SceneObject& TutorialSystemInstaller::BuildSceneObject(engine::Scene& scene, engine::Container& container)
{
    engine::SceneObject& object = scene.CreateObject("TutorialSystem");
    // The driver keeps a plain reference, so the engine has to outlive this scene object.
    object.AddComponent<TutorialFrameDriver>(container.Get<TutorialSystem>());
    return object;
}

void TutorialFrameDriver::Update()
{
    // Also the point where scripts and overlays retired since the last frame are freed, so without
    // this object they would pile up and the scripts would stand still.
    system_.Update();
}

void TutorialFrameDriver::LateUpdate()
{
    system_.LateUpdate();
}

} // namespace QMX::Guidance

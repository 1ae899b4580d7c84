/*
 * Registers the two collection scenes and binds the launcher that starts them. The scene manager
 * is needed at once, but the rest is fetched from the container later: a scene's services when
 * that scene is built, the launcher's when its factory runs. Those services therefore have to be
 * bound by then, not by the time of the install. The random sources made here serve the looks of
 * the scenes; the launcher is handed none of them.
 */
#include "minigames/collection/CollectionMinigamesInstaller.hpp"

#include <memory>

#include "core/random/DefaultRandomnessSource.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/input/Input.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "minigames/collection/CollectionScenes.hpp"
#include "minigames/collection/ResourceCollectionMinigameResolver.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "ui/audio/IAudioSystem.hpp"

namespace QMX::Minigames {

namespace {

/// The scenes' looks shuffle on a source of their own, apart from the rolls of the launcher.
std::function<float()> LookRandom()
{
    // Shared ownership keeps the returned function copyable, as std::function requires, and lets
    // its copies draw on one sequence. Each call of LookRandom starts a source of its own, so two
    // scene builds do not share one.
    auto random = std::make_shared<Core::DefaultRandomnessSource>();
    return [random] { return random->NextFloat(0, 1); };
}

void BuildScene(engine::Container& c, engine::Scene& scene, bool gathering)
{
    // The struct lives for this call alone. A builder that keeps a service for later has to hold
    // the referenced object itself, or a copy of the random function.
    const CollectionSceneServices services{c.Get<engine::RenderSystem>(), c.Get<engine::TweenManager>(),
                                           c.Get<engine::Input>(), c.Get<engine::IFrameClock>(), LookRandom()};
    if (gathering)
        CollectionScenes::BuildGathering(scene, services);
    else
        CollectionScenes::BuildExtractor(scene, services);
}

} // namespace

void CollectionMinigamesInstaller::Install(engine::Container& container)
{
    // The scenes are built when a minigame loads them, from this scene's services.
    engine::Container* c = &container;
    auto& scenes = container.Get<engine::SceneManager>();
    // Both builders hold a bare pointer to the container, which must outlive their registration.
    scenes.RegisterScene(CollectionScenes::ResourceGathering,
                         [c](engine::Scene& scene) { BuildScene(*c, scene, true); });
    scenes.RegisterScene(CollectionScenes::ResourceExtractor,
                         [c](engine::Scene& scene) { BuildScene(*c, scene, false); });

    container.BindSingle<Hud::IResourceCollectionLauncher, ResourceCollectionMinigameResolver>([](engine::Resolver& r) {
        // Designated initializers must follow the declaration order of the struct, so a new
        // service goes in at the same place in both. The region is passed as a function and is
        // thus read when asked for, not fixed here.
        CollectionLauncherServices services{
            .Minigames = r.Get<MinigameSystem>(),
            .Effects = r.Get<Economy::IEffectSystem>(),
            .EffectFactory = r.Get<Economy::IEffectFactory>(),
            .StashQueue = r.Get<Economy::DropStashSystem>(),
            .StashFactory = r.Get<Economy::DropStashFactory>(),
            .Rewards = r.Get<Economy::RewardFactory>(),
            .UtilityDrops = r.Get<Economy::IUtilityCurrencyDropProgress>(),
            .Stats = r.Get<Economy::IGameStatsSystem>(),
            .Time = r.Get<Core::ITimeSystem>(),
            .Bus = r.Get<engine::SignalBus>(),
            .Audio = r.Get<UI::IAudioEmission>(),
            .Analytics = Online::QmxAnalytics::Queue(),
            .Shared = r.Get<Core::ISharedResources>(),
            .Assets = r.Get<engine::AssetStore>(),
            .Fonts = r.Get<engine::FontLibrary>(),
            .Texts = &r.Get<engine::Localization>(),
            .CurrentRegionId = [] { return Online::QmxAnalytics::Context().CurrentRegionIdProbably(); }};
        // The developer console is absent from compositions without one (some tests); the seed command with it.
        return std::make_unique<ResourceCollectionMinigameResolver>(std::move(services),
                                                                    r.TryGet<engine::ConsoleRegistry>());
    });
}

} // namespace QMX::Minigames

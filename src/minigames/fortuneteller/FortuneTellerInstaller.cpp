/*
 * Connects the fortune tellers to the game through the container. Install loads the look first,
 * then leaves two callbacks behind: one builds the card draw's scene when the scene manager asks
 * for it, the other adds a FortuneTellerSystem to the root of a region being composed. Both
 * callbacks take the look from the container, so the map figures and the card draw share one set
 * of values.
 */
#include "minigames/fortuneteller/FortuneTellerInstaller.hpp"

#include <memory>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/UserMode.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "minigames/fortuneteller/FortuneTellerContent.hpp"
#include "minigames/fortuneteller/FortuneTellerScene.hpp"
#include "minigames/fortuneteller/FortuneTellerSystem.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "world/pip/PipTypes.hpp"
#include "world/region/RegionalSystemInstaller.hpp"

namespace QMX::Minigames {
namespace {

/// The look, read when the game scene starts; the scene and the systems read it from here.
struct FortuneTellerLook
{
    FortuneTellerContent Content;
};

// Services are resolved when the scene is built, not when it is registered, so most of them may be
// bound after Install has run.
void BuildScene(engine::Container& c, engine::Scene& scene)
{
    // The lambda below may be copied and outlives this function. Shared ownership keeps the random
    // source alive as long as a copy of the lambda exists, and lets all copies draw from the same
    // sequence.
    auto random = std::make_shared<Core::DefaultRandomnessSource>();
    auto& tweens = c.Get<engine::TweenManager>();
    auto& shop = c.Get<Core::IPremiumShopSystem>();
    auto& stats = c.Get<Economy::IGameStatsSystem>();
    auto& bus = c.Get<engine::SignalBus>();
    const FortuneTellerSceneServices services{
        .Scene = {c.Get<engine::RenderSystem>(), tweens, [random] { return random->NextFloat(0, 1); }},
        .Clock = c.Get<engine::IFrameClock>(),
        .PremiumShop = shop,
        .Rewards = c.Get<Economy::RewardFactory>(),
        .Stats = stats,
        .AdGate = c.Get<Economy::IAdGate>(),
        .Dialogs = {shop, c.Get<UI::IToastSystem>(), c.Get<Core::IPremiumOfferOpener>(), bus, tweens, &stats,
                    // the premium shop's package purchases; the draw's dialogs never sell packages
                    c.TryGet<Core::IPremiumPackagePurchase>()},
        .Tiles = {&tweens, &c.Get<UI::IAudioEmission>(), &c.Get<engine::AssetStore>(),
                  &c.Get<Core::ISharedResources>()},
        .Content = c.Get<FortuneTellerLook>().Content};
    FortuneTellerScene::Build(scene, services);
}

} // namespace

void FortuneTellerInstaller::Install(engine::Container& container)
{
    // The callbacks below run after Install has returned and reach their services through this
    // pointer, so the container must outlive the scene manager's registration and the region
    // composers.
    engine::Container* c = &container;
    // Read and checked now: a broken file stops the start, naming itself.
    FortuneTellerLook look{FortuneTellerContent::Load(container.Get<engine::AssetStore>())};
    // The factory copies the look that was checked above, so creating the single instance does not
    // open the file a second time. The binding has to exist before either callback runs, because
    // both of them ask for FortuneTellerLook.
    container
        .BindSingle<FortuneTellerLook>([look](engine::Resolver&) { return std::make_unique<FortuneTellerLook>(look); })
        .NonLazy();
    // The scene is registered under the minigame's own SceneName constant, so registration and
    // loading cannot drift apart as long as the loader uses that constant too.
    container.Get<engine::SceneManager>().RegisterScene(FortuneTellerMinigame::SceneName,
                                                        [c](engine::Scene& scene) { BuildScene(*c, scene); });
    // The composer is appended to a shared list, so composers added by other installers stay in
    // place. It needs the regional extensions at install time, but the system's own services not
    // before a region is composed.
    World::RegionalSystemInstaller::Extensions(container).Composers.push_back(
        [c](engine::SceneObject& root, World::Region& region, const World::AtlasRegion&) {
            // Everything here is required except the console, which is looked up with TryGet and
            // may be null; the system has to cope with that.
            FortuneTellerSystemServices services{.Minigames = c->Get<MinigameSystem>(),
                                                 .Clock = c->Get<Core::ITimeSystem>(),
                                                 .Bus = c->Get<engine::SignalBus>(),
                                                 .Audio = c->Get<UI::IAudioEmission>(),
                                                 .UserMode = c->Get<Core::IUserModeSystem>(),
                                                 .EffectFactory = c->Get<Economy::IEffectFactory>(),
                                                 .Effects = c->Get<Economy::IEffectSystem>(),
                                                 .Tutorial = c->Get<Core::ITutorialState>(),
                                                 .Rewards = c->Get<Economy::RewardFactory>(),
                                                 .Stats = c->Get<Economy::IGameStatsSystem>(),
                                                 .Pip = c->Get<World::IPipSystem>(),
                                                 .WorldRegions = c->Get<Economy::IWorldRegions>(),
                                                 .Analytics = Online::QmxAnalytics::Queue(),
                                                 .Scenes = c->Get<engine::SceneManager>(),
                                                 .Content = c->Get<FortuneTellerLook>().Content,
                                                 // absent from compositions without the developer console
                                                 .Console = c->TryGet<engine::ConsoleRegistry>()};
            root.AddComponent<FortuneTellerSystem>(region, services);
        });
}

} // namespace QMX::Minigames

/*
 * Extends the reward kit with the box factory and box system, again over recording fakes. The base
 * constructor binds the reward services, then the derived one binds its fakes, installs the boxes,
 * subscribes to their signals and starts the container. A StashKit is therefore ready when
 * constructed, and nothing should call Start on it a second time. Its Signals list merges several
 * signals into one log, which lets a test check their order against each other.
 */
#pragma once

/// The reward kit with the reward boxes installed over it, and stand-ins for statistics, analytics, the
/// tutorial trigger and the premium catalog.

#include "economy/rewardfakes/RewardFakes.hpp"

#include "core/contracts/Tutorial.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/l10n/Localization.hpp"

namespace rewardtest {

struct FakeStats final : IGameStatsSystem
{
    QMX::Persistence::GlobalStatsSaveModel GlobalRecord;
    QMX::Persistence::RegionalStatsSaveModel RegionalRecord;
    IGlobalStats& Global() override { return GlobalRecord; }
    // The region id is ignored: all regions share one record, so regional counts cannot be told
    // apart by region.
    IRegionalStats& Regional(int32_t) override { return RegionalRecord; }
    void OnLoadSignal(const QMX::Persistence::LoadSignal&) override {}
    void OnSaveSignal(const QMX::Persistence::SaveSignal&) override {}
    int32_t Received() const { return GlobalRecord.DropStashes->BoxesReceived; }
    int32_t Opened() const { return GlobalRecord.DropStashes->BoxesOpened; }
};

// Keeps the analytics events in the order they were pushed, with nothing filtered or merged.
struct FakeEvents final : IGameEventQueue
{
    struct Sent
    {
        std::string Name;
        GameEventLevel Level;
        std::vector<AnalyticsProperty> Properties;
    };
    std::vector<Sent> Events;
    void PushEvent(const std::string& name, GameEventLevel level, std::vector<AnalyticsProperty> properties) override
    {
        Events.push_back({name, level, std::move(properties)});
    }
};

struct FakeCatalog final : IPremiumDropStashCatalog
{
    std::vector<PremiumDropStashDataDefinition> Boxes{{"GoldenCrate", "🎁", "🎉", {"QMXLang", "StashTitleDaily"}}};
    // Gives a pointer into Boxes, which stays valid only until that vector is changed. An id that
    // matches no box exactly gives null.
    const PremiumDropStashDataDefinition* FindDropStash(const std::string& id) const override
    {
        for (const auto& box : Boxes)
            if (box.Id == id) return &box;
        return nullptr;
    }
};

/// The reward kit with the boxes installed over it.
struct StashKit : RewardKit
{
    FakeStats Stats;
    FakeEvents Events;
    FakeCatalog Catalog;
    // One entry per signal in firing order: "granted front" or "granted back", "opened",
    // "tutorial" and "loaded".
    std::vector<std::string> Signals;
    engine::Subscription onGranted, onOpened, onLoaded, onTutorial;

    explicit StashKit(bool withCatalog = true, IEffectSystem* effects = nullptr,
                      IEffectFactory* effectFactory = nullptr)
        : RewardKit(effects, effectFactory)
    {
        // These three are declared by the kit itself, before the installer runs and before the
        // tutorial subscription below.
        Bus.Declare<QMX::Core::FireTutorialTriggerSignal>(true);
        Bus.Declare<QMX::Core::PointableObjectSpawnedSignal>(true);
        Bus.Declare<QMX::Core::TutorialUnmaskElementSpawnedSignal>(true);
        Container.BindInstance<IGameStatsSystem>(Stats);
        Container.BindInstance<IGameEventQueue>(Events);
        // With withCatalog false the catalog stays unbound, which gives a composition that has no
        // premium boxes to look up.
        if (withCatalog) Container.BindInstance<IPremiumDropStashCatalog>(Catalog);
        DropStashSystemInstaller::Install(Container);
        onGranted = Bus.Subscribe<DropStashGrantedSignal>([this](const DropStashGrantedSignal& s) {
            Signals.push_back(std::string("granted ") + (s.BringToFront ? "front" : "back"));
        });
        onOpened =
            Bus.Subscribe<DropStashOpenedSignal>([this](const DropStashOpenedSignal&) { Signals.push_back("opened"); });
        onTutorial =
            Bus.Subscribe<QMX::Core::FireTutorialTriggerSignal>([this](const QMX::Core::FireTutorialTriggerSignal& s) {
                // Other tutorial triggers are dropped, so they cannot disturb the expected order
                // in Signals.
                if (s.Trigger == QMX::Core::TutorialTrigger::DropStashRewardsGranted) Signals.push_back("tutorial");
            });
        onLoaded =
            Bus.Subscribe<DropStashLoadedSignal>([this](const DropStashLoadedSignal&) { Signals.push_back("loaded"); });
        // Has to stay last: by now all services are bound and all listeners are in place.
        Start();
    }
    DropStashFactory& Stashes() { return Container.Get<DropStashFactory>(); }
    DropStashSystem& System() { return Container.Get<DropStashSystem>(); }
};

} // namespace rewardtest

// The stand-in for the first lessons of the tutorial, composed as the game's installer does (before the progress
// system): a new game and a loaded one both end up able to move and zoom the map, and nothing else is granted
// until a region passes level 1, when upgrades open as the upgrades lesson would open them.

#include "economy/progress/NewGameTutorialStandIn.hpp"

#include <gtest/gtest.h>

#include "economy/fakes/EconomyFakes.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/di/Container.hpp"

namespace {

using namespace econtest;
using QMX::Core::ProgressUnlockType;
namespace P = QMX::Persistence;

/// The game scene's flags, with the stand-in bound first as in the game's installer order.
struct Game
{
    Game()
    {
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<IWorldRegions>(world);
        container.BindInstance<IEconomyAnalytics>(analytics);
        NewGameTutorialStandIn::Install(container);
        ProgressSystemInstaller::Install(container);
        container.Initialize();
        progress = &container.Get<IProgressSystem>();
        changes = bus.Subscribe<ProgressChangedEvent>(
            [this](const ProgressChangedEvent& e) { seen.push_back(e.UnlockType); });
    }
    void Load(std::vector<ProgressUnlockType> global)
    {
        P::SaveModel save;
        save.ProgressSystem.Emplace();
        save.ProgressSystem->UnlockSets->push_back(P::Box<P::UnlockCollection>::Make(0, std::move(global)));
        bus.Fire(P::LoadSignal{&save});
    }

    Bus<> bus; // the progress system declares its own
    FakeWorld world;
    FakeAnalytics analytics;
    engine::Container container;
    IProgressSystem* progress = nullptr;
    std::vector<ProgressUnlockType> seen;
    engine::Subscription changes;
};

TEST(NewGameTutorialStandIn, ANewOrLoadedGameCanMoveAndZoomTheMapOnceReady)
{
    for (const bool loaded : {false, true}) {
        Game game;
        if (loaded) game.Load({ProgressUnlockType::GameStarted}); // saved before the stand-in existed
        EXPECT_FALSE(game.progress->IsUnlocked(ProgressUnlockType::CameraDrag, 0)) << loaded;
        game.bus.Fire(QMX::Core::GameReadySignal{});
        for (const ProgressUnlockType flag : {ProgressUnlockType::CameraDrag, ProgressUnlockType::CameraZoom}) {
            EXPECT_TRUE(game.progress->IsUnlocked(flag, 0)) << loaded;
            EXPECT_TRUE(game.progress->IsUnlocked(flag, 1572)) << loaded << ": in every region";
        }
        std::vector<ProgressUnlockType> expected{ProgressUnlockType::CameraDrag, ProgressUnlockType::CameraZoom};
        if (!loaded) expected.insert(expected.begin(), ProgressUnlockType::GameStarted);
        EXPECT_EQ(game.seen, expected) << loaded << ": nothing else is granted";
    }
}

TEST(NewGameTutorialStandIn, AGameThatHoldsTheFlagsHearsNoChange)
{
    Game game;
    game.Load({ProgressUnlockType::GameStarted, ProgressUnlockType::CameraDrag, ProgressUnlockType::CameraZoom});
    game.bus.Fire(QMX::Core::GameReadySignal{});
    EXPECT_TRUE(game.seen.empty());
    EXPECT_TRUE(game.progress->IsUnlocked(ProgressUnlockType::CameraZoom, 0));
}

TEST(NewGameTutorialStandIn, UpgradesOpenOnceARegionPassesLevelOneInAPlayedOrALoadedGame)
{
    {
        Game game;
        game.bus.Fire(QMX::Core::GameReadySignal{});
        EXPECT_FALSE(game.progress->IsUnlocked(ProgressUnlockType::BuildingUpgrades, 0)) << "not at level 1";
        game.progress->SetUnlocked(ProgressUnlockType::T1Cars, 0, true); // level 2's unlocks
        EXPECT_TRUE(game.progress->IsUnlocked(ProgressUnlockType::BuildingUpgrades, 0)) << "played to level 2";
    }
    {
        Game game;
        game.Load({ProgressUnlockType::GameStarted, ProgressUnlockType::T1Cars});
        game.bus.Fire(QMX::Core::GameReadySignal{});
        EXPECT_TRUE(game.progress->IsUnlocked(ProgressUnlockType::BuildingUpgrades, 0)) << "loaded past level 1";
    }
}

} // namespace

// The strategic map of the real game, in process: a designer's edit of a shared colour at run time recolours
// every region nameplate that shows it at once, and leaves the plates of other colours alone.

#include <gtest/gtest.h>

#include <vector>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "hud/strategic/StrategicRegionMapView.hpp"
#include "world/strategic/StrategicRegion.hpp"

using apptest::RunUntil;
using apptest::TempDir;

namespace {

// Nameplate views sorted by whether their region is Inactive. The pointers do not own the views,
// so they are good only while the scene keeps them.
struct Plates
{
    std::vector<QMX::Hud::StrategicRegionMapView*> inactive, others;
};

// Views without a watched region, a plate or a text are left out, so callers can dereference all
// three without checking.
Plates SeenPlates(QMX::App::GameSession& game)
{
    Plates plates;
    for (auto* view : game.Scenes().FindObjectsOfType<QMX::Hud::StrategicRegionMapView>(false))
        if (view->WatchedRegion() && view->regionNamePlate && view->regionNameText)
            (view->WatchedRegion()->State() == QMX::World::RegionState::Inactive ? plates.inactive : plates.others)
                .push_back(view);
    return plates;
}

} // namespace

TEST(SharedColorProgram, EditingASharedColourRecoloursEveryNameplateShowingIt)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path()});
    game.Start();
    bool ready = false;
    // The handler writes to ready by reference, so ready is declared first and outlives the
    // subscription.
    engine::Subscription onReady = game.Project().Get<engine::SignalBus>().Subscribe<QMX::Core::GameReadySignal>(
        [&](const QMX::Core::GameReadySignal&) { ready = true; });
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    ASSERT_TRUE(RunUntil(game, [&] { return ready && !loading.ShouldShowLoadingScreen(); }));
    // At least ten inactive plates must exist: with none, the loops below would check nothing and
    // front() would have no element to return.
    ASSERT_TRUE(RunUntil(game, [&] { return SeenPlates(game).inactive.size() >= 10; }));

    auto& shared = game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Core::ISharedResources>();
    QMX::Core::ColorReference& dark = shared.GetSharedColor("MainColorDark");
    QMX::Core::ColorReference& light = shared.GetSharedColor("SecondaryColorLight");
    const Plates before = SeenPlates(game);
    for (auto* view : before.inactive) {
        EXPECT_EQ(view->regionNamePlate->GetColor(), dark.Color());
        EXPECT_EQ(view->regionNameText->GetColor(), light.Color());
    }
    // Kept in the order of before.others, so that the same index finds a plate and its old colour
    // at the end.
    std::vector<engine::Color> othersBefore;
    for (auto* view : before.others)
        othersBefore.push_back(view->regionNamePlate->GetColor());

    // A write of one component is no edit; Set is.
    const engine::Color committed = dark.Color();
    // The committed colour was copied before this write, so the check after the frame compares the
    // plate with the old value and not with the changed field.
    dark.color.r = 0.6f;
    game.RunFrame();
    EXPECT_EQ(before.inactive.front()->regionNamePlate->GetColor(), committed);
    const engine::Color plum{0.45f, 0.12f, 0.4f, 1};
    dark.Set(plum);
    game.RunFrame();

    // The plates are gathered again after the edit. An equal count guards against regions that
    // changed state in between and would rightly show another colour.
    const Plates after = SeenPlates(game);
    ASSERT_EQ(after.inactive.size(), before.inactive.size());
    for (auto* view : after.inactive) {
        EXPECT_EQ(view->regionNamePlate->GetColor(), plum) << view->Object().Name();
        // The name's text follows the light colour, which nobody edited, so it must stay as it
        // was.
        EXPECT_EQ(view->regionNameText->GetColor(), light.Color()) << view->Object().Name();
    }
    // This goes through the earlier list, not the new one, because othersBefore is matched to it
    // by index.
    for (size_t i = 0; i < before.others.size(); ++i)
        EXPECT_EQ(before.others[i]->regionNamePlate->GetColor(), othersBefore[i]);
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
}

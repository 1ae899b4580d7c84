// The region explorer in the real game: entered as the debug panel's button enters it, it opens the atlas's
// regions one after another in order of id by its own buttons, wraps around at both ends and switches by itself
// until told to stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "devtools/scenarios/DebugRegionExplorer.hpp"
#include "devtools/scenarios/DebugRegionExplorerButton.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

using apptest::AcceptTerms;
using apptest::RunUntil;
using apptest::StartAndWaitUntilPlayable;
using apptest::TempDir;
using QMX::DevTools::DebugRegionExplorer;

namespace {

class Explorer : public apptest::MousePlayer
{
public:
    using MousePlayer::MousePlayer;

    std::string Label() const
    {
        engine::SceneObject* label = apptest::FindActiveUnder(game_, "Label", "DebugRegionExplorer");
        return label ? label->GetComponent<engine::Text>()->GetText() : "<no label>";
    }
    /// Once nothing covers the map (a region's build shows the loading screen), as a person waits to press.
    bool Press(const std::string& button)
    {
        const bool clear = RunUntil(game_, [&] {
            return !apptest::FindActiveUnder(game_, "LoadingScreen", "LoadingScreenCanvas") &&
                   !apptest::FindActiveUnder(game_, "BenchmarkCover", "BenchmarkCanvas");
        });
        return clear && Tap(button, "DebugRegionExplorer");
    }
};

} // namespace

TEST(RegionExplorerProgram, TheButtonsStepThroughTheAtlasInOrderOfIdAndTheAutomaticSwitchGoesOnByItself)
{
    TempDir data;
    AcceptTerms(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .Pictures = true});
    ASSERT_TRUE(StartAndWaitUntilPlayable(game));
    engine::Scene& scene = *game.Scenes().GetSceneByName("MainScene");
    engine::Container& context = *scene.GetContainer();
    auto& world = context.Get<QMX::World::IWorld>();
    const auto& atlas = game.Project().Get<QMX::World::IAtlas>();
    std::vector<const QMX::World::IRegionInformation*> byId(atlas.Regions().begin(), atlas.Regions().end());
    std::sort(byId.begin(), byId.end(), [](auto* a, auto* b) { return a->RegionId() < b->RegionId(); });
    ASSERT_GE(byId.size(), 3u);
    const std::string count = std::to_string(byId.size());
    auto labelOf = [&](std::size_t i) {
        return std::to_string(i + 1) + "/" + count + "\n[#" + std::to_string(byId[i]->RegionId()) + "] " +
               byId[i]->RegionName();
    };
    auto currentIs = [&](std::size_t i) {
        return world.CurrentRegion() && world.CurrentRegion()->Info().RegionId() == byId[i]->RegionId();
    };

    // The debug panel's button: the explorer over the game, the panel closed.
    int panelToggles = 0;
    QMX::DevTools::DebugRegionExplorerButton button(scene, context.Get<engine::SignalBus>(), atlas, world,
                                                    [&] { ++panelToggles; });
    DebugRegionExplorer& explorer = button.EnterRegionExplorerMode();
    EXPECT_EQ(panelToggles, 1);
    EXPECT_TRUE(DebugRegionExplorer::Enabled());

    Explorer player(game);
    ASSERT_TRUE(RunUntil(
        game, [&] { return currentIs(0); }, 60))
        << "the first region by id is opened";
    EXPECT_EQ(player.Label(), labelOf(0));

    ASSERT_TRUE(player.Press("NextRegion"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return currentIs(1); }, 60));
    EXPECT_EQ(player.Label(), labelOf(1));
    EXPECT_EQ(world.CurrentRegion()->State(), QMX::Core::RegionState::Playable) << "an inactive region is opened";

    ASSERT_TRUE(player.Press("PreviousRegion"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return currentIs(0); }, 60));
    ASSERT_TRUE(player.Press("PreviousRegion"));
    const std::size_t last = byId.size() - 1;
    ASSERT_TRUE(RunUntil(
        game, [&] { return currentIs(last); }, 60))
        << "back past the first is the last";
    EXPECT_EQ(player.Label(), labelOf(last));

    // Automatic: the next region at once, then one every two seconds, until pressed again (pressed again when a
    // region's loading screen took the press).
    ASSERT_TRUE(player.Press("AutoSwitch"));
    EXPECT_TRUE(explorer.IsAutoSwitching());
    ASSERT_TRUE(RunUntil(
        game, [&] { return currentIs(0); }, 60))
        << "from the last it wraps to the first";
    ASSERT_TRUE(RunUntil(
        game, [&] { return currentIs(1); }, 60))
        << "and goes on by itself";
    for (int tries = 0; tries < 5 && explorer.IsAutoSwitching(); ++tries)
        ASSERT_TRUE(player.Press("AutoSwitch"));
    EXPECT_FALSE(explorer.IsAutoSwitching());
    const std::size_t stoppedAt = explorer.CurrentlyExploredRegionIndex();
    const bool moved = RunUntil(
        game, [&] { return explorer.CurrentlyExploredRegionIndex() != stoppedAt; }, 5);
    EXPECT_FALSE(moved) << "stopped";
}
